/*
 * Holds the quads of one title or bubble in m_aSprite, lays them out, pushes them to meshes and
 * moves them with their anchor, next to a few shared HUD helpers and the title font. A move takes
 * one of two ways: OnChangeScreenPos stamps each quad and tells its mesh, while MoveQuads marks
 * runs of adjacent mesh slots as due and WriteDueRuns later moves them as blocks. After a block
 * move the meshes are ahead of the quads, which m_bQuadsBehind records until the quads are stamped
 * again. Runs are reused only while the quad count, render set, generation and mesh layouts still
 * match.
 */
#include "hud/render/HUDTitleBase.h"

#include <algorithm>

#include <fmt/core.h>

#include "hud/atlas/CAtlasMng.h"
#include "hud/text/UIFont.h"
#include "hud/text/UIPrefabLoader.h"
#include "platform/async/Time.h"
#include "platform/base/Console.h"
#include "platform/scene/SceneObject.h"

using namespace Platform;

namespace {

RunLocal<Ref<UIFont>> s_pFont;
RunLocal<Event<void(UIFont*)>> s_titleFontChanged;

}  // namespace

float HudDetail::EngineTime() {
    return static_cast<float>(Time::time());
}

// Blends the two divisors by distance and answers the reciprocal. With a near distance of 10, a
// far one of 30, atNear 1 and atFar 0.5, a distance of 20 gives t 0.5, a divisor of 0.75 and a
// scale of about 1.33.
float HudDetail::DistanceScale(float distance, float atFar, float atNear) {
    const HudSetting& settings = HudSetting::Instance();
    const float range = settings.CameraFarDist - settings.CameraNearDist;
    // Distances outside the range take the value of the nearer end. Equal near and far distances
    // would divide by zero, so they count as near.
    const float t = range != 0 ? Clamp01((distance - settings.CameraNearDist) / range) : 0;
    const float divisor = t * atFar + (1 - t) * atNear;
    return divisor != 0 ? 1 / divisor : 1;
}

// A null unit, or one without a scene object, gives a pair of empty quotes.
std::string HudDetail::UnitName(const Transform* unit) {
    const Ref<SceneObject> object = unit ? unit->sceneObject() : nullptr;
    return "\"" + (object ? object->name() : std::string()) + "\"";
}

// The result is a view into the given text, so the caller's characters must outlive it.
std::string_view HudDetail::BoundText(std::string_view text, int units, std::string_view owner, const Transform* unit) {
    // Counted as the HUD lays text out, in 16-bit units: a character of four UTF-8 bytes takes two.
    std::size_t cut = text.size();
    int counted = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // Continuation bytes are passed over, so a cut always falls on the first byte of a
        // character and never splits one.
        if ((byte & 0xC0) == 0x80) continue;
        counted += byte >= 0xF0 ? 2 : 1;
        // Only the first overrun sets the cut; the loop goes on because the warning reports the
        // full count. With a limit of 4, three ASCII letters and a four-byte character count 3 and
        // then 5, so the cut is at byte 3 and the letters remain.
        if (counted > units && cut == text.size()) cut = i;
    }
    if (cut == text.size()) return text;
    Console::Warning(
        fmt::format("{} of {}: a text of {} characters is cut to its first {}", owner, UnitName(unit), counted, units));
    return text.substr(0, cut);
}

UIFont* HUDTitleBase::GetHUDTitleFont() {
    if (*s_pFont) return s_pFont->get();
    *s_pFont = UIPrefabLoader::LoadFont(kTitleFontPath).As<UIFont>();
    UIFont* font = s_pFont->get();
    // A failed load leaves the cache empty, so the next call tries again.
    if (!font) return nullptr;
    // Done before the event, so that listeners receive a font that has its dynamic font set. The
    // cache is filled by then too, so a listener that asks for the title font does not load it
    // again.
    if (!font->dynamicFont()) font->dynamicFont(Font::Default());
    (*s_titleFontChanged)(font);
    return font;
}

Event<void(UIFont*)>& HUDTitleBase::TitleFontChanged() {
    return *s_titleFontChanged;
}

void HUDTitleBase::TakeOutOfMesh(HUDVertex* v) {
    if (v->hudMesh) v->hudMesh->EraseHUDVertex(v);
    // PushToMeshes passes over quads that have a mesh, so the link must be cleared for the quad to
    // be pushed again.
    v->hudMesh = nullptr;
}

