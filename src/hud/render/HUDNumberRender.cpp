/*
 * Turns a damage or heal value into a row of sprite quads, animates the row and takes it off the
 * screen when its time is up. AddHudNumber takes an entry from the pool, has AddNumber append the
 * quads, aligns the row, binds each quad to a mesh in OnPush and runs the first animation step.
 * From then on UpdateLogic, registered once as a late update, steps the active entries, returns
 * the expired ones and lets FillMeshRender record the command buffer again when something changed.
 * Active entries hang on m_ValidList and idle ones on m_aInvalid; both lists link through m_pNext,
 * so an entry can be on only one of them at a time.
 */
#include "hud/render/HUDNumberRender.h"

#include <cmath>
#include <random>

#include <fmt/core.h>

#include "core/Hub.h"
#include "core/TimelineMgr.h"
#include "core/UpdateManager.h"
#include "platform/async/Time.h"
#include "platform/base/MainThread.h"
#include "platform/device/Device.h"

using namespace Platform;

RunLocal<std::unique_ptr<HUDNumberRender>> HUDNumberRender::s_pHUDNumberRenderIns;

namespace {

// Compared with a squared distance, so an anchor has to move by about 0.0032 world units before it
// counts.
constexpr float kMoveThreshold = 1e-5f;
constexpr float kAnimationThreshold = 0.0001f;
// Negative, so the sprite it is given to, and everything after it, moves 15 units to the left.
constexpr int kDecimalGap = -15;

/// The engine's uniform random number between a and b, both included.
float Random(float a, float b) {
    static RunLocal<std::minstd_rand> generator;
    // The distribution is half open and would leave b out; moving the upper bound to the next
    // float above b lets b itself be drawn.
    return std::uniform_real_distribution<float>(a, std::nextafter(b, b + 1))(*generator);
}

struct NumberStyle {
    const char* head;
    const char* prefix;
    // Only refers to its elements. The braces in the namespace-scope table keep them alive for the
    // whole run; a NumberStyle filled from a temporary list would dangle.
    std::initializer_list<int> types;
};

// Each kind from 0 to 35 stands in exactly one row. InitHUD uses these values as unchecked indexes
// into m_Settings, so a value of kStyles or more would write past the array.
const NumberStyle kNumberStyles[] = {
    {"img_crit_01", "red_0", {0, 1, 8, 15, 16, 22, 25}},
    {"green_k", "green_0", {2, 3, 17, 23, 26}},
    {"white_k", "white_0", {4, 5, 6, 7, 9, 10, 14, 21, 24}},
    {"normal_gray_miss", "white_0", {11, 12, 13}},
    {"img_shield_01", "white_0", {18, 34, 35}},
    {"normal_gray_immune", "white_0", {19}},
    {"normal_gray_absorb", "white_0", {20}},
    {"img_thorn_01", "orange_0", {27, 28, 29}},
    {"normal_gray_block", "white_0", {30, 31, 32}},
    {"yellow_k", "yellow_0", {33}},
};

Vector2 ScreenSize() {
    const Device& device = Device::Current();
    return {static_cast<float>(device.screenWidth), static_cast<float>(device.screenHeight)};
}

/// What an animation step gives each quad of its number, read once from the entry, as the compiler cannot know
/// that the stores into the quads leave the entry alone.
struct QuadState {
    QuadState(const HUDNumberEntry& entry, std::uint8_t alphaByte)
        : move(entry.m_vMove),
          screenPos(entry.m_vScreenPos),
          anchor(entry.m_vPos),
          scale(entry.m_fScale),
          alpha(alphaByte) {}

    // Only the alpha of the four corner colours is written; their other channels stay as they are.
    void Apply(HUDVertex& v) const {
        v.Move = move;
        v.ScreenPos = screenPos;
        v.WorldPos = anchor;
        v.Scale = scale;
        v.clrLU.a = v.clrLD.a = v.clrRU.a = v.clrRD.a = alpha;
    }

    Vector2 move, screenPos;
    Vector3 anchor;
    float scale;
    std::uint8_t alpha;
};

}  // namespace

// ---------------------------------------------------------------------------------------------------------------
// Entries

