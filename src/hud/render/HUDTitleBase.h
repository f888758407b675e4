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
    void OnChangeScreenPos();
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
    /// Puts the quads without a mesh into the set's meshes for their atlas ids, glyphs into its font mesh.
    void PushToMeshes(HUDRender& meshes, int nStart = 0);
    static void TakeOutOfMesh(HUDVertex* v);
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
