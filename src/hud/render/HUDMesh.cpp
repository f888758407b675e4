/*
 * Builds the HUD's batched meshes from quads and records their draws. Quads come from a pool, are
 * set up from a glyph or a sprite, and are pushed into the HUDMesh of their atlas or font. A
 * refresh copies them into vertex buffers and swaps those into the engine mesh, unless the quads
 * only moved, in which case they have been rewritten there in place. HUDRender owns a set of
 * meshes and lists those in use; FillMesh must run before RenderTo, as it refreshes the meshes and
 * drops the empty ones.
 */
#include "hud/render/HUDMesh.h"

#include <algorithm>
#include <array>
#include <bitset>

#include "camera/BattleMainCamera.h"
#include "core/Hub.h"
#include "hud/atlas/CAtlasMng.h"
#include "hud/render/HUDAsset.h"
#include "hud/render/HUDTitleBase.h"
#include "hud/text/UIFont.h"
#include "platform/base/Console.h"
#include "platform/device/Device.h"

using namespace Platform;

namespace HudDetail {
namespace {

// Accepts indexes this table by the value of Unfinite, so the texts must stand in the order of its
// enumerators.
constexpr std::array<std::string_view, static_cast<std::size_t>(Unfinite::Kinds)> kUnfiniteWarnings = {
    "HUD: a health bar's fill is not finite; NaN is taken as 0, and an infinity as the nearer end",
    "HUD: a damage number's position is not finite; such numbers are not shown",
    "HUD: a head title's offset is not finite; it is taken as 0",
    "HUD: a head title's unit stands at a place that is not finite; its title stays where it was",
    "HUD: a talk bubble's offset is not finite; it is taken as 0",
    "HUD: a talk bubble's show time is not a number; the settings' time is taken",
    "HUD: a talk bubble's unit stands at a place that is not finite; its bubble stays where it was",
    "HUD: a screen dark's time is not a number; it is taken as 0",
};

RunLocal<std::bitset<kUnfiniteWarnings.size()>> s_warned;

}  // namespace

// Returns false on every call with a NaN or an infinity among the values; just the warning is
// limited to the first time for its kind. An empty list is accepted.
bool Accepts(Unfinite kind, std::initializer_list<float> values) {
    if (std::ranges::all_of(values, [](float value) { return std::isfinite(value); })) return true;
    const auto index = static_cast<std::size_t>(kind);
    if (!s_warned->test(index)) {
        s_warned->set(index);
        Console::Warning(kUnfiniteWarnings[index]);
    }
    return false;
}

// Only NaN becomes 0; an infinite time passes through unchanged. Accepts is called for its warning
// alone.
float TimeOrZero(Unfinite kind, float seconds) {
    if (!std::isnan(seconds)) return seconds;
    Accepts(kind, {seconds});
    return 0;
}

}  // namespace HudDetail

RunLocal<Ref<Camera>> HUDMesh::s_mainCamera;
RunLocal<bool> HUDMesh::s_bEnterGame;
RunLocal<float> HUDMesh::s_fCameraScaleX{[] { return 0.8f; }};
RunLocal<float> HUDMesh::s_fCameraScaleY{[] { return 0.8f; }};
RunLocal<float> HUDMesh::s_fNumberScale{[] { return 1.5f; }};

// ---------------------------------------------------------------------------------------------------------------
// Animated quads

void HUDGif::InitGif(int nGifID) {
    // The frames are shared with the table, so a table loaded later does not disturb this
    // animation. An unknown id leaves no frames: Update then returns false and GetSpriteID 0.
    UISpriteGif* gif = UISpriteGifManager::Instance().GetSpriteGif(nGifID);
    m_FrameInfo = gif ? gif->m_FrameInfo : nullptr;
    m_fPassTime = 0;
    m_nCurFrame = 0;
}

// True just when another frame was entered. A call moves on by one frame at most, however large
// deltaTime is, and a list of fewer than two frames stands still. With gaps of 0.1 and 0.3, a
// passed time of 0.15 leaves the first frame and becomes -0.15 in the second.
bool HUDGif::Update(float deltaTime) {
    if (!m_FrameInfo || m_FrameInfo->size() < 2) return false;
    std::vector<UISpriteGifFrame>& frames = *m_FrameInfo;
    if (m_nCurFrame < 0 || m_nCurFrame >= std::ssize(frames)) m_nCurFrame = 0;
    m_fPassTime += deltaTime;
    if (m_fPassTime <= frames[m_nCurFrame].m_fNextGapTime) return false;
    m_nCurFrame = (m_nCurFrame + 1) % static_cast<int>(frames.size());
    // The gap of the frame just entered, as the animation table has always been authored against.
    m_fPassTime -= frames[m_nCurFrame].m_fNextGapTime;
    return true;
}