void HUDNumberEntry::reset() {
    // Type, duration, start time and m_pNext are left alone, so AddHudNumber may link the entry
    // before this call. Sprite gap, head offset and positions are cleared and have to be set after
    // it.
    m_tfPos = m_vPos = {0, 0, 0};
    m_vScreenPos = m_vMove = m_headOffset = {0, 0};
    m_fAniScale = m_fScale = m_fAlpha = 1;
    ReleaseVertex();
    m_nWidth = m_nHeight = m_nSpriteGap = 0;
    m_bStop = false;
    flipX = flipY = 0;
}

void HUDNumberEntry::ReleaseVertex() {
    for (int i = m_aSprite.size - 1; i >= 0; --i) {
        HUDVertex* v = m_aSprite[i];
        // The quad leaves its mesh before it goes back to the pool, where another number can pick
        // it up. A quad that was never pushed has no mesh and skips this step.
        if (v->hudMesh) v->hudMesh->EraseHUDVertex(v);
        v->hudMesh = nullptr;
        HUDVertex::ReleaseVertex(v);
    }
    m_aSprite.Clear();
}

// The step is measured from the last anchor taken over, so slow drift adds up until it passes the
// threshold. Without a camera m_vPos stays behind, and the move is picked up once there is one.
bool HUDNumberEntry::UpdateScreenPos(const HudAnimAttibute& preset) {
    if (preset.ScreenAlign) return false;
    if (!HudDetail::Accepts(HudDetail::Unfinite::NumberPosition, {m_tfPos.x, m_tfPos.y, m_tfPos.z})) return false;
    const Vector3 step = m_tfPos - m_vPos;
    const Ref<Camera> camera = HUDMesh::GetHUDMainCamera();
    if (glm::dot(step, step) <= kMoveThreshold || !camera) return false;
    m_vPos = m_tfPos;
    const Vector3 p = camera->WorldToScreenPoint(m_vPos);
    m_vScreenPos = {p.x, p.y};
    return true;
}

// Places the quad at the current end of the row and moves the end on. With a width of 40, a gap of
// -15, a sprite 12 wide and a sprite gap of 2, the quad starts at 25 and the row ends at 39. The
// gap after the last sprite stays in m_nWidth until the row is aligned.
void HUDNumberEntry::PushSprite(float y, int nSpriteID, int nGap) {
    HUDVertex* v = HUDVertex::QueryVertex();
    v->WorldPos = m_vPos;
    v->ScreenPos = m_vScreenPos;
    v->SpriteID = nSpriteID;
    v->Offset = {static_cast<float>(nGap + m_nWidth), y};
    v->Move = {0, 0};
    v->InitSprite(0, 0);
    m_aSprite.Add(v);
    m_nWidth += nGap + v->width + m_nSpriteGap;
    m_nHeight = std::max<int>(m_nHeight, v->height);
}

// The icon goes to the front of the list but takes its x from the current width, so it has to be
// pushed before the digits. The head offset moves only the icon, not what follows: an icon 80 wide
// with a sprite gap of 2 puts the next sprite at 92.
void HUDNumberEntry::PushHeadSprite(int nSpriteID) {
    HUDVertex* v = HUDVertex::QueryVertex();
    v->WorldPos = m_vPos;
    v->ScreenPos = m_vScreenPos;
    v->SpriteID = nSpriteID;
    v->Offset = {m_headOffset.x + static_cast<float>(m_nWidth), m_headOffset.y};
    v->Move = {0, 0};
    v->InitSprite(0, 0);
    m_aSprite.Insert(0, v);
    m_nWidth += v->width + m_nSpriteGap + (v->width <= 100 ? 10 : 5);
    m_nHeight = std::max<int>(m_nHeight, v->height);
}

// Shifts the row left and centres each quad on the tallest one: a quad 20 high in a row 50 high
// gets 15 added to its y. The shifts add up, so call it once, after the last sprite has been
// pushed and m_nHeight is final.
void HUDNumberEntry::MoveAll(float fMoveX) {
    for (HUDVertex* v : m_aSprite) {
        v->Offset.x -= fMoveX;
        v->Offset.y -= static_cast<float>(v->height) * 0.5f - static_cast<float>(m_nHeight) * 0.5f;
    }
}

