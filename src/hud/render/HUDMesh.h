#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "core/containers/BetterList.h"
#include "hud/atlas/UISpriteGif.h"
#include "platform/base/Math.h"
#include "platform/base/RunLocal.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/CommandBuffer.h"
#include "platform/graphics/Font.h"

class HUDMesh;
class UIFont;

namespace HudDetail {

/// The float without its fraction, held to the range of int, and 0 for NaN: the HUD's one way from a float to an
/// int, so that no value, however it came about, makes the conversion undefined.
inline int ToPixels(float value) {
    if (std::isnan(value)) return 0;
    constexpr float kLargest = 2147483520.0f;  // The largest float below 2^31.
    return static_cast<int>(std::clamp(value, -kLargest, kLargest));
}

/// Half a pixel up, then down to the whole pixel: the HUD's rounding of sizes.
inline int RoundHalfUp(float value) {
    return ToPixels(std::floor(value + 0.5f));
}

/// What gameplay code may give the HUD that is not a finite number. Each kind has a defined result (see Accepts) and
/// one warning a run.
enum class Unfinite {
    Fill,
    NumberPosition,
    TitleOffset,
    TitleUnit,
    TalkOffset,
    TalkShowTime,
    TalkUnit,
    DarkTime,
    Kinds
};

/// The time, or 0 with the warning of its kind when it is NaN. An infinite time stays: it lasts until it is ended.
float TimeOrZero(Unfinite kind, float seconds);

/// True when every value is finite; else writes the kind's warning, the first time in the run.
bool Accepts(Unfinite kind, std::initializer_list<float> values);

}  // namespace HudDetail

/// Steps one animated quad through the frames of a sprite animation.
class HUDGif {
public:
    /// Null frames for an unknown id.
    void InitGif(int nGifID);
    /// Answers whether the frame changed. deltaTime is the engine's frame time.
    bool Update(float deltaTime);
    /// The current frame's sprite id, 0 without one.
    int GetSpriteID() const;

    std::shared_ptr<std::vector<UISpriteGifFrame>> m_FrameInfo;
    float m_fPassTime = 0;
    int m_nCurFrame = 0;
};

/// One textured quad of the HUD. All four corners sit at the world anchor; their place on screen is the anchor's
/// projection plus (corner + Offset) x screen scale x Scale + Move, in screen pixels with y up, which the HUD shaders
/// work out. Quads come from a pool that owns them and never shrinks; ids are given once and never reused.
///
/// A quad is free (pooled), owned (in an owner's list) or placed (in a mesh too, `hudMesh` set). Owners erase it from
/// its mesh and clear `hudMesh` before they release it. Main thread only.
class HUDVertex {
public:
    static HUDVertex* QueryVertex();
    /// Does not take the quad out of its mesh. Null is ignored.
    static void ReleaseVertex(HUDVertex* p);
    /// The head of the free list, the number of pooled quads and the last id given.
    static HUDVertex* s_InvalidList();
    static int s_nInvalidCount();
    static int s_nVertexID();

    int ID() const { return m_nID; }

    /// The advance of a glyph, which spaces the glyphs of a text.
    static int GetCharWidth(const Platform::GlyphInfo& glyph);
    void InitChar(const Platform::GlyphInfo& glyph);
    void RebuildCharUV(const Platform::GlyphInfo& glyph);
    /// A pixel rectangle as texture coordinates of a texture of that size; unchanged when a side is 0.
    static Platform::Rect ConvertToTexCoords(Platform::Rect rect, int width, int height);
    /// The sprite of SpriteID, at that size or, for 0 or less, its own.
    void InitSprite(int nWidth, int nHeight);
    /// One cell of a 9-slice image.
    void SlicedFill(int nWidth, int nHeight, float fOffsetX, float fOffsetY, float uvL, float uvT, float uvR,
                    float uvB);

    HUDVertex* m_pNext = nullptr;
    int m_nID = 0;
    Platform::Vector2 vecRU, vecRD, vecLD, vecLU;
    Platform::Vector2 uvRD, uvRU, uvLU, uvLD;
    Platform::Color32 clrRD, clrRU, clrLU, clrLD;
    Platform::Vector3 WorldPos;
    /// Kept by the owners; not written to the mesh.
    Platform::Vector2 ScreenPos;
    /// Added to every corner before scaling: the quad's place in its group.
    Platform::Vector2 Offset;
    /// Added after scaling: animation and shadow displacement.
    Platform::Vector2 Move;
    float Scale = 1;
    int SpriteID = 0;
    /// 0 for glyphs; selects the mesh.
    int AtlasID = 0;
    char16_t ch = 0;
    std::int16_t width = 0;
    std::int16_t height = 0;
    HUDMesh* hudMesh = nullptr;
    int m_hudVertexIndex = 0;
    std::unique_ptr<HUDGif> hudGif;

private:
    struct Pool;
    static Pool& pool();
};

