/*
 * Turns a rich text into quads above a unit and keeps them placed, animated and recorded until
 * their time runs out. The text is parsed into the shared HUDTextParse instance, and Measure,
 * PlaceInRows and EmitUnits then work on its units in that order, so no other parse may come
 * between them. Per frame, UpdateLogic moves and animates the bubbles, fills their meshes and
 * strips expired ones of their quads. TryRenderTalk then removes the expired bubbles and records
 * the rest. Changes raise m_bMeshDirty, and TryRenderTalk clears it.
 */
#include "hud/render/HUDTalk.h"

#include <algorithm>

#include "hud/atlas/CAtlasMng.h"
#include "hud/atlas/UISpriteGif.h"
#include "hud/text/HUDTextParse.h"
#include "hud/text/UIFont.h"
#include "platform/async/Time.h"
#include "platform/base/MainThread.h"

using namespace Platform;

RunLocal<std::unique_ptr<HUDTalk::HUDTalkRender>> HUDTalk::HUDTalkRender::s_HUDTalkRenderIns;

namespace {

constexpr int kBackgroundQuads = 9;
// Compared with a squared distance, so it stands for a move of 0.001 world units.
constexpr float kMoveThreshold = 1e-6f;

}  // namespace

void HUDTalk::Measure(UIFont& font, int fontHeight) {
    HUDTextParse& parser = HUDTextParse::Instance();
    GlyphInfo glyph;
    // Minus one means not measured yet. A space takes the width of the letter o, looked up once
    // per call, or 0 if the font has no such glyph.
    int spaceWidth = -1;
    for (int i = 0; i < parser.m_SpriteCount; ++i) {
        HUDCharInfo& unit = parser.m_Sprites[i];
        int width = 0, height = 0;
        if (unit.bChar) {
            if (unit.ch == u' ') {
                if (spaceWidth < 0) {
                    font.PrepareQueryText(std::u16string_view(u"o"));
                    spaceWidth = font.GetCharacterInfo(u'o', glyph) ? HUDVertex::GetCharWidth(glyph) : 0;
                }
                width = spaceWidth;
                height = fontHeight;
            } else if (font.GetCharacterInfo(unit.ch, glyph)) {
                width = HUDVertex::GetCharWidth(glyph);
                height = glyph.glyphHeight();
            }
        } else if (unit.CharType == UIFontUnitType::UnitType_Gif) {
            UISpriteGifManager& gifs = UISpriteGifManager::Instance();
            width = gifs.GetSpriteGifWidth(unit.SpriteID);
            height = gifs.GetSpriteGifHeight(unit.SpriteID);
        } else if (unit.CharType == UIFontUnitType::UnitType_Icon) {
            CAtlasMng* mng = CAtlasMng::instance_ptr();
            const UISpriteInfo* sprite = mng ? mng->GetSafeSpriteByID(unit.SpriteID) : nullptr;
            width = sprite ? HudDetail::RoundHalfUp(sprite->outer.width) : 0;
            height = sprite ? HudDetail::RoundHalfUp(sprite->outer.height) : 0;
        } else if (unit.CharType == UIFontUnitType::UnitType_Space) {
            // Skips the store below, so a space unit keeps the width it already carries.
            continue;
        }
        // A missing glyph or sprite, or a unit of another kind such as a line break, is stored as
        // 0 by 0.
        unit.SpriteWidth = static_cast<std::int16_t>(width);
        unit.SpriteHeight = static_cast<std::int16_t>(height);
    }
}