// Like MakeCenter and MakeRight, takes the gap after the last sprite off the width before
// aligning. Each call takes off another gap, so use one of the three, once per row.
void HUDNumberEntry::MakeLeft() {
    m_nWidth -= m_nSpriteGap;
    MoveAll(0);
}

void HUDNumberEntry::MakeCenter() {
    m_nWidth -= m_nSpriteGap;
    MoveAll(static_cast<float>(m_nWidth) * 0.5f);
}

void HUDNumberEntry::MakeRight() {
    m_nWidth -= m_nSpriteGap;
    MoveAll(static_cast<float>(m_nWidth));
}

bool HUDNumberExtensions::NoHaveNumber(HUDNumberRenderType type) {
    using enum HUDNumberRenderType;
    return type == HUD_DODGE || type == HUD_PK_DODGE || type == HUD_PK_DODGE_D || type == HUD_MIANYI ||
           type == HUD_ABSORB || type == HUD_PARRY;
}

bool HUDNumberExtensions::IsBracket(HUDNumberRenderType type) {
    return type == HUDNumberRenderType::HUD_SHIELD_DAMAGE || type == HUDNumberRenderType::HUD_SHIELD_DAMAGE_D;
}

bool HUDNumberExtensions::IsTower(HUDNumberRenderType type) {
    const int value = static_cast<int>(type);
    // AddHudNumber tests the same range with its own literals when it picks the direction factors,
    // so a change here does not reach it.
    return value >= 15 && value <= 18;
}

// ---------------------------------------------------------------------------------------------------------------
// The renderer

HUDNumberRender& HUDNumberRender::Instance() {
    if (!*s_pHUDNumberRenderIns) *s_pHUDNumberRenderIns = std::make_unique<HUDNumberRender>();
    return **s_pHUDNumberRenderIns;
}

// Null until Instance() has run, which lets ApplySetting skip its work instead of creating a
// renderer.
HUDNumberRender* HUDNumberRender::instance_ptr() {
    return s_pHUDNumberRenderIns->get();
}

HUDNumberRender::HUDNumberRender() = default;

float HUDNumberRender::PassTime() {
    if (const auto* timeline = QelEngine::Hub::Get<QelEngine::Manager::TimelineMgr>()) return timeline->PassTime();
    return static_cast<float>(Time::time());
}

// A negative kind becomes a huge index and, like a kind beyond the table or a table not yet
// loaded, gets the shared empty preset. The reference points into m_aTtribute and does not outlast
// a reload of the settings.
const HudAnimAttibute& HUDNumberRender::Preset(HUDNumberRenderType type) const {
    static const HudAnimAttibute empty;
    const auto index = static_cast<std::size_t>(type);
    return index < m_aTtribute.size() ? m_aTtribute[index] : empty;
}

void HUDNumberRender::StartUpdates() {
    // The old flag comes back from the exchange, so only the first call registers the callback.
    if (std::exchange(m_bAddUpdate, true)) return;
    UpdateManager::AddLateUpdate(nullptr, 0, {this, &HUDNumberRender::UpdateLogic});
}