/// The quads of one atlas id as one dynamic engine mesh with its own material; atlas id 0 holds the HUD font's
/// glyphs. Buffers keep their largest size and are uploaded whole; unused capacity collapses into one point. A sprite
/// mesh holds at most one reference on its atlas while it has quads. Main thread only.
class HUDMesh : public Platform::Mortal {
public:
    static constexpr std::string_view kMainAlphaKeyword = "MAIN_ALPHA_ON";
    static constexpr std::string_view kMainAlphaSlot = "_MainAlpha";
    static constexpr std::string_view kReverseYSlot = "_ReverseY";

    /// Release gives the texture reference back; a mesh that merely goes, at the end of the run, leaves the count to
    /// the atlas manager, which goes too.
    HUDMesh() = default;
    HUDMesh(const HUDMesh&) = delete;

    static void OnEnterGame();
    static void OnLeaveGame();
    /// The battle camera, cached once the game has been entered; null before.
    static Ref<Platform::Camera> GetHUDMainCamera();
    /// -1 on an iPhone, 1 elsewhere.
    static float GetReserveY();

    void SetAtlasID(int nAtlasID);
    void QueryTexture();
    void ReleaseTexture();
    /// Puts the atlas's textures on the material; also the callback of the atlas load.
    void OnLoadHudAtlas();
    void SetFont(UIFont* font);

    /// The caller sets the quad's hudMesh.
    void PushHUDVertex(HUDVertex* v);
    /// As PushHUDVertex, but into a mesh filled from empty by such pushes alone, the quad's corners are written at
    /// once, while it is at hand, and the next refresh finds them there. For quads that stay as they are until then,
    /// or whose changes mark the mesh dirty.
    void PushFilledHUDVertex(HUDVertex* v);
    /// Leaves a null slot, closed at the next refresh; a quad that is not here changes nothing.
    void EraseHUDVertex(HUDVertex* v);
    void CleanAllVertex();
    /// As CleanAllVertex, but keeps the texture reference.
    void FastClearVertex();
    /// Also destroys the engine mesh and the material copy.
    void Release();

    void VertexDirty() {
        mDirty = true;
        mMovedOnly = false;
        m_bNewLayout = true;
        m_nFilledAtPush = -1;
    }
    /// Takes the new place (anchor, scale, offset or move) of one of its quads that kept its look. When the engine
    /// mesh holds the quads as they were last refreshed, the quad's corners are written into it at once, while the
    /// quad is at hand, and the refresh has nothing left to write; otherwise as VertexDirty.
    void QuadMoved(const HUDVertex& v);
    /// Whether the quads of slots first to first + count - 1 may be moved by MoveRun.
    bool CanMoveRun(int first, int count) const;
    /// Writes the run of quads from slot first at a new anchor and scale straight into the engine mesh, from the
    /// shapes kept in slot order, and touches none of the quads: their owner holds the new place (a title, which
    /// brings its quads up to date before any refresh reads them). The caller has asked CanMoveRun.
    void MoveRun(int first, int count, Platform::Vector3 anchor, float scale);
    /// Changes whenever a quad comes, goes or changes its look, and differs between meshes: a run of slots cached
    /// with it holds while it stays the same.
    std::uint64_t Layout() const {
        if (std::exchange(m_bNewLayout, false)) m_nLayout = NextLayout();
        return m_nLayout;
    }
    bool IsDirty() const { return mDirty; }
    int SpriteNumb() const { return m_SpriteVertex.size; }
    int OldSpriteNumb() const { return m_nOldSpriteNumb; }
    int AtlasID() const { return mAtlasID; }

    /// Refreshes the engine mesh when the quads changed.
    void UpdateLogic();
    void UpdateMesh();
    void FillVertex();
    void PrepareWrite(int nVertexNumb);
    void AdjustIndexs(int nVertexCount);