Vector2 HUDTalk::PlaceInRows(int width, int fontHeight, const HudTitleAttribute& style) {
    HUDTextParse& parser = HUDTextParse::Instance();
    // The row table grows with the text, so that no row of a long text goes without its height.
    const auto storeRow = [&parser](int row, int height) {
        if (row >= std::ssize(parser.LineHeight)) parser.LineHeight.resize(row + 1);
        parser.LineHeight[row] = static_cast<std::int16_t>(height);
    };
    // The first pass stacks rows downwards from the top, since row heights are known only once a
    // row is complete. The second pass turns the result into heights above the bottom edge.
    int x = 0, rowTop = 0, rowHeight = fontHeight, row = 0, contentWidth = 0;
    for (int i = 0; i < parser.m_SpriteCount; ++i) {
        HUDCharInfo& unit = parser.m_Sprites[i];
        // The gap after a unit need not fit: at a width of 100, a unit of 10 stays in the row at x
        // 90 and wraps at x 91.
        if (x + unit.SpriteWidth > width || unit.CharType == UIFontUnitType::UnitType_Enter) {
            storeRow(row, rowHeight);
            rowTop += rowHeight + style.LineGap;
            x = 0;
            rowHeight = fontHeight;
            ++row;
        }
        unit.nX = x;
        unit.nY = rowTop;
        unit.nLine = row;
        x += style.CharGap + unit.SpriteWidth;
        // A row starts at the font height and only grows, so a tall icon raises its own row and no
        // other.
        rowHeight = std::max<int>(rowHeight, unit.SpriteHeight);
        // x already includes the gap after the unit, so two units of 10 with a gap of 1 give a
        // content width of 22.
        contentWidth = std::max(contentWidth, x);
    }
    // No break closes the last row, so it is stored here. An empty text still gets one row of the
    // font height.
    storeRow(row, rowHeight);
    const int contentHeight = rowTop + rowHeight;
    for (int i = 0; i < parser.m_SpriteCount; ++i) {
        HUDCharInfo& unit = parser.m_Sprites[i];
        unit.LineH = parser.LineHeight[unit.nLine];
        // With two rows of 20 and a gap of 2, the content is 42 high: the first row moves from 0
        // to 42 - 0 - 20 = 22, the second from 22 to 0.
        unit.nY = contentHeight - unit.nY - unit.LineH;
    }
    return {static_cast<float>(contentWidth), static_cast<float>(contentHeight)};
}

void HUDTalk::EmitUnits(UIFont& font, const HudTitleAttribute& style) {
    const HUDTextParse& parser = HUDTextParse::Instance();
    GlyphInfo glyph;
    for (int i = 0; i < parser.m_SpriteCount; ++i) {
        const HUDCharInfo& unit = parser.m_Sprites[i];
        const auto x = static_cast<float>(unit.nX), y = static_cast<float>(unit.nY);
        if (unit.bChar) {
            if (font.GetCharacterInfo(unit.ch, glyph))
                PushStyledChar(glyph, unit.ch, x, y, style, unit.bCustomColor ? &unit.CustomColor : nullptr);
        } else if (unit.CharType == UIFontUnitType::UnitType_Gif) {
            // The quad takes ownership of the animation, while m_HyperlinkNode holds plain
            // pointers for UpdateGif. That list must therefore be cleared whenever the quads are
            // released.
            auto gif = std::make_unique<HUDGif>();
            gif->InitGif(unit.SpriteID);
            HUDVertex* quad = PushSprite(gif->GetSpriteID(), unit.SpriteWidth, unit.SpriteHeight, x, y);
            quad->hudGif = std::move(gif);
            m_HyperlinkNode.Add(quad);
            m_bHaveHyperlink = true;
        } else if (unit.CharType == UIFontUnitType::UnitType_Icon) {
            PushSprite(unit.SpriteID, unit.SpriteWidth, unit.SpriteHeight, x, y);
        }
    }
}