void HUDNumberRender::AddHudNumber(Vector2 tfPos, HUDNumberRenderType nType, std::int64_t nNumber, int bShowHeadOrEnd,
                                   std::int64_t extraNumber) {
    if (!Platform::CalledOnMainThread("HUDNumberRender::AddHudNumber")) return;
    // A number that arrives while the display is hidden is dropped, not queued for later.
    if (m_bOpenUI || m_bStartDark || m_bStartMovie) return;
    const Ref<Camera> camera = HUDMesh::GetHUDMainCamera();
    if (!camera) return;
    const int type = static_cast<int>(nType);
    // m_Settings is indexed with this value further on, so kinds outside the table have to end
    // here.
    if (type < 0 || type >= kStyles) return;
    if (!HudDetail::Accepts(HudDetail::Unfinite::NumberPosition, {tfPos.x, tfPos.y})) return;
    if (!m_bInit) {
        m_bInit = true;
        InitHUD();
    }
    m_bMeshDirty = true;
    StartUpdates();

    const HudAnimAttibute& preset = Preset(nType);
    HUDNumberEntry* entry = QueryHudNumber(nType);
    entry->m_fDuration = preset.Duration > 0 ? preset.Duration : m_fDurationTime;
    // With an extra number the entry animates with the preset of HUD_EXTRA_DAMAGE, while duration,
    // gap, head offset and alignment still come from the preset of nType.
    entry->m_nType = extraNumber > 0 ? HUDNumberRenderType::HUD_EXTRA_DAMAGE : nType;
    entry->m_pNext = m_ValidList;
    m_ValidList = entry;
    entry->reset();
    entry->m_nSpriteGap = preset.SpriteGap;
    entry->m_headOffset = preset.HeadOffset;
    // Both positions start equal, so UpdateScreenPos reports no move until the gameplay code
    // changes m_tfPos.
    entry->m_vPos = entry->m_tfPos = {tfPos.x, tfPos.y, 0};
    entry->m_fStartTime = PassTime();

    // These factors multiply the move curves. Here 1 plays the curves as they are; the other kinds
    // get a random spread. An angle of 180 with a random 7 degrees and a factor of 4 gives a flipX
    // of about -3.97, which mirrors and widens the sideways move.
    if ((type >= 15 && type <= 18) || type >= 21) {
        entry->flipX = entry->flipY = 1;
    } else {
        const float angle = GetRandomRatioPos();
        entry->flipX = Random(0, 8) * std::cos((angle + Random(5, 10)) * kDegrees);
        entry->flipY = Random(0, 1.8f);
    }

    const Vector3 p = camera->WorldToScreenPoint(entry->m_vPos);
    if (preset.ScreenAlign) {
        const Vector2 screen = ScreenSize();
        float x = preset.OffsetX + screen.x * 0.5f;
        // Left and right offsets count in units of a screen 1280 wide: an OffsetX of 100 on 1920
        // pixels puts a left-aligned number at 150 and a right-aligned one at 1770.
        if (preset.ScreenAlignType == HUDAlignType::align_left) x = preset.OffsetX;
        if (preset.ScreenAlignType == HUDAlignType::align_right) x = 1280 - preset.OffsetX;
        entry->m_vScreenPos = {screen.x / 1280 * x, preset.OffsetY * screen.y / 1280};
        // Projects the fixed screen position back into the world at the depth of the original
        // point. m_tfPos keeps the gameplay position, and UpdateScreenPos leaves such presets
        // alone, so this anchor is not overwritten later.
        entry->m_vPos = camera->ScreenToWorldPoint({entry->m_vScreenPos.x, entry->m_vScreenPos.y, p.z});
        entry->m_vPos.z = 0;
    } else {
        entry->m_vScreenPos = {p.x, p.y};
    }

    // The magnitude in unsigned arithmetic, which also holds that of the most negative value.
    const std::uint64_t magnitude =
        nNumber < 0 ? std::uint64_t(0) - static_cast<std::uint64_t>(nNumber) : static_cast<std::uint64_t>(nNumber);
    AddNumber(type, magnitude, entry, bShowHeadOrEnd == 1, !HUDNumberExtensions::NoHaveNumber(nType), false,
              HUDNumberExtensions::IsBracket(nType));
    // Goes into the same entry and continues at its current width, so both numbers are aligned and
    // animated as one row.
    if (extraNumber > 0)
        AddNumber(static_cast<int>(HUDNumberRenderType::HUD_EXTRA_DAMAGE), static_cast<std::uint64_t>(extraNumber),
                  entry, false, true, true, false);

    // Drops the gap after the last sprite, which would push the row off centre. Three digits 20
    // wide with a gap of 2 make 66, then 64, and centring shifts them by 32.
    const int width = entry->m_nWidth - entry->m_nSpriteGap;
    entry->m_nWidth = width;
    float shift = 0;
    if (preset.AlignType == HUDAlignType::align_center) shift = static_cast<float>(width) / 2;
    if (preset.AlignType == HUDAlignType::align_right) shift = static_cast<float>(width);
    entry->MoveAll(shift);

    // Comes after the last quad is pushed, as each one needs its mesh, and before PlayAnimation,
    // which marks those meshes dirty.
    OnPush(entry);
    // The first animation step multiplies its move by this scale, and UpdateLogic may not have run
    // yet.
    if (!m_bCaleScreenScale) CaleScreenScale();
    PlayAnimation(entry, true);
}