void HUDTitleBase::ClearSprite() {
    for (int i = m_aSprite.size - 1; i >= 0; --i) {
        HUDVertex* v = m_aSprite[i];
        // The quad leaves its mesh before it is released, or the mesh would go on pointing at a
        // quad that is no longer this title's.
        TakeOutOfMesh(v);
        HUDVertex::ReleaseVertex(v);
    }
    m_aSprite.Clear();
    m_runs.clear();
    // Zero would match an empty title in RunsHold; -1 matches no quad count.
    m_nRunQuads = -1;
    m_bQuadsBehind = false;
    m_bRunsDue = false;
    m_bRunsPushed = false;
}

void HUDTitleBase::CaleCameraScale(Vector3 cameraPos) {
    const HudSetting& settings = HudSetting::Instance();
    // Uses m_vPos, so the anchor must be updated first. The title's minimum is the divisor at the
    // far end and its maximum the one at the near end.
    m_fScale = HudDetail::DistanceScale(glm::distance(m_vPos, cameraPos), settings.m_fTitleScaleMin,
                                        settings.m_fTitleScaleMax);
}

void HUDTitleBase::StampQuads(Meshes meshes) {
    // Copies, which the stores into the quads cannot be taken to change.
    const Vector2 screenPos = m_vScreenPos;
    const float scale = m_fScale;
    const Vector3 anchor = m_vPos;
    for (HUDVertex* v : m_aSprite) {
        v->ScreenPos = screenPos;
        v->Scale = scale;
        v->WorldPos = anchor;
        // Meshes are left untold when they already hold the move, as after a block move.
        if (meshes == Meshes::Told && v->hudMesh) v->hudMesh->QuadMoved(*v);
    }
}

void HUDTitleBase::OnChangeScreenPos() {
    // Each quad and its mesh are now current, so neither a due block move nor a later catch-up is
    // needed.
    StampQuads(Meshes::Told);
    m_bQuadsBehind = false;
    m_bRunsDue = false;
}

bool HUDTitleBase::RunsHold(const HUDRender& meshes) const {
    // The set and its generation are compared first, so the mesh pointers in the runs are followed
    // only when both match.
    if (m_nRunQuads != m_aSprite.size || m_runSet != &meshes || m_nRunGeneration != meshes.Generation()) return false;
    return std::all_of(m_runs.begin(), m_runs.end(),
                       [](const QuadRun& run) { return run.mesh->Layout() == run.layout; });
}

// Joins quads that follow each other both in m_aSprite and in the slots of one mesh. Nine quads in
// slots 4 to 12 of one mesh and three in slots 0 to 2 of another give two runs, with counts 9 and
// 3.
bool HUDTitleBase::FindRuns(const HUDRender& meshes) {
    m_runs.clear();
    // Stays -1 on each early return below, so a half-built list is never taken as valid by
    // RunsHold.
    m_nRunQuads = -1;
    for (int i = 0; i < m_aSprite.size; ++i) {
        const HUDVertex* v = m_aSprite[i];
        HUDMesh* mesh = v->hudMesh;
        const int slot = v->m_hudVertexIndex;
        // The mesh must still hold this very quad at the slot the quad names; otherwise a block
        // move would shift other quads.
        if (!mesh || slot < 0 || slot >= mesh->SpriteNumb() || mesh->m_SpriteVertex[slot] != v) return false;
        QuadRun* last = m_runs.empty() ? nullptr : &m_runs.back();
        if (last && last->mesh == mesh && last->first + last->count == slot) {
            ++last->count;
            continue;
        }
        // Slots are as the last refill gave them only in a mesh that could take a move now.
        const bool ours =
            std::find(meshes.m_MeshList.begin(), meshes.m_MeshList.end(), mesh) != meshes.m_MeshList.end();
        // Tests just the first slot of a run; RunsMovable later tests the whole length.
        if (!ours || !mesh->CanMoveRun(slot, 1)) return false;
        m_runs.push_back({mesh, i, slot, 1, mesh->Layout()});
    }
    m_nRunQuads = m_aSprite.size;
    m_runSet = &meshes;
    m_nRunGeneration = meshes.Generation();
    return true;
}

bool HUDTitleBase::RunsMovable() const {
    return std::all_of(m_runs.begin(), m_runs.end(),
                       [](const QuadRun& run) { return run.mesh->CanMoveRun(run.first, run.count); });
}