int HUDGif::GetSpriteID() const {
    if (!m_FrameInfo || m_nCurFrame < 0 || m_nCurFrame >= std::ssize(*m_FrameInfo)) return 0;
    return (*m_FrameInfo)[m_nCurFrame].m_nSpriteID();
}

// ---------------------------------------------------------------------------------------------------------------
// Quads

struct HUDVertex::Pool {
    /// Quads are made in blocks, so that those made together, which mostly belong together, lie together.
    static constexpr int kBlock = 1024;

    // The blocks own the quads. Growing the vector moves the block pointers and not the quads, so
    // a HUDVertex* stays valid.
    std::vector<std::unique_ptr<HUDVertex[]>> blocks;
    // Starts as full, so that the first query makes a block.
    int usedInLastBlock = kBlock;
    HUDVertex* head = nullptr;
    int invalidCount = 0;
    int lastId = 0;
};

HUDVertex::Pool& HUDVertex::pool() {
    static RunLocal<Pool> s_pool;
    return *s_pool;
}

// A recycled quad keeps its id and, apart from m_pNext and hudGif, whatever its last user set, so
// whoever takes it must initialise it. The quad released last is given out first.
HUDVertex* HUDVertex::QueryVertex() {
    Pool& quads = pool();
    if (HUDVertex* recycled = quads.head) {
        quads.head = recycled->m_pNext;
        recycled->m_pNext = nullptr;
        --quads.invalidCount;
        return recycled;
    }
    if (quads.usedInLastBlock == Pool::kBlock) {
        quads.blocks.push_back(std::make_unique<HUDVertex[]>(Pool::kBlock));
        quads.usedInLastBlock = 0;
    }
    HUDVertex* made = &quads.blocks.back()[quads.usedInLastBlock++];
    made->m_nID = ++quads.lastId;
    return made;
}

// The free list runs through m_pNext, so a quad must be out of any other chain and must not be
// released twice. Meshes hold bare pointers: erase the quad from its mesh first, or the mesh will
// draw what its next user puts there.
void HUDVertex::ReleaseVertex(HUDVertex* p) {
    if (!p) return;
    Pool& quads = pool();
    p->hudGif.reset();
    p->m_pNext = quads.head;
    quads.head = p;
    ++quads.invalidCount;
}

HUDVertex* HUDVertex::s_InvalidList() {
    return pool().head;
}

int HUDVertex::s_nInvalidCount() {
    return pool().invalidCount;
}

int HUDVertex::s_nVertexID() {
    return pool().lastId;
}

// The advance is the width if it reaches the glyph's right edge. Otherwise, with maxX 9, a minX of
// -2 gives 11, the full extent, and a minX of 1 gives 10, the left margin counted once more on the
// right.
int HUDVertex::GetCharWidth(const GlyphInfo& glyph) {
    if (glyph.advance >= glyph.maxX) return glyph.advance;
    return glyph.minX < 0 ? glyph.maxX - glyph.minX : glyph.maxX + glyph.minX;
}

void HUDVertex::InitChar(const GlyphInfo& glyph) {
    width = static_cast<std::int16_t>(GetCharWidth(glyph));
    height = static_cast<std::int16_t>(glyph.glyphHeight());
    Scale = 1;
    AtlasID = 0;
    // The U corners take minY and the D corners maxY, and RebuildCharUV gives the U corners the
    // bottom texture coordinates to match. Change both together, or the glyph is drawn upside
    // down.
    vecRU = {glyph.maxX, glyph.minY};
    vecRD = {glyph.maxX, glyph.maxY};
    vecLD = {glyph.minX, glyph.maxY};
    vecLU = {glyph.minX, glyph.minY};
    RebuildCharUV(glyph);
}

void HUDVertex::RebuildCharUV(const GlyphInfo& glyph) {
    uvRU = glyph.uvBottomRight;
    uvRD = glyph.uvTopRight;
    uvLD = glyph.uvTopLeft;
    uvLU = glyph.uvBottomLeft;
}

// Pixel rectangles count y from the top, texture coordinates from the bottom. In a 256 by 128
// texture, the rectangle x 64, y 32, width 64, height 32 becomes x 0.25, y 0.5, width 0.25, height
// 0.25. A texture size of 0 returns the rectangle unchanged, which avoids a division by zero.
Rect HUDVertex::ConvertToTexCoords(Rect rect, int width, int height) {
    if (width == 0 || height == 0) return rect;
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    Rect uv;
    uv.x = rect.x / w;
    uv.y = 1 - (rect.y + rect.height) / h;
    uv.width = (rect.x + rect.width) / w - uv.x;
    uv.height = 1 - rect.y / h - uv.y;
    return uv;
}