// Quads are appended strictly from left to right: icon, bracket, plus sign, digits, unit, bracket.
// The order of the calls is the order on screen.
void HUDNumberRender::AddNumber(int style, std::uint64_t value, HUDNumberEntry* entry, bool bShowHead, bool bHaveNumber,
                                bool showAdd, bool bracket) {
    if (style < 0 || style >= kStyles) return;
    const HUDSprtieSetting& s = m_Settings[style];
    std::uint64_t integer = value;
    int decimal = 0;
    char suffix = 0;
    if (value >= 1000) {
        // Splits the formatted text from its end: 12345 becomes "12.3K", which gives integer 12,
        // decimal 3 and suffix K. Rounding can reach four digits, as 999999 becomes "1000.0K".
        const std::string text = NumberValueToString(static_cast<double>(value));
        integer = std::stoull(text.substr(0, text.size() - 3));
        decimal = text[text.size() - 2] - '0';
        suffix = text.back();
    }
    if (bShowHead && s.m_nHeadID != 0) entry->PushHeadSprite(s.m_nHeadID);
    if (bracket) entry->PushSprite(0, s.m_nLeftBracketID, 0);
    if (bHaveNumber) {
        if (showAdd && s.m_nAddID != 0) entry->PushSprite(0, s.m_nAddID, 0);
        m_tempNumb.Clear();
        // Collects the digits lowest first, so 120 gives 0, 2, 1 and the loop below pushes them in
        // reverse. The test at the end lets a value of 0 still show one digit.
        do {
            m_tempNumb.Add(static_cast<int>(integer % 10));
            integer /= 10;
        } while (integer > 0);
        for (int i = m_tempNumb.size - 1; i >= 0; --i) entry->PushSprite(0, s.m_NumberID[m_tempNumb[i]], 0);
        if (suffix != 0 && s.m_nKID != 0) {
            // A zero decimal is left out together with its point: 2000 shows as 2K, 2500 as 2.5K.
            if (decimal > 0) {
                entry->PushSprite(0, s.m_nPointID, kDecimalGap);
                entry->PushSprite(0, s.m_NumberID[decimal], decimal == 1 ? kDecimalGap : 0);
            }
            entry->PushSprite(0, suffix == 'B' ? s.m_nBID : suffix == 'M' ? s.m_nMID : s.m_nKID, 0);
        }
    }
    if (bracket) entry->PushSprite(0, s.m_nRightBracketID, 0);
}

std::string HUDNumberRender::NumberToString(double value, const std::string& k, const std::string& m,
                                            const std::string& b, const std::string& t) {
    return NumberValueToString(value, k, m, b, t);
}

// The unit is chosen before rounding, so a value just under a million stays in thousands. Negative
// values fail each test and come out unshortened, which is why AddHudNumber passes a magnitude.
std::string HUDNumberRender::NumberValueToString(double value, const std::string& /*k*/, const std::string& /*m*/,
                                                 const std::string& /*b*/, const std::string& /*t*/) {
    if (value >= 1e9) return KeepTwoAfterPoint(value / 1e9) + "B";
    if (value >= 1e6) return KeepTwoAfterPoint(value / 1e6) + "M";
    if (value >= 1e3) return KeepTwoAfterPoint(value / 1e3) + "K";
    return fmt::format("{}", value);
}

// Gives one decimal, despite its name. AddNumber cuts exactly three characters, the point, one
// digit and the unit, so another precision would break its parsing.
std::string HUDNumberRender::KeepTwoAfterPoint(double value) {
    return fmt::format("{:.1f}", value);
}

// m_entries owns the entries and the lists hold plain pointers, which stay valid when the vector
// grows because each entry has its own allocation. A recycled entry still has its old type and
// contents; the caller sets them anew.
HUDNumberEntry* HUDNumberRender::QueryHudNumber(HUDNumberRenderType type) {
    if (HUDNumberEntry* recycled = m_aInvalid) {
        m_aInvalid = recycled->m_pNext;
        recycled->m_pNext = nullptr;
        return recycled;
    }
    HUDNumberEntry* made = m_entries.emplace_back(std::make_unique<HUDNumberEntry>()).get();
    made->m_nType = type;
    return made;
}

