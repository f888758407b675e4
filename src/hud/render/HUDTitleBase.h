#pragma once

#include <string>
#include <string_view>

#include "hud/render/HUDMesh.h"
#include "hud/render/HudSetting.h"
#include "platform/base/Event.h"

class UIFont;

namespace Platform {
class Transform;
}

/// What a head title and a talk bubble share: a list of quads at one world anchor, with the operations that place
/// glyphs, their shadows and outlines, sprites and 9-slice fills. Main thread only.
class HUDTitleBase {
public:
    static constexpr const char* kTitleFontPath = "HUD/DFont.prefab";

    HUDTitleBase() = default;
    HUDTitleBase(const HUDTitleBase&) = delete;
    virtual ~HUDTitleBase() = default;

    /// The HUD title font of the template "HUD/DFont.prefab", loaded on first use and again once the font has gone
    /// (when the gameplay code releases the UI resources that held it). A template whose font names no typeface takes
    /// the default font of the packaged files. Null while there is none.
    static UIFont* GetHUDTitleFont();
    /// Raised with each title font that GetHUDTitleFont takes, so that the glyph meshes of the font before it take
    /// the new one, as they do when a font's texture is rebuilt.
    static Platform::Event<void(UIFont*)>& TitleFontChanged();

    /// Takes every quad out of its mesh and back to the pool.
    void ClearSprite();
    /// The scale for the distance to the camera: 1 / (t x min + (1 - t) x max), t running from the near to the far
    /// distance of the settings.
    void CaleCameraScale(Platform::Vector3 cameraPos);
    /// Writes the title's anchor, screen point and scale into every quad, and moves each quad in its mesh.
    void OnChangeScreenPos();
    /// As OnChangeScreenPos, but when every quad is in a mesh of the set that can take a move as it stands, the runs
    /// of quads that lie together in a mesh are due to be written straight into it (WriteDueRuns), and the quads
    /// themselves are left behind.
    void MoveQuads(const HUDRender& meshes);
    /// Writes the runs that MoveQuads left due, quad by quad when a mesh can no longer take them so. Titles are moved
    /// from the last to the first and written from the first, in the order of their quads in the meshes.
    void WriteDueRuns();
    /// Writes the title's anchor, screen point and scale into quads that MoveQuads left behind, after the runs due. A
    /// mesh is filled from its quads again only after this.
    void CatchUpQuads();
    /// Forgets the runs due, when the meshes are to be filled anew, and leaves the quads to catch up instead.
    void DropDueRuns();
    /// After the meshes were filled: takes the runs that the last PushToMeshes made, when the fill kept their slots,
    /// so that the next move need not find them quad by quad.
    void StampPushedRuns(const HUDRender& meshes);
    void PrepareRebuildMesh();
    void SetScale(float fScale);

    HUDVertex* PushSprite(int nSpriteID, int nWidth, int nHeight, float fx, float fy);
    HUDVertex* PushChar(const Platform::GlyphInfo& glyph, char16_t ch, float fx, float fy, Platform::Color32 clrLeftUp,
                        Platform::Color32 clrLeftDown, Platform::Color32 clrRightUp, Platform::Color32 clrRightDown);
    HUDVertex* PushShadow(const Platform::GlyphInfo& glyph, char16_t ch, float fx, float fy,
                          Platform::Color32 clrShadow, float fMoveX, float fMoveY);
    /// The shadow or the four outline copies that the style asks for, then the glyph in the given colours or, without
    /// them, the style's corners. Answers the glyph quad.
    HUDVertex* PushStyledChar(const Platform::GlyphInfo& glyph, char16_t ch, float fx, float fy,
                              const HudTitleAttribute& style, const Platform::Color32* customColor);

    void OffsetXY(int nStart, int nEnd, float fOffsetX, float fOffsetY);
    void Offset(int nStart, int nEnd, float fOffsetX, float fOffsetY);
    void AlignDown(int nStart, int nEnd, float fOffsetX, float fHeight);
    /// Lays the nine quads from nStart out as a 9-slice image of the sprite, w x h, its width filled up to fBloodPos.
    void SlicedFill(int nSpriteID, int nWidth, int nHeight, int nStart, float fBloodPos);

    Platform::Vector3 m_vPos;
    Platform::Vector2 m_vScreenPos;
    float m_fScale = 1;
    float m_fOffsetY = 0;
    BetterList<HUDVertex*> m_aSprite;

protected:
    /// Puts the quads without a mesh into the set's meshes for their atlas ids, glyphs into its font mesh; with
    /// `filled`, through PushFilledHUDVertex, for quads that stay as they are until the meshes are refreshed.
    void PushToMeshes(HUDRender& meshes, int nStart = 0, bool filled = false);
    static void TakeOutOfMesh(HUDVertex* v);

private:
    /// Gives every quad the title's place and scale; with the meshes told, they rewrite the quads' corners too.
    enum class Meshes { Told, Untold };
    void StampQuads(Meshes meshes);

    /// Quads m_aSprite[start] on, lying in slots first to first + count - 1 of a mesh, as of the mesh's layout.
    struct QuadRun {
        HUDMesh* mesh;
        int start;
        int first;
        int count;
        std::uint64_t layout;
    };

    /// Whether the runs found last still hold every quad: the set has released no mesh, and no mesh of a run has
    /// changed its layout since.
    bool RunsHold(const HUDRender& meshes) const;
    /// Answers whether every quad lies in a mesh of the set that can take a move now.
    bool FindRuns(const HUDRender& meshes);
    bool RunsMovable() const;

    std::vector<QuadRun> m_runs;
    const HUDRender* m_runSet = nullptr;
    std::uint64_t m_nRunGeneration = 0;
    /// The quads that the runs cover; -1 when they were not found.
    int m_nRunQuads = -1;
    bool m_bQuadsBehind = false;
    bool m_bRunsDue = false;
    /// The runs are those of the last PushToMeshes, not yet taken after a fill.
    bool m_bRunsPushed = false;
};

namespace HudDetail {

/// Engine time in seconds, which titles and bubbles run on.
float EngineTime();

/// The scale at a distance from the camera: 1 / (t x atFar + (1 - t) x atNear), with t going from 0 at the settings'
/// near distance to 1 at their far one.
float DistanceScale(float distance, float atFar, float atNear);

/// The unit's object name in quotes, for the lines that the HUD writes about a unit's title or bubble.
std::string UnitName(const Platform::Transform* unit);

/// The text cut after at most that many 16-bit units, at the start of a character. A longer text writes one warning
/// that names the owner: `head title of "Ogre": a text of 65536 characters is cut to its first 256`.
std::string_view BoundText(std::string_view text, int units, std::string_view owner, const Platform::Transform* unit);

/// The camera's screen point of a world point, as the HUD anchors quads.
inline Platform::Vector2 ScreenPointOf(const Platform::Camera& camera, Platform::Vector3 world) {
    const Platform::Vector3 p = camera.WorldToScreenPoint(world);
    return {p.x, p.y};
}

}  // namespace HudDetail