// SpriteID must be set before the call. AtlasID stays at -1 when the sprite is unknown, and a size
// of 0 or less asks for the sprite's own.
void HUDVertex::InitSprite(int nWidth, int nHeight) {
    ch = 0;
    AtlasID = -1;
    CAtlasMng* mng = CAtlasMng::instance_ptr();
    const UISpriteInfo* sprite = mng ? mng->GetSafeSpriteByID(SpriteID) : nullptr;
    if (!sprite) {
        // A recycled quad would otherwise draw whatever it showed before.
        width = height = 0;
        vecLU = vecRU = vecRD = vecLD = {0, 0};
        return;
    }
    AtlasID = sprite->m_nAtlasID;
    width = static_cast<std::int16_t>(nWidth > 0 ? nWidth : HudDetail::RoundHalfUp(sprite->outer.width));
    height = static_cast<std::int16_t>(nHeight > 0 ? nHeight : HudDetail::RoundHalfUp(sprite->outer.height));
    Scale = 1;

    Rect uv = sprite->outer;
    if (const UITexAtlas* atlas = mng->GetAtlasByID(sprite->m_nAtlasID);
        atlas && atlas->m_Coordinates == UITexAtlas::Coordinates::Pixels)
        uv = ConvertToTexCoords(uv, atlas->texWidth(), atlas->texHeight());

    vecLU = {0, 0};
    vecRU = {width, 0};
    vecRD = {width, height};
    vecLD = {0, height};
    uvLU = {uv.x, uv.y};
    uvRU = {uv.x + uv.width, uv.y};
    uvRD = {uv.x + uv.width, uv.y + uv.height};
    uvLD = {uv.x, uv.y + uv.height};
    clrLU = clrLD = clrRU = clrRD = Color32::White();
}

void HUDVertex::SlicedFill(int nWidth, int nHeight, float fOffsetX, float fOffsetY, float uvL, float uvT, float uvR,
                           float uvB) {
    ch = 0;
    Scale = 1;
    const float w = static_cast<float>(nWidth), h = static_cast<float>(nHeight);
    vecLU = {fOffsetX, fOffsetY};
    vecRU = {fOffsetX + w, fOffsetY};
    vecRD = {fOffsetX + w, fOffsetY + h};
    vecLD = {fOffsetX, fOffsetY + h};
    uvLU = {uvL, uvT};
    uvRU = {uvR, uvT};
    uvRD = {uvR, uvB};
    uvLD = {uvL, uvB};
    clrLU = clrLD = clrRU = clrRD = Color32::White();
    // QuadMoved rewrites positions and offsets only, so it would miss the new texture coordinates
    // and colours; the mesh is marked through VertexDirty instead.
    if (hudMesh) hudMesh->VertexDirty();
}

// ---------------------------------------------------------------------------------------------------------------
// Meshes

namespace {

/// The four corners of a quad at one anchor. The floats are laid out first and then stored in order, which the
/// compiler joins into three wide stores rather than twelve narrow ones.
inline void PlaceAnchor(Vector3 anchor, Vector3* positions) {
    const float block[12] = {anchor.x, anchor.y, anchor.z, anchor.x, anchor.y, anchor.z,
                             anchor.x, anchor.y, anchor.z, anchor.x, anchor.y, anchor.z};
    for (std::size_t k = 0; k < 4; ++k) {
        positions[k].x = block[3 * k];
        positions[k].y = block[3 * k + 1];
        positions[k].z = block[3 * k + 2];
    }
}

/// The offsets of a quad's four corners (ru, rd, ld, lu, each before scaling and with the quad's Offset added) at a
/// scale, its move added. Everything is read before anything is written, as the compiler cannot know that the stores
/// leave the corners alone.
inline void PlaceCorners(const Vector2 (&corners)[4], Vector2 scale, Vector2 move, Vector2* offsets) {
    float out[8];
    for (std::size_t k = 0; k < 4; ++k) {
        // The quad's Offset is part of the corner and is scaled, its Move is not: a corner at 10
        // with scale 0.8 and move 5 ends at 13.
        out[2 * k] = corners[k].x * scale.x + move.x;
        out[2 * k + 1] = corners[k].y * scale.y + move.y;
    }
    for (std::size_t k = 0; k < 4; ++k) {
        offsets[k].x = out[2 * k];
        offsets[k].y = out[2 * k + 1];
    }
}

/// The four corners of a quad at its anchor, with their offsets on screen, written at the given places.
inline void PlaceQuad(const HUDVertex& v, Vector2 screenScale, Vector3* positions, Vector2* offsets) {
    // Everything is read before anything is written, since the compiler cannot know that the stores leave the quad
    // alone and would otherwise read it again after each.
    const Vector2 offset = v.Offset;
    const Vector2 corners[4] = {v.vecRU + offset, v.vecRD + offset, v.vecLD + offset, v.vecLU + offset};
    const Vector2 scale = screenScale * v.Scale, move = v.Move;
    const Vector3 anchor = v.WorldPos;
    PlaceCorners(corners, scale, move, offsets);
    PlaceAnchor(anchor, positions);
}

HUDMesh::QuadShape ShapeOf(const HUDVertex& v) {
    const Vector2 offset = v.Offset;
    return {{v.vecRU + offset, v.vecRD + offset, v.vecLD + offset, v.vecLU + offset}, v.Move};
}

/// The unused tail of a buffer as copies of the last vertex in use, so that its quads collapse into one point.
template <class Buffer>
void CollapseTail(Buffer&& buffer, int used) {
    // With 8 of 16 entries in use, entries 8 to 15 become copies of entry 7. With none in use
    // there is no entry to copy, and the buffer is left alone.
    if (used > 0 && used < std::ssize(buffer)) std::fill(buffer.begin() + used, buffer.end(), buffer[used - 1]);
}

}  // namespace