void HUDTalk::ShowTalk(const std::string& text, int nColorIndex) {
    const HudSetting& settings = HudSetting::Instance();
    const std::vector<HudTitleAttribute>& styles = *settings.TalkTitle;
    // The index is clamped into the table: with three styles, -1 takes the first and 7 the last.
    // An empty table gives the default attributes.
    const HudTitleAttribute style =
        styles.empty() ? HudTitleAttribute()
                       : styles[std::clamp<std::size_t>(std::max(nColorIndex, 0), 0, styles.size() - 1)];
    const int width = settings.m_nTalkWidth;
    UIFont* font = GetHUDTitleFont();
    // Nothing has been pushed yet, so a bubble without a font simply has no quads. The registry
    // lists it all the same until it expires.
    if (!font) return;

    HUDTextParse& parser = HUDTextParse::Instance();
    parser.ParseText(HudDetail::BoundText(text, kMaxText, "talk bubble", m_tf.get()));
    // The glyphs are requested before Measure and EmitUnits look them up.
    font->PrepareQueryText(std::u16string_view(parser.m_szText));
    const int fontHeight = font->GetFontHeight();
    // The parser is shared and its text is replaced by the next parse; RebuildCharUV needs this
    // copy to request the same glyphs again.
    m_szTalk = parser.m_szText;
    m_HyperlinkNode.Clear();
    m_bHaveHyperlink = false;

    // The background goes in first, so that it holds indices 0 to 8, which the code below relies
    // on; m_aSprite must be empty on entry. The height of 100 is provisional, because the real
    // size follows from the layout.
    for (int i = 0; i < kBackgroundQuads; ++i) {
        HUDVertex* v = PushSprite(settings.m_nTalkBk, width, 100, 0, 0);
        v->Scale = 1;
    }
    Measure(*font, fontHeight);
    const Vector2 content = PlaceInRows(width, fontHeight, style);
    EmitUnits(*font, style);

    const int contentWidth = HudDetail::ToPixels(content.x);
    const int bw = settings.TalkBorderWidth, bh = settings.TalkBorderHeight;
    // Content of 120 by 40 with borders of 10 and 8 gives a background of 140 by 56.
    const int backWidth = contentWidth + 2 * bw, backHeight = HudDetail::ToPixels(content.y) + 2 * bh;
    for (int i = 0; i < kBackgroundQuads; ++i) {
        m_aSprite[i]->width = static_cast<std::int16_t>(backWidth);
        m_aSprite[i]->height = static_cast<std::int16_t>(backHeight);
    }
    SlicedFill(settings.m_nTalkBk, backWidth, backHeight, 0, 1);
    // Half the content width in whole pixels, so that glyphs stay on the pixel grid.
    const int halfWidth = contentWidth / 2;
    // For that example the background starts at x -70 and the text at -60, so the text begins one
    // border inside the background and both are centred on the anchor.
    Offset(0, kBackgroundQuads, static_cast<float>(-bw - halfWidth),
           static_cast<float>(settings.m_nTalkBkOffsetY - bh));
    Offset(kBackgroundQuads, m_aSprite.size, static_cast<float>(-halfWidth), 0);
    PushToMeshes(m_MeshRender);
}

void HUDTalk::CheckPos(bool bCameraDirty, Vector3 vCameraPos) {
    const Transform* unit = m_tf.get();
    if (!unit) {
        // UpdateLogic tests the end time after this call, so a bubble whose unit is gone can
        // expire in the same update.
        m_fEndTime = 0;
        return;
    }
    const Vector3 anchor = unit->position() + Vector3(0, m_fOffsetY, 0);
    // A refused position leaves the bubble at its last accepted place.
    if (!HudDetail::Accepts(HudDetail::Unfinite::TalkUnit, {anchor.x, anchor.y, anchor.z})) return;
    // Measured from the last accepted anchor, not from the previous frame, so a slow drift adds up
    // until it passes the threshold.
    const Vector3 step = anchor - m_vPos;
    if (!bCameraDirty && glm::dot(step, step) < kMoveThreshold) return;
    // CaleCameraScale reads m_vPos, and OnChangeScreenPos copies position, scale and screen point
    // into the quads, so the order matters. Without a camera the old screen point stays.
    m_vPos = anchor;
    CaleCameraScale(vCameraPos);
    if (const Ref<Camera> camera = HUDMesh::GetHUDMainCamera())
        m_vScreenPos = HudDetail::ScreenPointOf(*camera, anchor);
    OnChangeScreenPos();
}