void HUDTitleBase::MoveQuads(const HUDRender& meshes) {
    m_bRunsDue = false;
    // Nothing is written yet when the runs can be used. Several moves before the next WriteDueRuns
    // therefore cost one write, which takes the anchor and scale of that moment. Otherwise the
    // quads are stamped one by one at once.
    if ((!RunsHold(meshes) && !FindRuns(meshes)) || !RunsMovable()) return OnChangeScreenPos();
    m_bRunsDue = true;
}

void HUDTitleBase::WriteDueRuns() {
    if (!std::exchange(m_bRunsDue, false)) return;
    // A mesh may have changed since, by another title's move quad by quad.
    if (!RunsMovable()) return OnChangeScreenPos();
    for (const QuadRun& run : m_runs) run.mesh->MoveRun(run.first, run.count, m_vPos, m_fScale);
    // The meshes now have the new place but the quads still hold the old one. An empty title has
    // nothing to catch up.
    m_bQuadsBehind = !m_runs.empty();
}

void HUDTitleBase::CatchUpQuads() {
    // Comes first because it may itself leave the quads behind, or bring them up to date through
    // its fallback.
    WriteDueRuns();
    if (!m_bQuadsBehind) return;
    m_bQuadsBehind = false;
    StampQuads(Meshes::Untold);
}

void HUDTitleBase::PrepareRebuildMesh() {
    // Unlike TakeOutOfMesh, this does not erase the quads from their meshes. The next PushToMeshes
    // treats them as new.
    for (HUDVertex* v : m_aSprite) v->hudMesh = nullptr;
}

void HUDTitleBase::SetScale(float fScale) {
    // Changes neither m_fScale nor the meshes, so the next stamping of the quads replaces this
    // value.
    for (HUDVertex* v : m_aSprite) v->Scale = fScale;
}

HUDVertex* HUDTitleBase::PushSprite(int nSpriteID, int nWidth, int nHeight, float fx, float fy) {
    HUDVertex* v = HUDVertex::QueryVertex();
    v->WorldPos = m_vPos;
    v->ScreenPos = m_vScreenPos;
    // Set before InitSprite, which is passed only the size. The new quad belongs to no mesh until
    // PushToMeshes.
    v->SpriteID = nSpriteID;
    v->Offset = {fx, fy};
    v->Move = {0, 0};
    v->InitSprite(nWidth, nHeight);
    v->Scale = m_fScale;
    m_aSprite.Add(v);
    return v;
}

HUDVertex* HUDTitleBase::PushChar(const GlyphInfo& glyph, char16_t ch, float fx, float fy, Color32 clrLeftUp,
                                  Color32 clrLeftDown, Color32 clrRightUp, Color32 clrRightDown) {
    HUDVertex* v = HUDVertex::QueryVertex();
    v->WorldPos = m_vPos;
    v->ScreenPos = m_vScreenPos;
    v->ch = ch;
    v->SpriteID = 0;
    v->Offset = {fx, fy};
    v->Move = {0, 0};
    v->clrLU = clrLeftUp;
    v->clrLD = clrLeftDown;
    v->clrRU = clrRightUp;
    v->clrRD = clrRightDown;
    v->InitChar(glyph);
    v->Scale = m_fScale;
    m_aSprite.Add(v);
    return v;
}

HUDVertex* HUDTitleBase::PushShadow(const GlyphInfo& glyph, char16_t ch, float fx, float fy, Color32 clrShadow,
                                    float fMoveX, float fMoveY) {
    HUDVertex* v = PushChar(glyph, ch, fx, fy, clrShadow, clrShadow, clrShadow, clrShadow);
    // The displacement is kept apart from Offset, so later alignment shifts the shadow and its
    // glyph alike.
    v->Move = {fMoveX, fMoveY};
    return v;
}

// Adds one quad for a plain glyph, two with a shadow and five with an outline, so index ranges for
// the offset methods count quads and not characters. The answer is the glyph itself, which is
// pushed last.
HUDVertex* HUDTitleBase::PushStyledChar(const GlyphInfo& glyph, char16_t ch, float fx, float fy,
                                        const HudTitleAttribute& style, const Color32* customColor) {
    const auto x = static_cast<float>(style.OffsetX), y = static_cast<float>(style.OffsetY);
    if (style.Style == HudTitleAttribute::Effect::Shadow) {
        PushShadow(glyph, ch, fx, fy, style.clrShadow, x, y);
    } else if (style.Style == HudTitleAttribute::Effect::Outline) {
        // Copies first, so that the glyph is drawn over them.
        for (const Vector2& move : {Vector2(x, y), Vector2(x, -y), Vector2(-x, y), Vector2(-x, -y)})
            PushShadow(glyph, ch, fx, fy, style.clrShadow, move.x, move.y);
    }
    // A custom colour replaces the four corner colours but leaves the shadow or outline in the
    // style's colour.
    if (customColor) return PushChar(glyph, ch, fx, fy, *customColor, *customColor, *customColor, *customColor);
    return PushChar(glyph, ch, fx, fy, ToColor32(style.clrLeftUp), ToColor32(style.clrLeftDown),
                    ToColor32(style.clrRightUp), ToColor32(style.clrRightDown));
}