void HUDMesh::OnEnterGame() {
    *s_bEnterGame = true;
    // The flag must be set first, as the lookup takes the battle camera only while it is set. The
    // result is not needed here; the call is made to store the camera.
    GetHUDMainCamera();
}

void HUDMesh::OnLeaveGame() {
    *s_bEnterGame = false;
    *s_mainCamera = nullptr;
}

// A missing battle camera is not remembered, so each call during a game tries again until there is
// one. Outside a game, just a camera already held is returned.
Ref<Camera> HUDMesh::GetHUDMainCamera() {
    if (!*s_mainCamera && *s_bEnterGame) {
        if (Ref<Camera> battle = BattleMainCamera::BattleCamera()) *s_mainCamera = std::move(battle);
    }
    return *s_mainCamera ? *s_mainCamera : nullptr;
}

float HUDMesh::GetReserveY() {
    return Device::Current().platform == PlatformId::IPhone ? -1.0f : 1.0f;
}

// The argument counts only for the call that makes the material; after that the mesh keeps its
// kind. False means that the asset or its material is not there, and a later call tries again.
bool HUDMesh::EnsureMaterial(bool glyphs) {
    if (m_mat) return true;
    const HUDAsset* hud = QelEngine::Hub::Get<HUDAsset>();
    const Ref<Material>& source = hud ? (glyphs ? hud->matHUDFont : hud->matHUDSprite) : Ref<Material>();
    if (!source) return false;
    // A copy, as each mesh sets its own textures and keywords, which would otherwise change the
    // material that the asset shares out.
    m_mat = source->Copy();
    m_mat->hideFlags = kRuntimeOnlyFlags;
    if (!glyphs) {
        // Until the atlas has arrived, its quads show nothing rather than the plain white of a missing texture.
        const Ref<Texture> nothing = CAtlasMng::CreateDefaultTexture();
        if (!m_mat->mainTexture()) m_mat->mainTexture(nothing);
        if (!m_mat->GetTexture(kMainAlphaSlot)) m_mat->SetTexture(kMainAlphaSlot, nothing);
    }
    if (!glyphs && Device::Current().platform != PlatformId::WindowsEditor) m_mat->EnableKeyword(kMainAlphaKeyword);
    return true;
}

void HUDMesh::SetAtlasID(int nAtlasID) {
    // ReleaseTexture works with mAtlasID, so the old atlas must be released before the id is
    // replaced.
    if (nAtlasID != mAtlasID && mAtlasID != 0) ReleaseTexture();
    mAtlasID = nAtlasID;
    EnsureMaterial(false);
    if (nAtlasID != 0) QueryTexture();
}

void HUDMesh::QueryTexture() {
    if (m_bQueryTexture || mAtlasID == 0) return;
    CAtlasMng* mng = CAtlasMng::instance_ptr();
    if (!mng) return;
    m_bQueryTexture = true;
    mng->QueryAtlasByID(mAtlasID, {this, &HUDMesh::OnLoadHudAtlas});
    // An atlas that is loaded already is taken at once; otherwise this call changes nothing, and
    // the callback does the work later.
    OnLoadHudAtlas();
}

void HUDMesh::ReleaseTexture() {
    if (!m_bQueryTexture) return;
    m_bQueryTexture = false;
    if (CAtlasMng* mng = CAtlasMng::instance_ptr()) mng->ReleaseAtlasByID(mAtlasID);
}

// Runs as the atlas callback and again at each refresh, so that textures replaced in the meantime
// are picked up. Atlas id 0 means a mesh of glyphs, which takes its texture from the font.
void HUDMesh::OnLoadHudAtlas() {
    if (mAtlasID != 0) {
        CAtlasMng* mng = CAtlasMng::instance_ptr();
        const UITexAtlas* atlas = mng ? mng->GetAtlasByID(mAtlasID) : nullptr;
        if (!atlas || !atlas->mainTexture() || !EnsureMaterial(false)) return;
        m_mat->SetTexture(Material::kMainTexture, atlas->mainTexture());
        m_mat->SetTexture(kMainAlphaSlot, atlas->MainAlphaTexture());
    } else {
        if (!mFont || !mFont->material() || !EnsureMaterial(true)) return;
        ApplyFontTexture();
    }
    m_mat->SetFloat(kReverseYSlot, GetReserveY());
}

