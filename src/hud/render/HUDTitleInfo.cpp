/*
 * Builds the titles over units' heads from quads and keeps them placed, sorted and recorded for
 * drawing. Between BeginTitle and EndTitle the push methods append quads and a line that starts at
 * x = 0; Align then sets the row's lines around its centred one. The renderer owns the titles by
 * id, while its two batchers hold plain pointers, so a title must leave its batcher before it is
 * deleted. Once a frame titles follow their units, the batchers sort and fill their meshes, and
 * the command buffer is recorded again when something changed.
 */
#include "hud/render/HUDTitleInfo.h"

#include <fmt/core.h>

#include "core/UpdateManager.h"
#include "hud/atlas/CAtlasMng.h"
#include "hud/render/HUDNumberRender.h"
#include "hud/render/HUDTalk.h"
#include "hud/text/HUDTextParse.h"
#include "hud/text/UIFont.h"
#include "platform/async/Time.h"
#include "platform/base/Console.h"
#include "platform/base/MainThread.h"
#include "platform/device/Device.h"
#include "platform/graphics/Font.h"

using namespace Platform;

namespace {

constexpr float kMoveThreshold = 1e-5f;
constexpr float kCameraThreshold = 1e-6f;

HudSetting& Settings() {
    return HudSetting::Instance();
}

// The outer size is cut to whole pixels, so 31.8 becomes 31. Without an atlas manager or a sprite
// record it is 0 x 0, and the callers go on with an empty quad.
Vector2 SpriteSize(int nSpriteID) {
    CAtlasMng* mng = CAtlasMng::instance_ptr();
    const UISpriteInfo* sprite = mng ? mng->GetSafeSpriteByID(nSpriteID) : nullptr;
    if (!sprite) return {0, 0};
    return {std::trunc(sprite->outer.width), std::trunc(sprite->outer.height)};
}

/// LockMaxHeight raises a row lower than itself, when it is set.
float RowHeight(float height, const HudTitleAttribute& style) {
    const auto lock = static_cast<float>(style.LockMaxHeight);
    // With a lock of 24, a height of 20 becomes 24 and one of 30 stays 30; with a lock of 0 the
    // height passes unchanged.
    return height < lock && style.LockMaxHeight >= 1 ? lock : height;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------------
// Content and layout

HUDTilteLine& HUDTitleInfo::NewLine(HUDTilteType type, int nColorIndex, int nSpriteID, int nStart) {
    // Call it after the line's quads are pushed, as m_nEnd is taken from the present quad count.
    // Width and height are left to the caller, and so is raising m_nTitleNumb, which makes the
    // line count. Line records are reused after a Clear, hence the texts are emptied here.
    HUDTilteLine& line = LineAt(m_nTitleNumb);
    line.m_nType = type;
    line.m_nColorIndex = nColorIndex;
    line.m_nSpriteID = nSpriteID;
    line.m_nStart = nStart;
    line.m_nEnd = m_aSprite.size;
    line.m_nLine = m_nLines;
    line.m_szText.clear();
    line.m_szValidText.clear();
    return line;
}

// Records are made on first use and kept when the title is cleared. The index is not checked, so
// code that adds a line asks HasRoomForALine first.
HUDTilteLine& HUDTitleInfo::LineAt(int index) {
    auto& line = m_TitleLine[index];
    if (!line) line = std::make_unique<HUDTilteLine>();
    return *line;
}

bool HUDTitleInfo::HasRoomForALine() const {
    if (m_nTitleNumb < kMaxLines) return true;
    Console::Warning(fmt::format("head title of {}: a title shows {} lines, and one more is dropped",
                                 HudDetail::UnitName(m_tf.get()), kMaxLines));
    return false;
}

// The counter has to be the last line: with two lines before it, its index is 2 and m_nTitleNumb
// is 3. A line pushed after it makes this false, and the update and hide calls then do nothing.
// UpdateMeridianNumber relies on this, because the counter's quads must be the last in m_aSprite.
bool HUDTitleInfo::HasCounter() const {
    // Line 0 is never the counter, as a counter follows at least one line; 0 therefore means none.
    return m_nMeridianIndex != 0 && m_nTitleNumb == m_nMeridianIndex + 1 && m_TitleLine[m_nMeridianIndex] &&
           m_TitleLine[m_nMeridianIndex]->m_nType == HUDTilteType::HeadIcon;
}

// Starts a row by forgetting the size of the one before. The first line of the row needs no mark
// here, since Align has already moved m_nStartLineIndex behind the finished row.
void HUDTitleInfo::BeginTitle() {
    if (!Platform::CalledOnMainThread("HUDTitleInfo::BeginTitle")) return;
    m_fCurLineHeight = 0;
    m_fCurLineWidth = 0;
}

void HUDTitleInfo::PushTitle(const std::string& szText, HUDTilteType titleType, int nColorIndex) {
    if (!Platform::CalledOnMainThread("HUDTitleInfo::PushTitle")) return;
    if (!HasRoomForALine()) return;
    const std::string_view text = HudDetail::BoundText(szText, kMaxLineText, "head title", m_tf.get());
    UIFont* font = GetHUDTitleFont();
    const HudTitleAttribute& style = Settings().TitleStyle(titleType, nColorIndex);
    HUDTextParse& parser = HUDTextParse::Instance();
    parser.ParseText(text);
    // The whole text is announced to the font before the first glyph is read, as RebuildCharUV
    // does again for the stored text.
    if (font) font->PrepareQueryText(std::u16string_view(parser.m_szText));

    // The row is at least as high as the font, even for a short or empty text. Without a font it
    // starts at 0 and characters are skipped, while icons in the text are still placed.
    float h = font ? static_cast<float>(font->GetFontHeight()) : 0;
    const int first = m_aSprite.size;
    float x = 0;
    GlyphInfo glyph;
    for (int i = 0; i < parser.m_SpriteCount; ++i) {
        const HUDCharInfo& unit = parser.m_Sprites[i];
        if (unit.bChar) {
            // A character that the font does not have leaves no quad and takes no width.
            if (!font || !font->GetCharacterInfo(unit.ch, glyph)) continue;
            // Centred on the nominal height in whole pixels, the half rounded towards zero.
            const int centring = (glyph.glyphHeight() - style.Height) / 2;
            // A glyph 27 high in a style of height 20 moves by 3, one 17 high by -1.
            const auto y = static_cast<float>(style.FontOffsetY + centring);
            const HUDVertex* quad =
                PushStyledChar(glyph, unit.ch, x, y, style, unit.bCustomColor ? &unit.CustomColor : nullptr);
            x += static_cast<float>(style.CharGap + quad->width);
        } else if (unit.CharType == UIFontUnitType::UnitType_Icon) {
            const HUDVertex* quad = PushSprite(unit.SpriteID, unit.SpriteWidth, unit.SpriteHeight, x,
                                               static_cast<float>(style.SpriteOffsetY));
            // An icon can raise the row but not lower it: with a font height of 20, an icon of 32
            // and a reduction of 4 give 28.
            h = std::max(h, static_cast<float>(quad->height - style.SpriteReduceHeight));
            x += static_cast<float>(style.CharGap + quad->width);
        }
    }

    HUDTilteLine& line = NewLine(titleType, nColorIndex, 0, first);
    // Two texts are kept for two uses: the bounded source text, which RebuildForEditor parses
    // again, and the parsed characters alone, for which RebuildCharUV asks the font.
    line.m_szText = text;
    line.m_szValidText = ToUtf8(std::u16string_view(parser.m_szText));
    // Each unit added a gap after itself, so the last one is taken off: three quads of width 10
    // with a gap of 2 reach x = 36, and the line is 34 wide.
    line.m_fWidth = x - static_cast<float>(style.CharGap);
    line.m_nHeight = HudDetail::ToPixels(h);
    // The centred line alone sets the row's width, because Align puts left and right lines at its
    // sides.
    if (style.AlignType == HUDAlignType::align_center) m_fCurLineWidth = line.m_fWidth;
    m_fCurLineHeight = std::max(m_fCurLineHeight, RowHeight(h, style));
    ++m_nTitleNumb;
}

void HUDTitleInfo::PushIcon(HUDTilteType titleType, int nSpriteID) {
    if (!Platform::CalledOnMainThread("HUDTitleInfo::PushIcon")) return;
    if (!HasRoomForALine()) return;
    const HudTitleAttribute& style = Settings().TitleStyle(titleType, 0);
    const Vector2 size = SpriteSize(nSpriteID);
    const int first = m_aSprite.size;
    const int width = HudDetail::ToPixels(size.x), height = HudDetail::ToPixels(size.y);
    PushSprite(nSpriteID, width, height, 0.0f, static_cast<float>(style.SpriteOffsetY));

    HUDTilteLine& line = NewLine(titleType, 0, nSpriteID, first);
    line.m_fWidth = size.x;
    line.m_nHeight = HudDetail::ToPixels(size.y);
    if (style.AlignType == HUDAlignType::align_center) m_fCurLineWidth = size.x;
    m_fCurLineHeight =
        std::max(m_fCurLineHeight, RowHeight(size.y + static_cast<float>(style.SpriteReduceHeight), style));
    ++m_nTitleNumb;
}

// Appends one background quad and then the nine quads of the fill. SetBloodPos depends on this
// order, as it finds the fill one quad after the line's start. The bar's size replaces the row's
// height and width instead of being compared with them.
void HUDTitleInfo::PushBlood(HUDBloodType nType, float fBloodPos) {
    if (!Platform::CalledOnMainThread("HUDTitleInfo::PushBlood")) return;
    if (!HasRoomForALine()) return;
    const HudSetting& settings = Settings();
    switch (nType) {
        case HUDBloodType::Blood_Red: m_nBloodSpriteID = settings.m_nBloodRed; break;
        case HUDBloodType::Blood_Green: m_nBloodSpriteID = settings.m_nBloodGreen; break;
        case HUDBloodType::Blood_Blue: m_nBloodSpriteID = settings.m_nBloodBlue; break;
        default: m_nBloodSpriteID = 0; break;
    }
    const int first = m_aSprite.size;
    // The background is centred on the fill: a fill 100 wide on a background of 104 puts the
    // background at x = -2.
    PushSprite(settings.m_nBloodBk, settings.m_nBloodBkWidth, settings.m_nBloodBkHeight,
               static_cast<float>(settings.m_nBloodWidth - settings.m_nBloodBkWidth) * 0.5f, 0);
    PushSliceTitle(m_nBloodSpriteID, settings.m_nBloodWidth, settings.m_nBloodHeight, 0, 0, fBloodPos);

    HUDTilteLine& line = NewLine(HUDTilteType::Blood, 0, 0, first);
    line.m_fWidth = static_cast<float>(settings.m_nBloodWidth);
    line.m_nHeight = settings.m_nBloodHeight;
    // Taken before m_nTitleNumb is raised, so it is the bar's own line. With several bars,
    // SetBloodPos moves the one pushed last.
    m_nBloodIndex = m_nTitleNumb;
    m_nBloodType = nType;
    m_fCurLineHeight = static_cast<float>(settings.m_nBloodHeight);
    m_fCurLineWidth = static_cast<float>(settings.m_nBloodWidth);
    ++m_nTitleNumb;
}

// The nine quads must lie next to each other in m_aSprite, because SlicedFill finds them by the
// index of the first. They get place, scale and atlas here, and SlicedFill shapes the cells.
void HUDTitleInfo::PushSliceTitle(int nSpriteID, int nWidth, int nHeight, float fx, float fy, float fBloodPos) {
    CAtlasMng* mng = CAtlasMng::instance_ptr();
    const UISpriteInfo* sprite = mng ? mng->GetSafeSpriteByID(nSpriteID) : nullptr;
    const int first = m_aSprite.size;
    for (int i = 0; i < 9; ++i) {
        HUDVertex* v = HUDVertex::QueryVertex();
        v->WorldPos = m_vPos;
        v->ScreenPos = m_vScreenPos;
        v->SpriteID = nSpriteID;
        v->AtlasID = sprite ? sprite->m_nAtlasID : 0;
        v->ch = 0;
        v->Offset = {fx, fy};
        v->Move = {0, 0};
        v->width = static_cast<std::int16_t>(nWidth);
        v->height = static_cast<std::int16_t>(nHeight);
        v->Scale = m_fScale;
        // Without a sprite record the cells stay empty.
        v->vecLU = v->vecRU = v->vecRD = v->vecLD = {0, 0};
        m_aSprite.Add(v);
    }
    SlicedFill(nSpriteID, nWidth, nHeight, first, fBloodPos);
}

// Lines take m_nLine from m_nLines when pushed, and the count rises here, so the lines of one row
// share a number. RebuildForEditor uses that to find the rows again.
void HUDTitleInfo::EndTitle() {
    if (!Platform::CalledOnMainThread("HUDTitleInfo::EndTitle")) return;
    ++m_nLines;
    Align();
}

// Places the lines from m_nStartLineIndex on as one row and moves the start of the next row past
// it. Quads are shifted from where they stand, so a line must go through here once per layout;
// UpdateMeridianNumber therefore resets its quads' offsets before the counter is aligned again.
void HUDTitleInfo::Align() {
    // Quads are set at the middle of the row. With rows of 24 and 20 and a line gap of 4, the
    // first lies at y = 12, the next row starts at 28, and its middle is at 38.
    const float y = m_fLineOffsetY + m_fCurLineHeight * 0.5f;
    int gap = 0;
    for (int i = m_nStartLineIndex; i < m_nTitleNumb; ++i) {
        const HUDTilteLine& line = LineAt(i);
        const HudTitleAttribute& style = Settings().TitleStyle(line.m_nType, line.m_nColorIndex);
        const auto charGap = static_cast<float>(style.CharGap);
        float x = -line.m_fWidth * 0.5f;
        if (style.AlignType == HUDAlignType::align_left) x = -m_fCurLineWidth * 0.5f - line.m_fWidth - charGap;
        if (style.AlignType == HUDAlignType::align_right) x = m_fCurLineWidth * 0.5f + charGap;
        OffsetXY(line.m_nStart, line.m_nEnd, x, y);
        gap = std::max(gap, style.LineGap);
    }
    m_fLineOffsetY += m_fCurLineHeight + static_cast<float>(gap);
    m_nStartLineIndex = m_nTitleNumb;
}

void HUDTitleInfo::SetBloodPos(float fBloodPos) {
    if (!Platform::CalledOnMainThread("HUDTitleInfo::SetBloodPos")) return;
    // Index 0 can mean that there is no bar, so the line's type decides. The count is checked as
    // well, because line records outlive a Clear and an old one may still say Blood.
    if (m_nBloodIndex >= m_nTitleNumb || !m_TitleLine[m_nBloodIndex] ||
        m_TitleLine[m_nBloodIndex]->m_nType != HUDTilteType::Blood)
        return;
    const HudSetting& settings = Settings();
    SlicedFill(m_nBloodSpriteID, settings.m_nBloodWidth, settings.m_nBloodHeight,
               m_TitleLine[m_nBloodIndex]->m_nStart + 1, fBloodPos);
}

// ---------------------------------------------------------------------------------------------------------------
// The counter row

void HUDTitleInfo::PushMeridianNumber(int value) {
    if (!Platform::CalledOnMainThread("HUDTitleInfo::PushMeridianNumber")) return;
    if (m_nTitleNumb == 0) return;
    if (!HasCounter()) {
        if (!HasRoomForALine()) return;
        HUDTilteLine& line = NewLine(HUDTilteType::HeadIcon, 0, 0, m_aSprite.size);
        line.m_fWidth = 0;
        line.m_nHeight = 0;
        m_nMeridianIndex = m_nTitleNumb;
        ++m_nTitleNumb;
    }
    UpdateMeridianNumber(value);
    m_nStartLineIndex = m_nMeridianIndex;
}

// Rewrites the digit quads in place, adds quads for more digits and releases those left over. From
// 9 to 10 the first quad is reused and a second added; from 100 to 99 the third goes back to the
// pool. The offsets are those of an unplaced line afterwards, so Align has to follow.
void HUDTitleInfo::UpdateMeridianNumber(int value) {
    if (!Platform::CalledOnMainThread("HUDTitleInfo::UpdateMeridianNumber")) return;
    if (!HasCounter()) return;
    // A negative value shows as 0. It also keeps a minus sign out of the digit string, which would
    // index MeridianPic below its start.
    const int v = std::max(value, 0);
    m_nMeridianNumb = v;
    const HudTitleAttribute& style = Settings().TitleStyle(HUDTilteType::HeadIcon, 0);
    HUDTilteLine& line = LineAt(m_nMeridianIndex);
    CAtlasMng* mng = CAtlasMng::instance_ptr();

    const std::string digits = std::to_string(v);
    float x = 0;
    int maxH = 0;
    int next = line.m_nStart;
    for (const char digit : digits) {
        const int spriteId = Settings().MeridianPic[digit - '0'];
        const Vector2 size = SpriteSize(spriteId);
        const int atlasId = mng ? mng->GetAtlasIDBySpriteID(spriteId) : 0;
        HUDVertex* quad = nullptr;
        if (next < line.m_nEnd) {
            quad = m_aSprite[next];
            // A quad stays in its mesh while the atlas is the same. When the new digit lies in
            // another atlas, the quad leaves the old mesh here and is put into the right one
            // below.
            if (quad->hudMesh && quad->AtlasID != atlasId) TakeOutOfMesh(quad);
        } else {
            quad = PushSprite(spriteId, 0, 0, 0, 0);
        }
        quad->SpriteID = spriteId;
        quad->Offset = {x, static_cast<float>(style.SpriteOffsetY)};
        quad->InitSprite(HudDetail::ToPixels(size.x), HudDetail::ToPixels(size.y));
        quad->Scale = m_fScale;
        if (quad->hudMesh) {
            // A quad already in a mesh has changed its content, so the mesh must be told to write
            // it again.
            quad->hudMesh->VertexDirty();
        } else if (m_bInitHUDMesh && m_pBatcher) {
            // A quad is pushed straight into a mesh only while the title's others are there.
            // Otherwise it waits for InitTitleHUDMesh, which pushes them together.
            HUDRender& meshes = m_pBatcher->m_MeshRender;
            quad->hudMesh = quad->AtlasID == 0 ? meshes.FontMesh() : meshes.QueryMesh(quad->AtlasID);
            quad->hudMesh->PushHUDVertex(quad);
        }
        x += static_cast<float>(style.CharGap) + size.x;
        maxH = std::max(maxH, HudDetail::ToPixels(size.y));
        ++next;
    }
    // Goes from the back, so that RemoveAt does not shift a quad still to be visited. A counter
    // that had quads 5 to 7 and now needs two has next = 7, and quad 7 alone is removed. When the
    // number grew, the loop does not run. Each quad leaves its mesh before it returns to the pool.
    for (int i = std::max(line.m_nEnd, next) - 1; i >= next; --i) {
        HUDVertex* quad = m_aSprite[i];
        TakeOutOfMesh(quad);
        m_aSprite.RemoveAt(i);
        HUDVertex::ReleaseVertex(quad);
    }
    line.m_nEnd = next;
    line.m_nHeight = maxH;
    line.m_fWidth = x - static_cast<float>(style.CharGap);
    m_fCurLineHeight = static_cast<float>(maxH + style.SpriteReduceHeight);
    m_fCurLineWidth = line.m_fWidth;
}

// Shows the counter as a row of its own under the finished rows, or changes its value. Needs at
// least one line before it.
void HUDTitleInfo::ShowMeridianNumber(int value) {
    if (!Platform::CalledOnMainThread("HUDTitleInfo::ShowMeridianNumber")) return;
    // Align moves the row offset down past the counter. It is put back at the end, so that the
    // next change of the number is laid out at the same height instead of one row lower.
    const float y0 = m_fLineOffsetY;
    if (HasCounter()) {
        // The clamped value is compared, so -5 while 0 is shown changes nothing. Returning here
        // leaves the placed quads alone.
        if (std::max(value, 0) == m_nMeridianNumb) return;
        UpdateMeridianNumber(value);
        m_nStartLineIndex = m_nMeridianIndex;
    } else {
        // A title without a line to follow, or without room for one more, gets no counter and keeps its layout.
        if (m_nTitleNumb == 0 || !HasRoomForALine()) return;
        m_fCurLineHeight = 0;
        m_fCurLineWidth = 0;
        PushMeridianNumber(value);
        // The counter takes a row number, which HideMeridianNumber gives back.
        ++m_nLines;
    }
    Align();
    m_fLineOffsetY = y0;
}

// Undoes ShowMeridianNumber: releases the digit quads, then gives back the line and its row
// number. The row offset needs no change, as showing the counter left it where it was.
void HUDTitleInfo::HideMeridianNumber() {
    if (!Platform::CalledOnMainThread("HUDTitleInfo::HideMeridianNumber")) return;
    if (!HasCounter()) return;
    const HUDTilteLine& line = LineAt(m_nMeridianIndex);
    for (int i = std::min(line.m_nEnd, m_aSprite.size) - 1; i >= line.m_nStart; --i) {
        HUDVertex* quad = m_aSprite[i];
        TakeOutOfMesh(quad);
        m_aSprite.RemoveAt(i);
        HUDVertex::ReleaseVertex(quad);
    }
    --m_nTitleNumb;
    --m_nLines;
    m_nMeridianIndex = 0;
    // The next row starts where the counter stood, and is laid out from its first line.
    m_nStartLineIndex = m_nTitleNumb;
}

// ---------------------------------------------------------------------------------------------------------------
// State

void HUDTitleInfo::ShowTitle(bool bShow) {
    if (!Platform::CalledOnMainThread("HUDTitleInfo::ShowTitle")) return;
    if (m_bNeedHide == !bShow) return;
    m_bNeedHide = !bShow;
    // Hiding takes the quads out of the meshes at once but keeps them. Showing merely clears the
    // flag, and the batcher pushes the quads in its next UpdateLogic.
    if (m_bNeedHide && m_bInitHUDMesh) EraseSpriteFromMesh();
}

void HUDTitleInfo::SetOffsetY(float fOffsetY) {
    if (!Platform::CalledOnMainThread("HUDTitleInfo::SetOffsetY")) return;
    if (!HudDetail::Accepts(HudDetail::Unfinite::TitleOffset, {fOffsetY})) fOffsetY = 0;
    // Compared with the old offset before it is overwritten. The dirty mark makes the next
    // ApplyMove place the title even if unit and camera stand still.
    if (std::abs(fOffsetY - m_fOffsetY) > 0.0001f) m_bDirty = true;
    m_fOffsetY = fOffsetY;
}

void HUDTitleInfo::ResetLines() {
    m_nTitleNumb = 0;
    m_fLineOffsetY = 0;
    m_fCurLineHeight = 0;
    m_fCurLineWidth = 0;
    m_nStartLineIndex = 0;
    m_nBloodIndex = 0;
    m_nBloodSpriteID = 0;
    m_nLines = 0;
    m_nMeridianIndex = 0;
    m_nMeridianNumb = 0;
}

// The mesh flag goes down with the quads, so that content pushed afterwards is put into the meshes
// by the batcher's next update.
void HUDTitleInfo::Clear() {
    if (!Platform::CalledOnMainThread("HUDTitleInfo::Clear")) return;
    ClearSprite();
    m_bInitHUDMesh = false;
    ResetLines();
}

void HUDTitleInfo::OnRelease() {
    Clear();
    m_tf = nullptr;
    m_bNeedHide = false;
    m_bIsMain = false;
}

// The quads stay with the title. With the flag down, the next UpdateLogic of its batcher pushes
// them again unless the title is hidden.
void HUDTitleInfo::EraseSpriteFromMesh() {
    if (!m_bInitHUDMesh) return;
    for (HUDVertex* v : m_aSprite) TakeOutOfMesh(v);
    m_bInitHUDMesh = false;
}

// Moves the title to its unit and refreshes screen point, distance and scale. The quads may be
// left behind by MoveQuads, in which case WriteDueRuns or CatchUpQuads must follow in the same
// update.
void HUDTitleInfo::ApplyMove(bool bCameraChanged, Vector3 cameraPos) {
    const Transform* unit = m_tf.get();
    if (!unit) return;
    Vector3 anchor = unit->position();
    anchor.y += unit->localScale.y * (m_fOffsetY + Settings().m_fTitleOffsetY);
    // An anchor that is refused leaves the title at its last place.
    if (!HudDetail::Accepts(HudDetail::Unfinite::TitleUnit, {anchor.x, anchor.y, anchor.z})) return;
    if (!bCameraChanged && !m_bDirty) {
        const Vector3 step = anchor - m_vPos;
        // The step is measured from the last anchor taken, so slow drift adds up until it passes
        // the threshold. A title outside the meshes goes on whatever its step.
        if (m_bInitHUDMesh && glm::dot(step, step) <= kMoveThreshold) return;
        if (m_pBatcher) m_pBatcher->m_bTitleMove = true;
        // Set only when the camera stood still and no offset change was waiting, so a camera move
        // does not count as a move of the unit. SwitchDynamieStatic picks the batcher by this
        // time.
        m_fLastMoveTime = HudDetail::EngineTime();
    }
    m_bDirty = false;
    m_vPos = anchor;
    if (const Ref<Camera> camera = HUDMesh::GetHUDMainCamera())
        m_vScreenPos = HudDetail::ScreenPointOf(*camera, anchor);
    // Titles are sorted from far to near, so a lead taken off the distance brings the main title
    // later in the order.
    m_fDistToCamera = glm::distance(anchor, cameraPos) - (m_bIsMain ? kMainTitleLead : 0);
    CaleCameraScale(cameraPos);
    if (m_pBatcher) {
        MoveQuads(m_pBatcher->m_MeshRender);
    } else {
        OnChangeScreenPos();
    }
}

// Reads the glyphs' texture places again after the font or its texture changed, without a new
// layout. The scratch record is passed in so that a batcher can use one for its titles.
void HUDTitleInfo::RebuildCharUV(GlyphInfo& scratch) {
    UIFont* font = GetHUDTitleFont();
    if (!font) return;
    for (int i = 0; i < m_nTitleNumb; ++i) {
        const HUDTilteLine& line = LineAt(i);
        if (line.m_szValidText.empty()) continue;
        font->PrepareQueryText(line.m_szValidText);
        for (int q = line.m_nStart; q < std::min(line.m_nEnd, m_aSprite.size); ++q) {
            HUDVertex* v = m_aSprite[q];
            // Atlas id 0 marks glyph quads; icons within the text have their own atlas and keep
            // their corners.
            if (v->AtlasID != 0 || !font->GetCharacterInfo(v->ch, scratch)) continue;
            v->RebuildCharUV(scratch);
            if (v->hudMesh) v->hudMesh->VertexDirty();
        }
    }
}

void HUDTitleInfo::RebuildFontUI() {
    GlyphInfo scratch;
    RebuildCharUV(scratch);
}

// Lays the title out again with the present settings from a copy of its lines. The copy comes
// first, because Clear resets the line count and the records are then overwritten by the pushes.
void HUDTitleInfo::RebuildForEditor() {
    struct Replay {
        std::string text;
        HUDTilteType type;
        int colorIndex, line, sprite;
    };
    std::vector<Replay> lines;
    for (int i = 0; i < m_nTitleNumb; ++i) {
        const HUDTilteLine& line = LineAt(i);
        lines.push_back({line.m_szText, line.m_nType, line.m_nColorIndex, line.m_nLine, line.m_nSpriteID});
    }
    const HUDBloodType bloodType = m_nBloodType;
    Clear();
    m_nBloodType = bloodType;
    // The bar is filled to the settings' test position, not to the fill that it had.
    const float fill = Settings().m_fTestBloodPos;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Replay& line = lines[i];
        // A change of row number closes the row: for lines numbered 0, 0, 1, the third ends the
        // first row and begins the next. The first row needs no BeginTitle, as Clear has zeroed
        // its size.
        if (i > 0 && line.line != lines[i - 1].line) {
            EndTitle();
            BeginTitle();
        }
        if (line.type == HUDTilteType::Blood) {
            PushBlood(bloodType, fill);
        } else if (line.sprite != 0) {
            // PushTitle and PushBlood store sprite 0, so another value here marks an icon line.
            PushIcon(line.type, line.sprite);
        } else {
            PushTitle(line.text, line.type, line.colorIndex);
        }
    }
    EndTitle();
}

// ---------------------------------------------------------------------------------------------------------------
// Batchers

void HUDTitleInfo::HUDTitleBatcher::PushTitle(HUDTitleInfo* title) {
    title->m_nBatcherIndex = m_ValidTitles.size;
    m_ValidTitles.Add(title);
    m_bNeedSort = true;
}

// Pushes the quads at once, unlike PushTitle. A title still outside the meshes would pass the step
// test in ApplyMove and get a new move time, and a resting title just put into the static batcher
// would then be sent back to the dynamic one.
void HUDTitleInfo::HUDTitleBatcher::SwitchPushTitle(HUDTitleInfo* title) {
    PushTitle(title);
    InitTitleHUDMesh(title);
}

// The stored index is tried first and the list searched from the back if it is out of date. The
// slot is set to null, not removed, so that the other titles keep their indices; the next
// UpdateLogic closes the gaps.
void HUDTitleInfo::HUDTitleBatcher::EraseTitle(HUDTitleInfo* title) {
    title->EraseSpriteFromMesh();
    int slot = title->m_nBatcherIndex;
    if (slot < 0 || slot >= m_ValidTitles.size || m_ValidTitles[slot] != title) {
        slot = m_ValidTitles.size - 1;
        while (slot >= 0 && m_ValidTitles[slot] != title) --slot;
    }
    if (slot < 0) return;
    m_ValidTitles[slot] = nullptr;
    m_bHaveNullTitle = true;
}

void HUDTitleInfo::HUDTitleBatcher::InitTitleHUDMesh(HUDTitleInfo* title) {
    if (title->m_bInitHUDMesh || title->m_bNeedHide) return;
    title->m_bInitHUDMesh = true;
    // The title's quads stay as they are until the refresh of this update, or mark their meshes dirty.
    title->PushToMeshes(m_MeshRender, 0, true);
}

// The order of steps matters: close the gaps, move the titles, sort, write the runs due, push
// titles not yet in a mesh, bring quads up to date for a refill, fill, and take the new runs.
void HUDTitleInfo::HUDTitleBatcher::UpdateLogic(bool bCameraChanged, Vector3 cameraPos) {
    // Must come first, as the loops below use the entries without a null check.
    if (m_bHaveNullTitle) {
        m_ValidTitles.ClearNullItem();
        m_bHaveNullTitle = false;
    }
    for (int i = m_ValidTitles.size - 1; i >= 0; --i) {
        HUDTitleInfo* title = m_ValidTitles[i];
        title->m_nBatcherIndex = i;
        if (title->m_tf) title->ApplyMove(bCameraChanged, cameraPos);
    }
    if (m_bTitleMove) {
        m_bTitleMove = false;
        // Counts updates in which a title moved, not titles. Without a new title, the list is
        // sorted in the eleventh such update, which spreads the cost of sorting.
        ++m_nSortVeresion;
    }
    if (m_bNeedSort || m_nSortVeresion > 10) {
        m_bNeedSort = false;
        m_nSortVeresion = 0;
        m_bTitleMove = false;
        CompareTitleByDist();
        if (m_bRebuildMesh) {
            m_bRebuildMesh = false;
            PrepareRebuild();
        }
    }
    // In the order of the quads in the meshes, which follow the titles' order since the last rebuild.
    for (HUDTitleInfo* title : m_ValidTitles) title->WriteDueRuns();
    // After PrepareRebuild this pushes the visible titles again in their sorted order, which
    // becomes the order of their quads.
    for (int i = 0; i < m_ValidTitles.size; ++i) {
        HUDTitleInfo* title = m_ValidTitles[i];
        title->m_nBatcherIndex = i;
        if (!title->m_bNeedHide && !title->m_bInitHUDMesh) InitTitleHUDMesh(title);
    }
    // A refill reads every quad of its mesh, so titles that moved only in the meshes bring their quads up first.
    if (m_MeshRender.NeedsRefill()) {
        for (HUDTitleInfo* title : m_ValidTitles) title->CatchUpQuads();
    }
    m_MeshRender.FillMesh();
    for (HUDTitleInfo* title : m_ValidTitles) title->StampPushedRuns(m_MeshRender);
}

void HUDTitleInfo::HUDTitleBatcher::CompareTitleByDist() {
    m_bNeedSort = false;
    // Far to near; a stable pass that leaves equal distances in their order.
    const bool swapped = m_ValidTitles.Sort(
        [](const HUDTitleInfo* a, const HUDTitleInfo* b) { return a->m_fDistToCamera > b->m_fDistToCamera ? -1 : 0; });
    if (!swapped) return;
    for (int i = m_ValidTitles.size - 1; i >= 0; --i) {
        HUDTitleInfo* title = m_ValidTitles[i];
        // Compares with the index from before the sort. Any change of order moves at least one
        // title to a higher index: from A, B, C to C, A, B, title A goes from 0 to 1. A sort that
        // leaves the titles in place costs no rebuild.
        if (title->m_nBatcherIndex < i) m_bRebuildMesh = true;
        title->m_nBatcherIndex = i;
    }
}

// Empties the meshes and marks the titles as outside them, so that UpdateLogic pushes them again.
// Runs still due point to slots that no longer hold the quads and must be dropped.
void HUDTitleInfo::HUDTitleBatcher::PrepareRebuild() {
    m_MeshRender.FastClearVertex();
    for (HUDTitleInfo* title : m_ValidTitles) {
        title->m_bInitHUDMesh = false;
        title->DropDueRuns();
        title->PrepareRebuildMesh();
    }
}

void HUDTitleInfo::HUDTitleBatcher::OnAllFontChanged(UIFont* font) {
    GlyphInfo scratch;
    for (HUDTitleInfo* title : m_ValidTitles) {
        // A font change can come between an EraseTitle and the next UpdateLogic, when the list
        // still has null slots.
        if (title) title->RebuildCharUV(scratch);
    }
    m_MeshRender.OnChangeFont(font);
}

// ---------------------------------------------------------------------------------------------------------------
// The renderer

RunLocal<std::unique_ptr<HUDTitleInfo::HUDTitleRender>> HUDTitleInfo::HUDTitleRender::s_HUDTitleRenderIns;

HUDTitleInfo::HUDTitleRender& HUDTitleInfo::HUDTitleRender::Instance() {
    if (!*s_HUDTitleRenderIns) *s_HUDTitleRenderIns = std::make_unique<HUDTitleRender>();
    return **s_HUDTitleRenderIns;
}

// Does not create the renderer, so it is null until Instance was called.
HUDTitleInfo::HUDTitleRender* HUDTitleInfo::HUDTitleRender::instance_ptr() {
    return s_HUDTitleRenderIns->get();
}

void HUDTitleInfo::HUDTitleRender::StartUpdates() {
    if (m_bAddUpdate) return;
    m_bAddUpdate = true;
    UpdateManager::AddLateUpdate(nullptr, 0, {this, &HUDTitleRender::UpdateLogic});
    // Loads the font before the handlers are added, so a font first taken here does not come back
    // through OnTitleFontChanged.
    GetHUDTitleFont();
    if (!m_bInitFontCallback) {
        m_bInitFontCallback = true;
        Font::textureRebuilt().Add({this, &HUDTitleRender::OnAllFontChanged});
        TitleFontChanged().Add({this, &HUDTitleRender::OnTitleFontChanged});
    }
}

// Answers the new title's id, counted from 1, or 0 when called off the main thread. A main title
// goes to the static batcher and stays there, since SwitchDynamieStatic passes it over; others
// begin in the dynamic one.
int HUDTitleInfo::HUDTitleRender::RegisterTitle(const Ref<Transform>& tf, float fOffsetY, bool bIsMain) {
    if (!Platform::CalledOnMainThread("HUDTitleRender::RegisterTitle")) return 0;
    if (bIsMain) m_tfMain = tf.get();
    auto title = std::make_unique<HUDTitleInfo>();
    title->m_tf = tf.get();
    title->m_bIsMain = bIsMain;
    if (!HudDetail::Accepts(HudDetail::Unfinite::TitleOffset, {fOffsetY})) fOffsetY = 0;
    title->m_vPos = tf ? tf->position() : Vector3();
    if (!HudDetail::Accepts(HudDetail::Unfinite::TitleUnit, {title->m_vPos.x, title->m_vPos.y, title->m_vPos.z}))
        title->m_vPos = {};
    title->m_fOffsetY = fOffsetY;
    if (const Ref<Camera> camera = HUDMesh::GetHUDMainCamera()) {
        // A first estimate for the screen point, without the unit's scale. ApplyMove works out the
        // full anchor in the next update, as the title is not in a mesh yet.
        const Vector3 raised = title->m_vPos + Vector3(0, Settings().m_fTitleOffsetY + fOffsetY, 0);
        title->m_vScreenPos = HudDetail::ScreenPointOf(*camera, raised);
        if (const Ref<Transform> eye = camera->transform()) title->CaleCameraScale(eye->position());
    }
    const int id = ++m_nHudID;
    title->m_nTitleID = id;
    title->m_fLastMoveTime = HudDetail::EngineTime();
    // Taken before the move into the map, which leaves `title` empty.
    HUDTitleInfo* made = title.get();
    m_HudTitles[id] = std::move(title);
    HUDTitleBatcher& batcher = bIsMain ? m_StaticBatcher : m_DynamicBatcher;
    made->m_pBatcher = &batcher;
    batcher.PushTitle(made);
    StartUpdates();
    return id;
}

HUDTitleInfo* HUDTitleInfo::HUDTitleRender::GetTitle(int id) const {
    const auto found = m_HudTitles.find(id);
    return found != m_HudTitles.end() ? found->second.get() : nullptr;
}

// The batcher drops its plain pointer and the quads return to the pool before the map entry, and
// the title with it, is deleted. An unknown id is ignored. The dirty mark has the command buffer
// recorded without the title.
void HUDTitleInfo::HUDTitleRender::ReleaseTitle(int id) {
    if (!Platform::CalledOnMainThread("HUDTitleRender::ReleaseTitle")) return;
    const auto found = m_HudTitles.find(id);
    if (found == m_HudTitles.end() || found->second->m_nTitleID != id) return;
    HUDTitleInfo* title = found->second.get();
    if (title->m_bIsMain) m_tfMain = nullptr;
    if (title->m_pBatcher) title->m_pBatcher->EraseTitle(title);
    title->m_pBatcher = nullptr;
    title->OnRelease();
    m_HudTitles.erase(found);
    m_bMeshDirty = true;
}

void HUDTitleInfo::HUDTitleRender::OnUpdateCameara() {
    if (!Platform::CalledOnMainThread("HUDTitleRender::OnUpdateCameara")) return;
    // The camera callback and the late update share one base update a frame; the first to come
    // runs it. With all three counters at 4, this call goes to 5 and runs, which raises the base
    // to 5; UpdateLogic then also reaches 5 and returns. A caller that fell behind is set level
    // after its run.
    if (++m_nCameraUpdateVer == m_nBaseUpdateVer) return;
    BaseUpdateLogic(Time::deltaTime());
    m_nCameraUpdateVer = m_nBaseUpdateVer;
}

void HUDTitleInfo::HUDTitleRender::UpdateLogic(float delta) {
    if (++m_nUpdateVer == m_nBaseUpdateVer) return;
    BaseUpdateLogic(delta);
    m_nUpdateVer = m_nBaseUpdateVer;
}

void HUDTitleInfo::HUDTitleRender::BaseUpdateLogic(float /*delta*/) {
    // Raised even when there is no camera, so that the second caller of the frame is still turned
    // away.
    ++m_nBaseUpdateVer;
    const Ref<Camera> camera = HUDMesh::GetHUDMainCamera();
    const Ref<Transform> eye = camera ? camera->transform() : nullptr;
    if (!eye) return;
    const float now = HudDetail::EngineTime();

    const Vector3 position = eye->position();
    const Vector3 angles = ToEuler(eye->localRotation);
    const Vector3 step = position - m_vLastCameraPos, turn = angles - m_vLastEulerAngles;
    const bool newCamera = m_oldCamera.get() != camera.get();
    if (newCamera) m_oldCamera = camera.get();
    bool cameraChanged = false;
    // Measured from the last camera place taken, so a slow drift is noticed once it adds up. Below
    // the threshold the stored values stay.
    if (newCamera || glm::dot(step, step) > kCameraThreshold || glm::dot(turn, turn) > kCameraThreshold) {
        m_vLastCameraPos = position;
        m_vLastEulerAngles = angles;
        // Restarting the wait here means that titles change batchers only after the camera has
        // rested for more than two seconds, and then about every two seconds.
        m_fLastCheckMoveTime = now;
        const Device& device = Device::Current();
        // The larger ratio to 1280 x 720 counts: 2560 x 1080 gives 2.0 and 1.5, so the scale is
        // 2.0.
        const float screen = std::max(static_cast<float>(device.screenWidth) / 1280.0f,
                                      static_cast<float>(device.screenHeight) / 720.0f);
        *HUDMesh::s_fCameraScaleX = *HUDMesh::s_fCameraScaleY = screen * HUDMesh::s_fCameraScale;
        CaleNumberScale(position);
        cameraChanged = true;
    } else if (now > m_fLastCheckMoveTime + 2) {
        SwitchDynamieStatic();
    }

    HUDTalk::HUDTalkRender& talk = HUDTalk::HUDTalkRender::Instance();
    // Runs before the test below, which asks the bubbles whether their mesh is dirty.
    talk.UpdateLogic(cameraChanged, position);

    bool c1 = false;
    if (Settings().HideAllTitle != m_bHideAllTitle) {
        m_bHideAllTitle = Settings().HideAllTitle;
        c1 = true;
    } else {
        c1 = talk.IsMeshDirty() || m_bMeshDirty || newCamera;
    }

    m_StaticBatcher.UpdateLogic(cameraChanged, position);
    m_DynamicBatcher.UpdateLogic(cameraChanged, position);

    bool c2 = false;
    if (m_bOpenUI != m_bOldOpenUI) {
        m_bOldOpenUI = m_bOpenUI;
        c2 = true;
    } else {
        // Read after both batchers have updated, because their moves and fills are what makes the
        // meshes dirty.
        c2 = m_StaticBatcher.m_MeshRender.IsDirty() || m_DynamicBatcher.m_MeshRender.IsDirty() || c1;
    }

    if (m_bStartDark == m_bOldStartDark) {
        // The darkness ends by itself when its time is over. The flag then differs from the old
        // one, and the next update records the buffer again through the other branch.
        if (m_bStartDark && now > m_fStartDarkTime + m_fDarkTime) m_bStartDark = false;
        if (m_bMeshDirty) {
            m_bMeshDirty = false;
            FillMeshRender();
        } else if (c2) {
            FillMeshRender();
        }
    } else {
        m_bOldStartDark = m_bStartDark;
        m_bMeshDirty = false;
        FillMeshRender();
    }
}

// Numbers are scaled by the camera's distance to the main unit: 1 / m_fNumberScaleMax at the near
// distance and 1 / m_fNumberScaleMin at the far one. Without a main unit the last scale stays.
void HUDTitleInfo::HUDTitleRender::CaleNumberScale(Vector3 cameraPos) {
    const Transform* main = m_tfMain.get();
    if (!main) return;
    const HudSetting& settings = Settings();
    *HUDMesh::s_fNumberScale = HudDetail::DistanceScale(glm::distance(main->position(), cameraPos),
                                                        settings.m_fNumberScaleMin, settings.m_fNumberScaleMax);
}

// Sorts titles by how lately their unit moved: within the last second to the dynamic batcher,
// longer ago to the static one. Resting titles thus stay out of the meshes that moving ones
// change.
void HUDTitleInfo::HUDTitleRender::SwitchDynamieStatic() {
    const float now = HudDetail::EngineTime();
    m_fLastCheckMoveTime = now;
    for (auto& [id, owned] : m_HudTitles) {
        HUDTitleInfo* title = owned.get();
        if (!title->m_tf) {
            // ReleaseTitle erases from the map that this loop walks, so titles whose unit is gone
            // are noted and released after it.
            m_DelayReleaseTitles.Add(id);
            continue;
        }
        if (title->m_bIsMain) continue;
        HUDTitleBatcher* to = nullptr;
        if (!title->m_pBatcher) {
            // A title without a batcher missed the font changes sent through the batchers, so its
            // glyphs are read again.
            title->m_pBatcher = &m_StaticBatcher;
            m_StaticBatcher.PushTitle(title);
            title->RebuildFontUI();
            continue;
        }
        if (title->m_pBatcher == &m_StaticBatcher && now < title->m_fLastMoveTime + 1) to = &m_DynamicBatcher;
        if (title->m_pBatcher == &m_DynamicBatcher && now > title->m_fLastMoveTime + 1) to = &m_StaticBatcher;
        if (!to) continue;
        title->m_pBatcher->EraseTitle(title);
        title->m_pBatcher = to;
        to->SwitchPushTitle(title);
        m_bMeshDirty = true;
    }
    for (int i = m_DelayReleaseTitles.size - 1; i >= 0; --i) ReleaseTitle(m_DelayReleaseTitles[i]);
    m_DelayReleaseTitles.Clear();
}

// Records the frame's drawing from an empty buffer. While a UI is open or the screen is dark the
// buffer stays empty; when titles are hidden, the talk bubbles are still recorded.
void HUDTitleInfo::HUDTitleRender::FillMeshRender() {
    if (!m_cmdBuffer) m_cmdBuffer = std::make_unique<CommandBuffer>();
    m_cmdBuffer->Clear();
    if (m_bOpenUI || m_bStartDark) return;
    if (m_bHideAllTitle) {
        m_StaticBatcher.m_MeshRender.OnCacelRender();
        m_DynamicBatcher.m_MeshRender.OnCacelRender();
    } else {
        // Static titles are recorded after the dynamic ones, which puts the main title in the
        // later group.
        m_DynamicBatcher.m_MeshRender.RenderTo(*m_cmdBuffer);
        m_StaticBatcher.m_MeshRender.RenderTo(*m_cmdBuffer);
    }
    HUDTalk::HUDTalkRender::Instance().TryRenderTalk(*m_cmdBuffer);
}

void HUDTitleInfo::HUDTitleRender::ClearCommands() {
    if (m_cmdBuffer) m_cmdBuffer->Clear();
}

void HUDTitleInfo::HUDTitleRender::OnOpenUI() {
    if (!Platform::CalledOnMainThread("HUDTitleRender::OnOpenUI")) return;
    m_bOpenUI = true;
    // Emptied at once, so that titles vanish without waiting for the next update.
    ClearCommands();
    MarkDirty();
}

void HUDTitleInfo::HUDTitleRender::OnCloseUI() {
    if (!Platform::CalledOnMainThread("HUDTitleRender::OnCloseUI")) return;
    m_bOpenUI = false;
    MarkDirty();
}

void HUDTitleInfo::HUDTitleRender::OnStartScreenDark(float fTime) {
    if (!Platform::CalledOnMainThread("HUDTitleRender::OnStartScreenDark")) return;
    m_bStartDark = true;
    m_fStartDarkTime = HudDetail::EngineTime();
    // One second is added to the time given: a call with 2 at time 10 keeps the titles away until
    // the clock passes 13, unless OnEndScreenDark comes first.
    m_fDarkTime = HudDetail::TimeOrZero(HudDetail::Unfinite::DarkTime, fTime) + 1;
    ClearCommands();
    MarkDirty();
}

void HUDTitleInfo::HUDTitleRender::OnEndScreenDark() {
    if (!Platform::CalledOnMainThread("HUDTitleRender::OnEndScreenDark")) return;
    m_bStartDark = false;
    MarkDirty();
}

void HUDTitleInfo::HUDTitleRender::OnEndMovie() {
    if (!Platform::CalledOnMainThread("HUDTitleRender::OnEndMovie")) return;
    m_bOpenUI = false;
    m_bStartDark = false;
    Settings().HideAllTitle = false;
    MarkDirty();
}

void HUDTitleInfo::HUDTitleRender::ShowAllTitle(bool bShowAllTitle) {
    if (!Platform::CalledOnMainThread("HUDTitleRender::ShowAllTitle")) return;
    Settings().HideAllTitle = !bShowAllTitle;
    MarkDirty();
}

void HUDTitleInfo::HUDTitleRender::OnEnterGame() {
    HUDMesh::OnEnterGame();
    // The three counters are reset together, as the once-a-frame test depends on their
    // differences.
    m_nUpdateVer = m_nCameraUpdateVer = m_nBaseUpdateVer = 0;
    for (auto& [id, owned] : m_HudTitles) {
        HUDTitleInfo* title = owned.get();
        if (title->m_pBatcher) continue;
        title->m_pBatcher = &m_StaticBatcher;
        m_StaticBatcher.PushTitle(title);
        title->RebuildFontUI();
    }
}

// Takes titles out of their batchers but keeps them and their ids, so that OnEnterGame can enter
// them again. The quads must leave the meshes before the meshes are released below.
void HUDTitleInfo::HUDTitleRender::OnLeaveGame() {
    for (auto& [id, owned] : m_HudTitles) {
        HUDTitleInfo* title = owned.get();
        if (!title->m_pBatcher) continue;
        title->m_pBatcher->EraseTitle(title);
        title->m_pBatcher = nullptr;
    }
    HUDMesh::OnLeaveGame();
    HUDNumberRender::Instance().OnLeaveGame();
    m_DynamicBatcher.m_MeshRender.Release();
    m_StaticBatcher.m_MeshRender.Release();
    ReleaseCmmmandBuffer();
}

void HUDTitleInfo::HUDTitleRender::ReleaseCmmmandBuffer() {
    ClearCommands();
}

void HUDTitleInfo::HUDTitleRender::ApplySetting(const HudAniSetting* /*setting*/) {
    // The pushes read the settings' instance as they lay lines out, so replaying a title is enough
    // to show new values.
    for (auto& [id, title] : m_HudTitles) title->RebuildForEditor();
}

void HUDTitleInfo::HUDTitleRender::OnAllFontChanged(Ref<Font> font) {
    UIFont* titleFont = GetHUDTitleFont();
    // The event comes for whichever font had its texture rebuilt; those other than the title
    // font's are passed over.
    if (!font || !titleFont || titleFont->dynamicFont() != font) return;
    OnTitleFontChanged(titleFont);
}

// Reaches the titles through their batchers, and the bubbles. Titles without a batcher catch up
// through RebuildFontUI when they get one.
void HUDTitleInfo::HUDTitleRender::OnTitleFontChanged(UIFont* font) {
    m_StaticBatcher.OnAllFontChanged(font);
    m_DynamicBatcher.OnAllFontChanged(font);
    HUDTalk::HUDTalkRender::Instance().OnAllFontChanged(font);
}