    /// Appends one glyph of mFont straight into the vertex lists, with no quad behind it; for the gameplay code.
    void PushChar(Platform::Vector3 anchor, float fScreenX, float fScreenY, float fLocalX, float fLocalY, char16_t ch,
                  Platform::Color32 clrLeftUp, Platform::Color32 clrLeftDown, Platform::Color32 clrRightUp,
                  Platform::Color32 clrRightDown);

    Ref<Platform::Mesh> m_Mesh;
    Ref<Platform::Material> m_mat;
    /// Held, so that a font whose template goes stays readable until the glyph mesh is given the next one.
    Ref<UIFont> mFont;
    BetterList<Platform::Vector3> mVerts;
    BetterList<Platform::Vector2> mOffset;
    BetterList<Platform::Vector2> mUvs;
    BetterList<Platform::Color32> mCols;
    BetterList<std::int32_t> mIndices;
    float m_Scale = 1;
    int m_nOldSpriteNumb = 0;
    /// The vertex capacity of the last refresh; its indices describe that many.
    int m_nCapacity = 0;
    Platform::GlyphInfo m_tempCharInfo;
    BetterList<HUDVertex*> m_SpriteVertex;
    bool m_bQueryTexture = false;
    int mAtlasID = 0;
    bool mDirty = false;
    bool mHaveNullVertex = false;
    /// Every change since the last refresh was a move of quads, already written into the engine mesh (QuadMoved).
    bool mMovedOnly = false;
    /// The last quad moved, and the collapsed tail behind it is to follow.
    bool mLastMoved = false;
    /// A quad's corners in screen pixels before scaling, Offset added, and its Move: what MoveRun needs of it.
    struct QuadShape {
        /// ru, rd, ld, lu.
        Platform::Vector2 corners[4];
        Platform::Vector2 move;
    };
    /// The shapes of the quads, in slot order, as of the layout m_nShapeLayout; kept once MoveRun has been used.
    std::vector<QuadShape> m_Shapes;
    std::uint64_t m_nShapeLayout = 0;
    /// Taken when it is asked for after a change, so that a change costs no more than a flag.
    mutable std::uint64_t m_nLayout = 0;
    mutable bool m_bNewLayout = true;
    /// How many quads, from the first, PushFilledHUDVertex has written since the mesh was emptied; -1 once anything
    /// else changed it.
    int m_nFilledAtPush = 0;
    Platform::Vector2 vOffset;

    static RunLocal<Ref<Platform::Camera>> s_mainCamera;
    static RunLocal<bool> s_bEnterGame;
    static inline constexpr float s_fCameraScale = 0.8f;
    static RunLocal<float> s_fCameraScaleX;
    static RunLocal<float> s_fCameraScaleY;
    static RunLocal<float> s_fNumberScale;

private:
    static std::uint64_t NextLayout();
    /// Takes the shapes of the quads, when the layout changed since they were taken.
    void TakeShapes();
    bool KeepsShapes() const { return !m_Shapes.empty() || m_nShapeLayout != 0; }

    /// The copy of the HUD asset's material, when there is an asset to copy from.
    bool EnsureMaterial(bool glyphs);
    void ApplyFontTexture();
};

/// The meshes of one renderer by atlas id, the glyph mesh included, recorded into a command buffer: sprite meshes
/// first, glyphs last. Meshes that fall empty go idle and are reused; only Release forgets them.
class HUDRender {
public:
    HUDRender() = default;
    HUDRender(const HUDRender&) = delete;

    HUDMesh* QueryMesh(int nAtlasID);
    HUDMesh* FontMesh();
    void FillMesh();
    void RenderTo(Platform::CommandBuffer& buffer);
    void FastClearVertex();
    void Release();
    void OnChangeFont(UIFont* font);
    /// Whether the next FillMesh fills a mesh from its quads again, rather than only closing moves.
    bool NeedsRefill() const;
    /// Changes when Release destroys the meshes, so that what points into them may tell.
    std::uint64_t Generation() const { return m_nGeneration; }
    void OnCacelRender() { m_bMeshDirty = false; }
    bool IsDirty() const { return m_bMeshDirty; }

    /// Every mesh made, in order; the set owns them.
    BetterList<HUDMesh*> m_MeshList;
    BetterList<HUDMesh*> m_ValidList;
    HUDMesh* m_MeshFont = nullptr;
    HUDMesh* m_curFontMesh = nullptr;
    bool m_bMeshDirty = false;

private:
    std::uint64_t m_nGeneration = 0;

    HUDMesh* Adopt(std::unique_ptr<HUDMesh> mesh);

    std::vector<std::unique_ptr<HUDMesh>> m_owned;
};