void HUDTitleBase::OffsetXY(int nStart, int nEnd, float fOffsetX, float fOffsetY) {
    // The end is exclusive and the range is cut to the quads that exist: with five quads, -2 to 9
    // covers 0 to 4.
    for (int i = std::max(nStart, 0); i < std::min(nEnd, m_aSprite.size); ++i) {
        HUDVertex* v = m_aSprite[i];
        // Half the height is taken off, so quads of different heights share a centre line: a
        // height of 20 moves by -10, one of 30 by -15.
        v->Offset += Vector2(fOffsetX, fOffsetY - static_cast<float>(v->height) * 0.5f);
    }
}

void HUDTitleBase::Offset(int nStart, int nEnd, float fOffsetX, float fOffsetY) {
    for (int i = std::max(nStart, 0); i < std::min(nEnd, m_aSprite.size); ++i)
        m_aSprite[i]->Offset += Vector2(fOffsetX, fOffsetY);
}

void HUDTitleBase::AlignDown(int nStart, int nEnd, float fOffsetX, float fHeight) {
    for (int i = std::max(nStart, 0); i < std::min(nEnd, m_aSprite.size); ++i) {
        HUDVertex* v = m_aSprite[i];
        // Lines up the edges at offset plus height: for fHeight 30, a quad of height 20 that
        // starts at 0 moves by 10 and spans 10 to 30.
        v->Offset += Vector2(fOffsetX, fHeight - static_cast<float>(v->height));
    }
}

void HUDTitleBase::SlicedFill(int nSpriteID, int nWidth, int nHeight, int nStart, float fBloodPos) {
    // Needs nine quads from nStart on; with fewer, or without the sprite, the quads are left
    // unchanged.
    if (nStart < 0 || nStart + 9 > m_aSprite.size) return;
    CAtlasMng* mng = CAtlasMng::instance_ptr();
    const UISpriteInfo* sprite = mng ? mng->GetSafeSpriteByID(nSpriteID) : nullptr;
    if (!sprite) return;
    const auto round = HudDetail::RoundHalfUp;
    const Rect& o = sprite->outer;
    const Rect& in = sprite->inner;
    const int R = round(o.x + o.width - (in.x + in.width)), B = round(o.y + o.height - (in.y + in.height));
    const int L = round(in.x - o.x), T = round(in.y - o.y);
    const int W = round(o.width), H = round(o.height);
    // Of the values that are not finite, positive infinity fills completely. Negative infinity and
    // NaN give 0, because neither compares greater than 0.
    const float fill = HudDetail::Accepts(HudDetail::Unfinite::Fill, {fBloodPos}) ? Clamp01(fBloodPos)
                       : fBloodPos > 0                                            ? 1.0f
                                                                                  : 0.0f;
    const int f = round(fill * static_cast<float>(nWidth));

    Rect outer = o, inner = in;
    // Border sizes were taken from the sprite's own rectangles above; only the texture coordinates
    // are converted, and only for an atlas given in pixels.
    if (const UITexAtlas* atlas = mng->GetAtlasByID(sprite->m_nAtlasID);
        atlas && atlas->m_Coordinates == UITexAtlas::Coordinates::Pixels) {
        outer = HUDVertex::ConvertToTexCoords(o, atlas->texWidth(), atlas->texHeight());
        inner = HUDVertex::ConvertToTexCoords(in, atlas->texWidth(), atlas->texHeight());
    }

    int left = L, right = R;
    if (W > 0 && f < L + R) {
        left = f * L / W;
        // When the filled width cannot hold both borders, the right one takes what the left
        // leaves. They then add up to f, and the middle is 0 rather than negative. The rows follow
        // the same rule with the height.
        right = f - left;
    }
    const int middle = f - left - right;
    int top = T, bottom = B;
    if (H > 0 && nHeight < T + B) {
        top = nHeight * T / H;
        bottom = nHeight - top;
    }
    const int middleRow = nHeight - top - bottom;

    struct Band {
        int at, size;
        float from, to;
    };
    // With borders of 10, a size of 100 by 50 and a fill of 0.5, f is 50: the columns start at 0,
    // 10 and 40 with widths 10, 30 and 10. The fill shortens the columns and never the rows.
    const Band columns[] = {{0, left, outer.x, inner.x},
                            {left, middle, inner.x, inner.x + inner.width},
                            {left + middle, right, inner.x + inner.width, outer.x + outer.width}};
    const Band rows[] = {{0, bottom, outer.y, inner.y},
                         {bottom, middleRow, inner.y, inner.y + inner.height},
                         {bottom + middleRow, top, inner.y + inner.height, outer.y + outer.height}};
    int index = nStart;
    // Quads are used row by row from offset 0 upwards, so nStart + 4 is the centre piece.
    for (const Band& row : rows) {
        for (const Band& column : columns) {
            HUDVertex* v = m_aSprite[index++];
            v->SlicedFill(column.size, row.size, static_cast<float>(column.at), static_cast<float>(row.at), column.from,
                          row.from, column.to, row.to);
            v->Scale = m_fScale;
        }
    }
}