// Overwrites m_pNext, so the entry has to be unlinked from m_ValidList first, and a caller walking
// that list has to read the next pointer before this call.
void HUDNumberRender::ReleaseHudNumber(HUDNumberEntry* entry) {
    if (!entry) return;
    entry->m_pNext = m_aInvalid;
    m_aInvalid = entry;
}

void HUDNumberRender::OnErase(HUDNumberEntry* entry) {
    entry->ReleaseVertex();
    ReleaseHudNumber(entry);
}

void HUDNumberRender::OnPush(HUDNumberEntry* entry) {
    for (int i = entry->m_aSprite.size - 1; i >= 0; --i) {
        HUDVertex* v = entry->m_aSprite[i];
        v->hudMesh = m_MeshRender.QueryMesh(v->AtlasID);
        v->hudMesh->PushHUDVertex(v);
    }
}

// Scales moves from a 1280 by 720 layout to the real screen: 1920 by 1080 gives 1.5 on both axes,
// times the shared number scale.
void HUDNumberRender::CaleScreenScale() {
    const Vector2 screen = ScreenSize();
    m_fScreenScaleX = screen.x / 1280 * *HUDMesh::s_fNumberScale;
    m_fScreenScaleY = screen.y / 720 * *HUDMesh::s_fNumberScale;
    m_bCaleScreenScale = true;
}

void HUDNumberRender::PlayAnimation(HUDNumberEntry* entry, bool bFirst) {
    const float t = PassTime() - entry->m_fStartTime;
    const HudAnimAttibute& preset = Preset(entry->m_nType);
    if (preset.empty()) {
        // Nothing to animate, but its life still ends.
        entry->m_bStop = t > entry->m_fDuration;
        return;
    }
    CurveValues& curves = m_walkCurves;
    // The same age of the same preset gives the same values; the comparison is of the exact float.
    if (!m_bWalking || curves.preset != &preset || curves.t != t) {
        curves = {.preset = &preset,
                  .t = t,
                  .alpha = preset.AlphaCurve.Evaluate(t),
                  .scale = preset.ScaleCurve.Evaluate(t),
                  .moveX = preset.MoveXCurve.Evaluate(t),
                  .moveY = preset.MoveYCurve.Evaluate(t)};
    }
    const float a = curves.alpha, s = curves.scale, mx = curves.moveX, my = curves.moveY;
    const float oldAlpha = entry->m_fAlpha, oldScale = entry->m_fAniScale;
    const Vector2 oldMove = entry->m_vMove;
    entry->m_fAlpha = a;
    entry->m_fAniScale = s * 0.8f;
    // For a screen-aligned preset the offsets are already part of m_vScreenPos; adding them here
    // would apply them twice.
    if (preset.ScreenAlign) {
        entry->m_vMove = {mx * entry->flipX * m_fScreenScaleX, my * entry->flipY * m_fScreenScaleY};
    } else {
        entry->m_vMove = {(mx * entry->flipX + preset.OffsetX) * m_fScreenScaleX,
                          (my * entry->flipY + preset.OffsetY) * m_fScreenScaleY};
    }
    // Set before the early return below, so a number whose curves have gone flat still expires.
    entry->m_bStop = t > entry->m_fDuration;
    // A curve may overshoot 1; without the clamp 260 would wrap to 4 and the number would turn
    // almost transparent.
    const auto alpha = static_cast<std::uint8_t>(std::clamp(HudDetail::RoundHalfUp(a * 255), 0, 255));

    if (!bFirst) {
        // Called outside the condition because it also updates the anchor and the screen position,
        // which the quads then need.
        const bool moved = entry->UpdateScreenPos(preset);
        const auto same = [](float x, float y) { return std::abs(x - y) <= kAnimationThreshold; };
        if (!moved && same(oldAlpha, entry->m_fAlpha) && same(oldScale, entry->m_fAniScale) &&
            same(oldMove.x, entry->m_vMove.x) && same(oldMove.y, entry->m_vMove.y))
            return;
    }
    // Width and rate are taken in InitHUD, unlike the move scale, which is renewed each update. A
    // screen 1440 wide gives 1.333 times 1.2, so 1.6 times the animated scale. The quad state is
    // copied right after this, so the scale has to be final here.
    entry->m_fScale = entry->m_fAniScale * (m_screenWidth / 1080) * (m_screenRate > 1 ? 1.2f : 1.0f);
    const QuadState state(*entry, alpha);
    HUDMesh* marked = nullptr;
    for (int i = entry->m_aSprite.size - 1; i >= 0; --i) {
        HUDVertex* v = entry->m_aSprite[i];
        state.Apply(*v);
        // A number's quads mostly share one mesh, which is marked once.
        if (v->hudMesh && v->hudMesh != marked) {
            marked = v->hudMesh;
            marked->VertexDirty();
        }
    }
}