void HUDMesh::ApplyFontTexture() {
    const Ref<Material> fontMaterial = mFont->material();
    m_mat->mainTexture(fontMaterial->mainTexture());
    m_mat->mainTextureOffset = fontMaterial->mainTextureOffset;
    m_mat->mainTextureScale = fontMaterial->mainTextureScale;
}

void HUDMesh::SetFont(UIFont* font) {
    EnsureMaterial(true);
    mFont = font;
    if (!m_mat || !font || !font->material()) return;
    ApplyFontTexture();
    m_mat->SetFloat(kReverseYSlot, GetReserveY());
}

void HUDMesh::PushHUDVertex(HUDVertex* v) {
    VertexDirty();
    // The slot is noted in the quad so that EraseHUDVertex and QuadMoved can find it without a
    // search.
    v->m_hudVertexIndex = m_SpriteVertex.size;
    m_SpriteVertex.Add(v);
    if (!m_bQueryTexture) QueryTexture();
}

void HUDMesh::PushFilledHUDVertex(HUDVertex* v) {
    const int slot = m_SpriteVertex.size;
    // The short way works only while every quad so far was written at its push, that is, while
    // m_nFilledAtPush equals the count. With 3 written of 3, the new quad takes slot 3 and fills
    // vertices 12 to 15. Otherwise it is pushed the plain way, and FillVertex writes them all.
    if (m_nFilledAtPush != slot) return PushHUDVertex(v);
    mDirty = true;
    mMovedOnly = false;
    m_bNewLayout = true;
    v->m_hudVertexIndex = slot;
    m_SpriteVertex.Add(v);
    if (!m_bQueryTexture) QueryTexture();
    const std::size_t at = 4 * static_cast<std::size_t>(slot), need = at + 4;
    const auto room = [](auto& buffer, std::size_t size) {
        if (buffer.size() >= size) return;
        ReserveGrowing(buffer, size);
        buffer.resize(size);
    };
    room(mVerts.buffer, need);
    room(mOffset.buffer, need);
    room(mUvs.buffer, need);
    room(mCols.buffer, need);
    PlaceQuad(*v, {*s_fCameraScaleX, *s_fCameraScaleY}, &mVerts.buffer[at], &mOffset.buffer[at]);
    const Vector2 uvs[4] = {v->uvRU, v->uvRD, v->uvLD, v->uvLU};
    std::copy(std::begin(uvs), std::end(uvs), mUvs.buffer.begin() + static_cast<std::ptrdiff_t>(at));
    // The colours go in with U and D exchanged against the corners, as in FillVertex: the first
    // vertex is corner RU, which lies at the lower edge, and takes clrRD. Both places must keep
    // the same order.
    const Color32 colours[4] = {v->clrRD, v->clrRU, v->clrLU, v->clrLD};
    std::copy(std::begin(colours), std::end(colours), mCols.buffer.begin() + static_cast<std::ptrdiff_t>(at));
    if (KeepsShapes()) {
        // Slots past the quads hold nothing that is read.
        room(m_Shapes, static_cast<std::size_t>(slot) + 1);
        m_Shapes[static_cast<std::size_t>(slot)] = ShapeOf(*v);
    }
    ++m_nFilledAtPush;
}

void HUDMesh::EraseHUDVertex(HUDVertex* v) {
    // The noted slot is tried first and checked by id; if it is out of date, the list is searched
    // from its end. A quad that is not in this mesh changes nothing.
    int slot = v->m_hudVertexIndex;
    const auto holds = [&](int index) { return m_SpriteVertex[index] && m_SpriteVertex[index]->ID() == v->ID(); };
    if (slot < 0 || slot >= m_SpriteVertex.size || !holds(slot)) {
        slot = m_SpriteVertex.size - 1;
        while (slot >= 0 && !holds(slot)) --slot;
        if (slot < 0) return;
    }
    // The slot is emptied rather than removed, so the slots noted in the other quads stay right
    // until UpdateLogic closes the gaps.
    m_SpriteVertex[slot] = nullptr;
    VertexDirty();
    mHaveNullVertex = true;
}

// Gives up the atlas as well, whereas FastClearVertex keeps it queried for the quads that follow.
// Neither returns the quads to the pool.
void HUDMesh::CleanAllVertex() {
    FastClearVertex();
    ReleaseTexture();
}

void HUDMesh::FastClearVertex() {
    VertexDirty();
    mHaveNullVertex = false;
    m_SpriteVertex.Clear();
    m_nFilledAtPush = 0;
}

void HUDMesh::Release() {
    CleanAllVertex();
    if (m_Mesh) DestroyNow(m_Mesh);
    if (m_mat) DestroyNow(m_mat);
    m_Mesh = nullptr;
    m_mat = nullptr;
}