void HUDTalk::UpdateGif(bool& bMeshDirty, float deltaTime) {
    for (HUDVertex* quad : m_HyperlinkNode) {
        if (!quad->hudGif || !quad->hudGif->Update(deltaTime)) continue;
        const int spriteId = quad->hudGif->GetSpriteID();
        if (spriteId == quad->SpriteID) continue;
        bMeshDirty = true;
        // The next frame's sprite may belong to another atlas and so to another mesh. The quad
        // leaves its old mesh before its sprite changes, and the new mesh is chosen from the
        // AtlasID found after InitSprite.
        TakeOutOfMesh(quad);
        quad->SpriteID = spriteId;
        // The size from the layout is kept, so a new frame does not shift the text around it.
        quad->InitSprite(quad->width, quad->height);
        quad->Scale = m_fScale;
        quad->hudMesh = quad->AtlasID == 0 ? m_MeshRender.FontMesh() : m_MeshRender.QueryMesh(quad->AtlasID);
        quad->hudMesh->PushHUDVertex(quad);
    }
}

void HUDTalk::RebuildCharUV(UIFont* font) {
    if (!font) return;
    font->PrepareQueryText(std::u16string_view(m_szTalk));
    GlyphInfo glyph;
    for (int i = m_aSprite.size - 1; i >= 0; --i) {
        HUDVertex* v = m_aSprite[i];
        // Atlas 0 marks glyph quads; sprites do not depend on the font and are passed over. A
        // glyph the new font lacks keeps its old coordinates.
        if (v->AtlasID != 0 || !font->GetCharacterInfo(v->ch, glyph)) continue;
        v->RebuildCharUV(glyph);
        if (v->hudMesh) v->hudMesh->VertexDirty();
    }
    m_MeshRender.OnChangeFont(font);
}

void HUDTalk::ReleaseTalk() {
    // Must precede the release of the meshes, because it still reaches through each quad's mesh
    // pointer to take the quad out.
    ClearSprite();
    m_MeshRender.Release();
    m_HyperlinkNode.Clear();
    m_bHaveHyperlink = false;
}

// ---------------------------------------------------------------------------------------------------------------
// The registry

HUDTalk::HUDTalkRender& HUDTalk::HUDTalkRender::Instance() {
    if (!*s_HUDTalkRenderIns) *s_HUDTalkRenderIns = std::make_unique<HUDTalkRender>();
    return **s_HUDTalkRenderIns;
}

void HUDTalk::HUDTalkRender::ShowTalk(const Ref<Transform>& tf, const std::string& text, float fOffsetY,
                                      float fShowTime, int nColorIndex) {
    if (!Platform::CalledOnMainThread("HUDTalkRender::ShowTalk")) return;
    if (!tf) return;
    // The old bubble only loses its quads and its time here; it stays in the list beside the new
    // one until TryRenderTalk removes it.
    EraseTalk(tf);
    const HudSetting& settings = HudSetting::Instance();
    if (!HudDetail::Accepts(HudDetail::Unfinite::TalkOffset, {fOffsetY})) fOffsetY = 0;
    fShowTime = HudDetail::TimeOrZero(HudDetail::Unfinite::TalkShowTime, fShowTime);
    // 0.5 takes the settings' time, while exactly 1 is kept.
    const float showTime = fShowTime < 1 ? settings.m_fTalkShowTime : fShowTime;
    const float now = HudDetail::EngineTime();

    auto talk = std::make_unique<HUDTalk>();
    talk->m_tf = tf.get();
    talk->m_fOffsetY = settings.m_fTalkOffsetY + fOffsetY;
    // Position, screen point and scale are set before the text is laid out, because each new quad
    // copies them. CheckPos would not correct them later for a unit and camera that stand still.
    talk->m_vPos = tf->position() + Vector3(0, talk->m_fOffsetY, 0);
    if (!HudDetail::Accepts(HudDetail::Unfinite::TalkUnit, {talk->m_vPos.x, talk->m_vPos.y, talk->m_vPos.z}))
        talk->m_vPos = {};
    talk->m_fStartTime = now;
    talk->m_fEndTime = now + showTime;
    if (const Ref<Camera> camera = HUDMesh::GetHUDMainCamera()) {
        talk->m_vScreenPos = HudDetail::ScreenPointOf(*camera, talk->m_vPos);
        if (const Ref<Transform> eye = camera->transform()) talk->CaleCameraScale(eye->position());
    }
    talk->ShowTalk(text, nColorIndex);
    talk->OnChangeScreenPos();
    m_TalkList.push_back(std::move(talk));
    m_bMeshDirty = true;
}