void HUDNumberRender::UpdateLogic(float /*delta*/) {
    CaleScreenScale();
    HUDNumberEntry* previous = nullptr;
    m_bWalking = true;
    m_walkCurves = {};
    for (HUDNumberEntry* entry = m_ValidList; entry;) {
        // Read before the step, as OnErase reuses m_pNext to link the entry into the idle list.
        HUDNumberEntry* next = entry->m_pNext;
        PlayAnimation(entry, false);
        if (entry->m_bStop) {
            (previous ? previous->m_pNext : m_ValidList) = next;
            OnErase(entry);
        } else {
            previous = entry;
        }
        entry = next;
    }
    m_bWalking = false;
    if (!m_ValidList) m_bMeshDirty = true;

    const float now = PassTime();
    // The update that first sees a change of the dark state only records it; the timer is checked
    // from the following one on. A timed dark therefore ends here even if OnEndScreenDark is never
    // called.
    if (m_bStartDark != m_bOldStartDark) {
        m_bOldStartDark = m_bStartDark;
        m_bMeshDirty = true;
    } else if (m_bStartDark && now > m_fStartDarkTime + m_fDarkTime) {
        m_bStartDark = false;
    }
    const bool hidden = m_bOpenUI || m_bStartDark || m_bStartMovie;
    // Despite its name, m_bOldOpenUI remembers the combined hidden state of window, dark and
    // movie.
    if (hidden != m_bOldOpenUI) {
        m_bOldOpenUI = hidden;
        m_bMeshDirty = true;
    }
    FillMeshRender();
    if (!m_ValidList) CleanAllMeshRender();
}

// The meshes are filled each time, but commands are recorded again only when a mesh or the display
// state changed or the camera is not the remembered one. While the display is hidden the buffer is
// cleared and stays empty.
void HUDNumberRender::FillMeshRender() {
    m_MeshRender.FillMesh();
    const Ref<Camera> camera = HUDMesh::GetHUDMainCamera();
    if (!m_MeshRender.IsDirty() && !m_bMeshDirty) {
        if (m_oldCamera.get() == camera.get()) return;
        m_oldCamera = camera.get();
    }
    m_bMeshDirty = false;
    s_cmdBuffer.Clear();
    m_bAddCommandBuffer = false;
    if (!camera || m_bOpenUI || m_bStartDark || m_bStartMovie) return;
    m_MeshRender.RenderTo(s_cmdBuffer);
    m_bAddCommandBuffer = !s_cmdBuffer.empty();
}

void HUDNumberRender::CleanAllMeshRender() {
    m_MeshRender.FastClearVertex();
    ReleaseCmmmandBuffer();
}

void HUDNumberRender::ReleaseCmmmandBuffer() {
    if (!m_bAddCommandBuffer) return;
    m_bAddCommandBuffer = false;
    s_cmdBuffer.Clear();
}

void HUDNumberRender::InitRandomRatioPos() {
    if (RandomRatioPosList.empty()) RandomRatioPosList = OriRandomRatioPosList;
}