void HUDMesh::UpdateLogic() {
    if (!mDirty) return;
    mDirty = false;
    const bool movedOnly = std::exchange(mMovedOnly, false);
    const bool lastMoved = std::exchange(mLastMoved, false);
    if (mHaveNullVertex) {
        // FillVertex dereferences each slot, so the gaps must be closed before the refresh.
        m_SpriteVertex.ClearNullItem();
        mHaveNullVertex = false;
    }
    // Quads that only moved are in the engine mesh already, which still holds everything else of the last refresh.
    if (!movedOnly) {
        UpdateMesh();
    } else if (lastMoved) {
        // The unused tail repeats the last vertex, so it has to follow when the last quad moved.
        CollapseTail(m_Mesh->EditPositions(), 4 * m_SpriteVertex.size);
        CollapseTail(m_Mesh->EditUv2(), 4 * m_SpriteVertex.size);
    }
    OnLoadHudAtlas();
    m_nOldSpriteNumb = m_SpriteVertex.size;
}

void HUDMesh::UpdateMesh() {
    const int previous = m_nCapacity;
    FillVertex();
    const int n = mVerts.size;
    const int cap = static_cast<int>(mVerts.buffer.size());
    CollapseTail(mVerts.buffer, n);
    CollapseTail(mUvs.buffer, n);
    CollapseTail(mOffset.buffer, n);
    CollapseTail(mCols.buffer, n);
    m_nCapacity = cap;
    const bool newIndices = previous != cap;
    if (newIndices) AdjustIndexs(n);

    bool indicesGone = newIndices;
    if (!m_Mesh) {
        m_Mesh = Make<Mesh>();
        m_Mesh->name("hud_mesh");
        m_Mesh->hideFlags = kRuntimeOnlyFlags;
        m_Mesh->dynamic = true;
        // A new mesh has no indices, even if the capacity is the same as before, as can happen
        // after Release.
        indicesGone = true;
    } else if (newIndices || m_Mesh->vertexCount() != cap) {
        m_Mesh->Clear();
        indicesGone = true;
    }
    // The mesh takes the filled buffers whole and hands back its old ones, of the same size, for the next fill.
    m_Mesh->SwapVertices(mVerts.buffer, mUvs.buffer, mOffset.buffer, mCols.buffer);
    for (auto* list : {&mVerts.size, &mUvs.size, &mOffset.size, &mCols.size}) *list = 0;
    PrepareWrite(cap);
    if (indicesGone) m_Mesh->indices(mIndices.buffer);
}

void HUDMesh::PrepareWrite(int nVertexNumb) {
    mVerts.CleanPreWrite(nVertexNumb);
    mOffset.CleanPreWrite(nVertexNumb);
    mUvs.CleanPreWrite(nVertexNumb);
    mCols.CleanPreWrite(nVertexNumb);
}

void HUDMesh::QuadMoved(const HUDVertex& v) {
    const int slot = v.m_hudVertexIndex;
    // Writing in place needs an engine mesh that still matches the list: no rebuild pending, the
    // same capacity, and this quad in its noted slot. Otherwise a full refresh is asked for.
    const bool inPlace = (!mDirty || mMovedOnly) && m_Mesh && m_Mesh->vertexCount() == m_nCapacity &&
                         4 * m_SpriteVertex.size <= m_nCapacity && slot >= 0 && slot < m_SpriteVertex.size &&
                         m_SpriteVertex[slot] == &v;
    if (!inPlace) return VertexDirty();
    mDirty = mMovedOnly = true;
    const std::size_t at = 4 * static_cast<std::size_t>(slot);
    PlaceQuad(v, {*s_fCameraScaleX, *s_fCameraScaleY}, &m_Mesh->EditPositions()[at], &m_Mesh->EditUv2()[at]);
    if (slot == m_SpriteVertex.size - 1) mLastMoved = true;
}

// All meshes draw on one counter, so a layout number is not given out twice and old shapes cannot
// pass for those of a newer layout.
std::uint64_t HUDMesh::NextLayout() {
    static RunLocal<std::uint64_t> s_layouts;
    return ++*s_layouts;
}

// To be asked before MoveRun, which writes into the engine mesh without checking.
bool HUDMesh::CanMoveRun(int first, int count) const {
    return (!mDirty || mMovedOnly) && m_Mesh && m_Mesh->vertexCount() == m_nCapacity &&
           4 * m_SpriteVertex.size <= m_nCapacity && first >= 0 && count >= 0 && first + count <= m_SpriteVertex.size;
}

void HUDMesh::TakeShapes() {
    if (m_nShapeLayout == Layout()) return;
    const int quads = m_SpriteVertex.size;
    ReserveGrowing(m_Shapes, static_cast<std::size_t>(quads));
    m_Shapes.resize(static_cast<std::size_t>(quads));
    for (int i = 0; i < quads; ++i) m_Shapes[static_cast<std::size_t>(i)] = ShapeOf(*m_SpriteVertex[i]);
    m_nShapeLayout = Layout();
}