void HUDTalk::HUDTalkRender::EraseTalk(const Ref<Transform>& tf) {
    if (!Platform::CalledOnMainThread("HUDTalkRender::EraseTalk")) return;
    bool found = false;
    for (const auto& talk : m_TalkList) {
        // A null tf matches the bubbles whose unit is already gone.
        if (talk->m_tf.get() != tf.get()) continue;
        // The quads go back at once, so the animated list may not keep pointing at them.
        talk->ClearSprite();
        talk->m_HyperlinkNode.Clear();
        talk->m_bHaveHyperlink = false;
        talk->m_fEndTime = 0;
        found = true;
    }
    if (found) m_bMeshDirty = true;
}

void HUDTalk::HUDTalkRender::HideAllTalk() {
    if (!Platform::CalledOnMainThread("HUDTalkRender::HideAllTalk")) return;
    // Only a real change of state marks the meshes dirty, so repeated calls cost no new recording.
    if (!m_bHideAllTalk) m_bMeshDirty = true;
    m_bHideAllTalk = true;
}

void HUDTalk::HUDTalkRender::ShowAllTalk() {
    if (!Platform::CalledOnMainThread("HUDTalkRender::ShowAllTalk")) return;
    if (m_bHideAllTalk) m_bMeshDirty = true;
    m_bHideAllTalk = false;
}

void HUDTalk::HUDTalkRender::OnAllFontChanged(UIFont* font) {
    for (const auto& talk : m_TalkList) talk->RebuildCharUV(font);
    if (!m_TalkList.empty()) m_bMeshDirty = true;
}

void HUDTalk::HUDTalkRender::UpdateLogic(bool bCameraDirty, Vector3 vCameraPos) {
    const float now = HudDetail::EngineTime();
    for (auto talk = m_TalkList.rbegin(); talk != m_TalkList.rend(); ++talk) {
        HUDTalk& bubble = **talk;
        bubble.CheckPos(bCameraDirty, vCameraPos);
        // Runs after CheckPos, so that a replaced frame gets the scale of this update.
        if (bubble.m_bHaveHyperlink) bubble.UpdateGif(m_bMeshDirty, Time::deltaTime());
        // After the animations, so that a frame that moved to another atlas has its mesh built before the draw.
        bubble.FillMesh();
        if (bubble.m_fEndTime < now) {
            // A bubble already stripped has no quads, so it does not raise the flag again on each
            // update until it is removed.
            if (bubble.m_aSprite.size > 0) m_bMeshDirty = true;
            bubble.ClearSprite();
            bubble.m_HyperlinkNode.Clear();
            bubble.m_bHaveHyperlink = false;
        }
    }
}

bool HUDTalk::HUDTalkRender::TryRenderTalk(CommandBuffer& cmdBuffer) {
    m_bMeshDirty = false;
    // Returns before the removal below, so expired bubbles also stay in the list while the talk is
    // hidden.
    if (m_bHideAllTalk) return false;
    const float now = HudDetail::EngineTime();
    // Runs from the back, so that erasing an element does not shift the ones still to be visited.
    for (auto i = std::ssize(m_TalkList) - 1; i >= 0; --i) {
        if (m_TalkList[i]->m_fEndTime >= now) continue;
        m_TalkList[i]->ReleaseTalk();
        m_TalkList.erase(m_TalkList.begin() + i);
    }
    // The buffer may already hold commands from the caller, so growth is measured against its size
    // on entry.
    const std::size_t before = cmdBuffer.commands().size();
    for (const auto& talk : m_TalkList) talk->Render(cmdBuffer);
    return cmdBuffer.commands().size() > before;
}