// Deals the angles in list order and starts over after the last, so numbers added in a row spread
// in different directions. The source list must not be empty, as its size is the divisor.
float HUDNumberRender::GetRandomRatioPos() {
    InitRandomRatioPos();
    if (RndIndex < 0 || RndIndex >= std::ssize(RandomRatioPosList)) RndIndex = 0;
    const float angle = RandomRatioPosList[RndIndex];
    RndIndex = (RndIndex + 1) % static_cast<int>(RandomRatioPosList.size());
    return angle;
}

void HUDNumberRender::PreInit() {
    // Set here too, so the first AddHudNumber does not load everything again.
    m_bInit = true;
    InitHUD();
}

void HUDNumberRender::InitHUD() {
    HudSetting& settings = HudSetting::Instance();
    InitHUDSetting(settings);
    m_Settings = {};
    const Vector2 screen = ScreenSize();
    m_screenWidth = screen.x;
    m_screenRate = screen.x / 1080;
    for (const NumberStyle& style : kNumberStyles) {
        for (const int type : style.types) m_Settings[type].InitNumber(style.head, style.prefix);
    }
}

// Also runs when settings change during play. The new table may lie at another address, so no
// pointer to a preset may be kept across this call.
void HUDNumberRender::InitHUDSetting(const HudSetting& setting) {
    m_aTtribute = setting.NumberAttibute;
    m_fDurationTime = setting.m_fDurationTime;
}

// The argument is not read; the values come from the HudSetting instance, and without a renderer
// nothing happens.
void HUDNumberRender::ApplySetting(const HudAniSetting* /*setting*/) {
    if (HUDNumberRender* numbers = instance_ptr()) numbers->InitHUDSetting(HudSetting::Instance());
}

// Numbers already active stay in the list and keep ageing while hidden, so after OnCloseUI only
// those with time left appear again. Clearing the buffer hides them at once, without waiting for
// the next update.
void HUDNumberRender::OnOpenUI() {
    if (!Platform::CalledOnMainThread("HUDNumberRender::OnOpenUI")) return;
    m_bOpenUI = true;
    ReleaseCmmmandBuffer();
}

void HUDNumberRender::OnCloseUI() {
    if (!Platform::CalledOnMainThread("HUDNumberRender::OnCloseUI")) return;
    m_bOpenUI = false;
}

void HUDNumberRender::OnStartScreenDark(float fTime) {
    if (!Platform::CalledOnMainThread("HUDNumberRender::OnStartScreenDark")) return;
    m_bStartDark = true;
    // A second call during a dark starts the time again from now.
    m_fStartDarkTime = PassTime();
    m_fDarkTime = HudDetail::TimeOrZero(HudDetail::Unfinite::DarkTime, fTime);
    ReleaseCmmmandBuffer();
    // The per-frame step is what ends a timed dark, also one that began before the first number.
    StartUpdates();
}

void HUDNumberRender::OnEndScreenDark() {
    if (!Platform::CalledOnMainThread("HUDNumberRender::OnEndScreenDark")) return;
    m_bStartDark = false;
}

// Unlike an open window or a dark screen, a movie removes the active numbers for good. The flag
// then keeps new ones out until OnEndMovie.
void HUDNumberRender::OnBeginMovie() {
    if (!Platform::CalledOnMainThread("HUDNumberRender::OnBeginMovie")) return;
    m_bStartMovie = true;
    CleanCurrentNumber();
    ReleaseCmmmandBuffer();
}

void HUDNumberRender::OnEndMovie() {
    if (!Platform::CalledOnMainThread("HUDNumberRender::OnEndMovie")) return;
    m_bStartMovie = false;
}

void HUDNumberRender::EraseAll() {
    while (HUDNumberEntry* entry = m_ValidList) {
        // The head moves on before OnErase overwrites the link of the entry.
        m_ValidList = entry->m_pNext;
        OnErase(entry);
    }
}

void HUDNumberRender::CleanCurrentNumber() {
    if (!Platform::CalledOnMainThread("HUDNumberRender::CleanCurrentNumber")) return;
    EraseAll();
    // Makes the next update record the buffer again, without the erased quads.
    m_bMeshDirty = true;
}

void HUDNumberRender::OnLeaveGame() {
    // The entries go first, because releasing their quads calls into the meshes that m_MeshRender
    // gives up last.
    EraseAll();
    ReleaseCmmmandBuffer();
    m_MeshRender.Release();
}