// Places the whole run at one anchor and one scale, the latter in place of each quad's own Scale.
// The quads themselves are not changed, so the caller must give them the same values, or the next
// full refresh puts them back.
void HUDMesh::MoveRun(int first, int count, Vector3 anchor, float scale) {
    TakeShapes();
    mDirty = mMovedOnly = true;
    if (first + count == m_SpriteVertex.size) mLastMoved = true;
    const Vector2 s = Vector2(*s_fCameraScaleX, *s_fCameraScaleY) * scale;
    const std::size_t at = 4 * static_cast<std::size_t>(first);
    Vector3* positions = m_Mesh->EditPositions().data() + at;
    Vector2* offsets = m_Mesh->EditUv2().data() + at;
    const QuadShape* shape = m_Shapes.data() + first;
    for (int i = 0; i < count; ++i, ++shape, positions += 4, offsets += 4) {
        PlaceCorners(shape->corners, s, shape->move, offsets);
        PlaceAnchor(anchor, positions);
    }
}

void HUDMesh::FillVertex() {
    const int quads = m_SpriteVertex.size;
    // Pushes that wrote every quad have left the buffers filled; making room keeps what they hold.
    const bool filled = m_nFilledAtPush == quads;
    // The buffers are about to be swapped away, so -1 keeps PushFilledHUDVertex from adding to
    // them until the list is cleared; an empty list may start again at 0.
    m_nFilledAtPush = quads == 0 ? 0 : -1;
    PrepareWrite(4 * quads);
    m_bNewLayout = true;
    if (filled) {
        mVerts.size = mOffset.size = mUvs.size = mCols.size = 4 * quads;
        if (KeepsShapes()) m_nShapeLayout = Layout();
        return;
    }
    // Straight into the buffers, which PrepareWrite has made large enough.
    Vector3* positions = mVerts.buffer.data();
    Vector2* offsets = mOffset.buffer.data();
    Vector2* uvs = mUvs.buffer.data();
    Color32* colours = mCols.buffer.data();
    const Vector2 screenScale(*s_fCameraScaleX, *s_fCameraScaleY);
    // Once runs have been moved in this mesh, the shapes are taken while the quads are at hand.
    const bool shapes = KeepsShapes();
    if (shapes) {
        ReserveGrowing(m_Shapes, static_cast<std::size_t>(quads));
        m_Shapes.resize(static_cast<std::size_t>(quads));
    }
    for (int i = 0; i < quads; ++i, positions += 4, offsets += 4) {
        HUDVertex& v = *m_SpriteVertex.buffer[static_cast<std::size_t>(i)];
        v.m_hudVertexIndex = i;
        PlaceQuad(v, screenScale, positions, offsets);
        if (shapes) m_Shapes[static_cast<std::size_t>(i)] = ShapeOf(v);
        *uvs++ = v.uvRU;
        *uvs++ = v.uvRD;
        *uvs++ = v.uvLD;
        *uvs++ = v.uvLU;
        *colours++ = v.clrRD;
        *colours++ = v.clrRU;
        *colours++ = v.clrLU;
        *colours++ = v.clrLD;
    }
    mVerts.size = mOffset.size = mUvs.size = mCols.size = 4 * quads;
    if (shapes) m_nShapeLayout = Layout();
}

void HUDMesh::AdjustIndexs(int nVertexCount) {
    mIndices.CleanPreWrite(nVertexCount / 4 * 6);
    for (int o = 0; o + 3 < nVertexCount; o += 4) {
        // Two triangles for each quad: the one that starts at vertex 4 gives 4, 5, 6 and 6, 7, 4.
        for (const int corner : {0, 1, 2, 2, 3, 0}) mIndices.Add(o + corner);
    }
    const int rest = std::max(nVertexCount - 1, 0);
    for (int i = mIndices.size; i < static_cast<int>(mIndices.buffer.size()); ++i) mIndices[i] = rest;
    mIndices.size = static_cast<int>(mIndices.buffer.size());
}

void HUDMesh::PushChar(Vector3 anchor, float fScreenX, float fScreenY, float fLocalX, float fLocalY, char16_t ch,
                       Color32 clrLeftUp, Color32 clrLeftDown, Color32 clrRightUp, Color32 clrRightDown) {
    if (!mFont || !mFont->GetCharacterInfo(ch, m_tempCharInfo)) return;
    const GlyphInfo& glyph = m_tempCharInfo;
    const float s = m_Scale, gw = static_cast<float>(glyph.glyphWidth()), gh = static_cast<float>(glyph.glyphHeight());
    const auto corner = [&](Vector2 offset, Vector2 uv, Color32 colour) {
        mVerts.Add(anchor);
        mOffset.Add(offset);
        mUvs.Add(uv);
        mCols.Add(colour);
    };
    corner({s * (gw + fLocalX) + fScreenX, s * fLocalY + fScreenY}, glyph.uvBottomRight, clrRightDown);
    corner({s * (gw + fLocalX) + fScreenX, s * (gh + fLocalY) + fScreenY}, glyph.uvTopRight, clrRightUp);
    corner({s * fLocalX + fScreenX, s * (gh + fLocalY) + fScreenY}, glyph.uvTopLeft, clrLeftUp);
    corner({s * fLocalX + fScreenX, s * fLocalY + fScreenY}, glyph.uvBottomLeft, clrLeftDown);
    mDirty = true;
}