void HUDTitleBase::PushToMeshes(HUDRender& meshes, int nStart, bool filled) {
    // Quads that are pushed are filled from, so quads left behind catch up while they are at hand.
    if (nStart == 0) WriteDueRuns();
    // A push from a later index does not visit the earlier quads, so the flag must stay set for
    // them.
    const bool behind = nStart == 0 && std::exchange(m_bQuadsBehind, false);
    const Vector2 screenPos = m_vScreenPos;
    const float scale = m_fScale;
    const Vector3 anchor = m_vPos;
    // When every quad goes in here, the runs are known from the pushes; they hold once the meshes are filled.
    bool runs = nStart == 0;
    m_runs.clear();
    m_nRunQuads = -1;
    for (int i = nStart; i < m_aSprite.size; ++i) {
        HUDVertex* v = m_aSprite[i];
        if (behind) {
            v->ScreenPos = screenPos;
            v->Scale = scale;
            v->WorldPos = anchor;
        }
        if (v->hudMesh) {
            // This quad was placed by an earlier push, so its slot is not known here. The list is
            // dropped at the end, and FindRuns rebuilds it when a move needs it.
            runs = false;
            continue;
        }
        HUDMesh* mesh = v->AtlasID == 0 ? meshes.FontMesh() : meshes.QueryMesh(v->AtlasID);
        v->hudMesh = mesh;
        // Read before the push, when the mesh's count is the slot the quad is about to take.
        const int slot = mesh->SpriteNumb();
        if (filled) {
            mesh->PushFilledHUDVertex(v);
        } else {
            mesh->PushHUDVertex(v);
        }
        if (!runs) continue;
        if (!m_runs.empty() && m_runs.back().mesh == mesh && m_runs.back().first + m_runs.back().count == slot) {
            ++m_runs.back().count;
        } else {
            // The layout of 0 is a placeholder until StampPushedRuns reads the real one after the
            // fill.
            m_runs.push_back({mesh, i, slot, 1, 0});
        }
    }
    m_bRunsPushed = runs;
    if (!runs) m_runs.clear();
}

// Must be called once the meshes are filled, and acts once per full push.
void HUDTitleBase::StampPushedRuns(const HUDRender& meshes) {
    if (!std::exchange(m_bRunsPushed, false)) return;
    // The slots of the pushes hold when the fill kept them: the first and the last quad of each run are still there.
    for (QuadRun& run : m_runs) {
        HUDMesh& mesh = *run.mesh;
        const int last = run.first + run.count - 1;
        if (!mesh.CanMoveRun(run.first, run.count) || mesh.m_SpriteVertex[run.first] != m_aSprite[run.start] ||
            mesh.m_SpriteVertex[last] != m_aSprite[run.start + run.count - 1]) {
            // m_nRunQuads is still -1 here, so the next MoveQuads searches for the runs again.
            m_runs.clear();
            return;
        }
        run.layout = mesh.Layout();
    }
    // From here on RunsHold accepts the runs, and a move needs no search.
    m_nRunQuads = m_aSprite.size;
    m_runSet = &meshes;
    m_nRunGeneration = meshes.Generation();
}

void HUDTitleBase::DropDueRuns() {
    // Gives up the block move without touching the meshes. The quads count as behind, so the next
    // CatchUpQuads or push from index 0 stamps them with the current anchor.
    if (std::exchange(m_bRunsDue, false)) m_bQuadsBehind = true;
}