// ---------------------------------------------------------------------------------------------------------------
// Mesh sets

HUDMesh* HUDRender::Adopt(std::unique_ptr<HUDMesh> mesh) {
    HUDMesh* made = m_owned.emplace_back(std::move(mesh)).get();
    m_MeshList.Add(made);
    return made;
}

// Prefers a mesh in use, then an idle one that had the same atlas before, and makes a new one only
// when there is neither.
HUDMesh* HUDRender::QueryMesh(int nAtlasID) {
    for (int i = m_ValidList.size - 1; i >= 0; --i) {
        if (m_ValidList[i]->AtlasID() == nAtlasID) return m_ValidList[i];
    }
    for (int i = m_MeshList.size - 1; i >= 0; --i) {
        HUDMesh* idle = m_MeshList[i];
        if (idle->AtlasID() != nAtlasID || idle == m_MeshFont) continue;
        m_ValidList.Add(idle);
        // An idle mesh gave up its atlas when FillMesh dropped it, so setting the same id queries
        // the atlas again.
        idle->SetAtlasID(nAtlasID);
        m_bMeshDirty = true;
        return idle;
    }
    HUDMesh* made = Adopt(std::make_unique<HUDMesh>());
    made->SetAtlasID(nAtlasID);
    m_ValidList.Add(made);
    m_bMeshDirty = true;
    return made;
}

HUDMesh* HUDRender::FontMesh() {
    // While m_curFontMesh is set, the font mesh is in m_ValidList already, and adding it again
    // would draw the text twice.
    if (m_curFontMesh) return m_curFontMesh;
    if (!m_MeshFont) m_MeshFont = Adopt(std::make_unique<HUDMesh>());
    m_curFontMesh = m_MeshFont;
    m_ValidList.Add(m_MeshFont);
    m_bMeshDirty = true;
    m_MeshFont->SetFont(HUDTitleBase::GetHUDTitleFont());
    return m_MeshFont;
}

void HUDRender::FillMesh() {
    for (int i = 0; i < m_ValidList.size;) {
        HUDMesh* mesh = m_ValidList[i];
        if (!mesh->IsDirty()) {
            ++i;
            continue;
        }
        // UpdateLogic overwrites the old count, so it is read first.
        const int before = mesh->OldSpriteNumb();
        mesh->UpdateLogic();
        const int after = mesh->SpriteNumb();
        if ((before == 0) != (after == 0)) m_bMeshDirty = true;
        if (after != 0) {
            ++i;
            continue;
        }
        // Another mesh takes place i after the removal, so i must not advance here.
        m_ValidList.RemoveAt(i);
        if (mesh == m_MeshFont) {
            m_curFontMesh = nullptr;
        } else {
            mesh->CleanAllVertex();
        }
    }
}

void HUDRender::RenderTo(CommandBuffer& buffer) {
    m_bMeshDirty = false;
    if (m_ValidList.size == 0) return;
    const auto record = [&](bool glyphs) {
        for (HUDMesh* mesh : m_ValidList) {
            if (mesh->SpriteNumb() == 0 || (mesh->AtlasID() == 0) != glyphs) continue;
            if (mesh->m_Mesh && mesh->m_mat) buffer.DrawMesh(mesh->m_Mesh, Matrix4(1), mesh->m_mat);
        }
    };
    // Sprites are recorded before glyphs, so that text is drawn after the pictures it lies on.
    record(false);
    record(true);
}

void HUDRender::FastClearVertex() {
    for (HUDMesh* mesh : m_ValidList) mesh->FastClearVertex();
    m_ValidList.Clear();
    m_curFontMesh = nullptr;
}

void HUDRender::Release() {
    // The engine objects are destroyed while their owners still exist. Clearing m_owned then
    // deletes the meshes, so any HUDMesh* handed out earlier is dead, and the raised generation
    // number marks that change.
    for (HUDMesh* mesh : m_MeshList) mesh->Release();
    m_MeshList.Clear();
    m_ValidList.Clear();
    m_owned.clear();
    ++m_nGeneration;
    m_MeshFont = nullptr;
    m_curFontMesh = nullptr;
}

bool HUDRender::NeedsRefill() const {
    for (const HUDMesh* mesh : m_ValidList) {
        if (mesh->IsDirty() && !mesh->mMovedOnly) return true;
    }
    return false;
}

void HUDRender::OnChangeFont(UIFont* font) {
    if (m_MeshFont) m_MeshFont->SetFont(font);
}
