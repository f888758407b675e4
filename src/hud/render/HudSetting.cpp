/*
 * Turns the authored look of the HUD into the values the renderers read. The Read methods fill the
 * component from serialized fields, and HudSetting waits for the sprite atlas, loads the template
 * and copies the component through InitSetting, the step that swaps sprite names for ids.
 * ApplySetting enters at that same step to push a changed component in later. Lookups by number
 * type or row kind fall back to shared empty entries, so renderers can ask at any time, even
 * before the template has arrived.
 */
#include "hud/render/HudSetting.h"

#include <algorithm>

#include "hud/atlas/BuiltInLoad.h"
#include "hud/atlas/CAtlasMng.h"
#include "platform/assets/Fields.h"
#include "platform/async/Waits.h"
#include "platform/base/Text.h"
#include "platform/scene/SceneObject.h"

using namespace Platform;

RunLocal<std::unique_ptr<HudSetting>> HudSetting::s_pHudSetting;

namespace {

// The words stand in the order of the HUDAlignType values: align_left is 0, align_center 1,
// align_right 2. Keep both in step.
constexpr std::initializer_list<std::string_view> kAlignWords = {"align_left", "align_center", "align_right"};

// One shared default entry with static lifetime, so the lookups can answer a reference even when
// they have no entry of their own. Its defaults give white text, centred, without an effect.
const HudTitleAttribute& PlainStyle() {
    static const HudTitleAttribute plain;
    return plain;
}

const HudAnimAttibute& EmptyPreset() {
    static const HudAnimAttibute empty;
    return empty;
}

// Looks the atlas manager up without creating it, and answers 0, no sprite, while there is none.
// The id is fixed at the time of the call, so a name resolved too early stays 0 until the settings
// are applied again.
int SpriteId(const std::string& name) {
    CAtlasMng* mng = CAtlasMng::instance_ptr();
    return mng ? mng->SpriteNameToID(name) : 0;
}

}  // namespace

// The quoted keys are separate from the member names: renaming a member must leave its key alone,
// or authored data no longer reaches it.
void HudAnimAttibute::Read(Fields& fields) {
    fields.Read("AlphaCurve", AlphaCurve);
    fields.Read("ScaleCurve", ScaleCurve);
    fields.Read("MoveXCurve", MoveXCurve);
    fields.Read("MoveYCurve", MoveYCurve);
    fields.Read("Duration", Duration);
    fields.Read("OffsetX", OffsetX);
    fields.Read("OffsetY", OffsetY);
    fields.Read("GapTime", GapTime);
    fields.Read("SpriteGap", SpriteGap);
    fields.Read("AlignType", AlignType, kAlignWords);
    fields.Read("ScreenAlign", ScreenAlign);
    fields.Read("ScreenAlignType", ScreenAlignType, kAlignWords);
    fields.Read("HeadOffset", HeadOffset);
}

void HudTitleAttribute::Read(Fields& fields) {
    fields.Read("Style", Style, {"None", "Shadow", "Outline"});
    fields.Read("clrShadow", clrShadow);
    fields.Read("OffsetX", OffsetX);
    fields.Read("OffsetY", OffsetY);
    fields.Read("clrLeftUp", clrLeftUp);
    fields.Read("clrLeftDown", clrLeftDown);
    fields.Read("clrRightUp", clrRightUp);
    fields.Read("clrRightDown", clrRightDown);
    fields.Read("CharGap", CharGap);
    fields.Read("LineGap", LineGap);
    fields.Read("Height", Height);
    fields.Read("AlignType", AlignType, kAlignWords);
    fields.Read("LockMaxHeight", LockMaxHeight);
    fields.Read("SpriteReduceHeight", SpriteReduceHeight);
    fields.Read("SpriteOffsetY", SpriteOffsetY);
    fields.Read("FontOffsetY", FontOffsetY);
}

HudTitleLabelSet::HudTitleLabelSet(const HudTitleAttribute& attribute)
    : m_pData(std::make_shared<std::vector<HudTitleAttribute>>(1, attribute)) {}

// A null pointer becomes a fresh empty array, so m_pData can be dereferenced without a check from
// here on.
HudTitleLabelSet::HudTitleLabelSet(Attributes attributes)
    : m_pData(attributes ? std::move(attributes) : std::make_shared<std::vector<HudTitleAttribute>>()) {}

const HudTitleAttribute& HudTitleLabelSet::GetTitle(int nColorIndex) const {
    // Must come before the clamp: with no entries, size() - 1 would wrap around to a huge unsigned
    // bound.
    if (m_pData->empty()) return PlainStyle();
    // The index is raised to 0 while still signed, since -1 turned into size_t would be huge and
    // pick the last entry. With three entries, -1 gives entry 0, 1 gives entry 1 and 7 gives entry
    // 2.
    return (*m_pData)[std::clamp<std::size_t>(std::max(nColorIndex, 0), 0, m_pData->size() - 1)];
}

void HudAniSetting::Read(Fields& fields) {
    // Replaces the contents of the existing array and not the pointer, so label sets that already
    // share the array see the new list. The list is read into a local first, and the array is left
    // as it was when Read answers false. References to old entries do not survive the replacement.
    const auto styles = [&fields](std::string_view name, HudTitleLabelSet::Attributes& attributes) {
        std::vector<HudTitleAttribute> list;
        if (fields.Read(name, list)) *attributes = std::move(list);
    };
    fields.Read("bRefresh", bRefresh);
    fields.Read("m_fDurationTime", m_fDurationTime);
    fields.Read("m_fCalbackTime", m_fCalbackTime);
    fields.Read("m_bKeep1280x720", m_bKeep1280x720);
    fields.Read("NormalPop", NormalPop);
    fields.Read("BlowPop", BlowPop);
    fields.Read("NormalUpdrift", NormalUpdrift);
    fields.Read("SkillPop", SkillPop);
    fields.Read("DotPop", DotPop);
    fields.Read("PKPop", PKPop);
    fields.Read("PKCritPop", PKCritPop);
    fields.Read("PKPop_Down", PKPop_Down);
    fields.Read("PKCritPop_Down", PKCritPop_Down);
    fields.Read("m_fTitleScaleMin", m_fTitleScaleMin);
    fields.Read("m_fTitleScaleMax", m_fTitleScaleMax);
    fields.Read("m_fTitleOffsetY", m_fTitleOffsetY);
    fields.Read("m_fNumberScaleMin", m_fNumberScaleMin);
    fields.Read("m_fNumberScaleMax", m_fNumberScaleMax);
    fields.Read("CameraNearDist", CameraNearDist);
    fields.Read("CameraFarDist", CameraFarDist);
    fields.Read("m_szBloodBk", m_szBloodBk);
    fields.Read("m_szBloodRed", m_szBloodRed);
    fields.Read("m_szBloodGreen", m_szBloodGreen);
    fields.Read("m_szBloodBlue", m_szBloodBlue);
    fields.Read("m_nBloodBkWidth", m_nBloodBkWidth);
    fields.Read("m_nBloodBkHeight", m_nBloodBkHeight);
    fields.Read("m_nBloodWidth", m_nBloodWidth);
    fields.Read("m_nBloodHeight", m_nBloodHeight);
    fields.Read("m_fTestBloodPos", m_fTestBloodPos);
    fields.Read("TeamFlagSprite", TeamFlagSprite);
    fields.Read("PKFlagSprite", PKFlagSprite);
    fields.Read("NpcMessionSprite", NpcMessionSprite);
    fields.Read("MeridianNumbHeader", MeridianNumbHeader);
    fields.Read("PlayerCorp", PlayerCorp);
    fields.Read("ItemName", ItemName);
    fields.Read("PetName", PetName);
    fields.Read("Blood", Blood);
    fields.Read("PKFlag", PKFlag);
    fields.Read("HeadIcon", HeadIcon);
    styles("PlayerTitle", PlayerTitle);
    styles("PrestigeTitle", PrestigeTitle);
    styles("DesignationTitle", DesignationTitle);
    styles("MonsterTitle", MonsterTitle);
    fields.Read("m_szTalkBk", m_szTalkBk);
    fields.Read("m_nTalkWidth", m_nTalkWidth);
    fields.Read("TalkBorderWidth", TalkBorderWidth);
    fields.Read("TalkBorderHeight", TalkBorderHeight);
    fields.Read("m_nTalkBkOffsetY", m_nTalkBkOffsetY);
    fields.Read("m_fTalkShowTime", m_fTalkShowTime);
    fields.Read("m_fTalkOffsetY", m_fTalkOffsetY);
    fields.Read("m_vTalkOffset", m_vTalkOffset);
    styles("TalkTitle", TalkTitle);
    fields.Read("HideAllTitle", HideAllTitle);
    fields.Read("CopyFirst", CopyFirst);
}

void HUDSprtieSetting::InitNumber(const std::string& szHeadName, const std::string& szPrefix) {
    // The sign sprites are siblings of the digits: with the prefix "hit_0", "_add" gives "hit_add"
    // and "_k" gives "hit_k".
    const auto variant = [&szPrefix](std::string_view ending) { return SpriteId(ReplaceAll(szPrefix, "_0", ending)); };
    m_nHeadID = SpriteId(szHeadName);
    m_nAddID = variant("_add");
    m_nSubID = variant("_reduce");
    m_nPointID = variant("_point");
    m_nLeftBracketID = variant("_bracket");
    m_nRightBracketID = variant("_bracket_01");
    m_nKID = variant("_k");
    m_nMID = variant("_m");
    m_nBID = variant("_b");
    // The digit is appended to the whole prefix, with its "_0" kept: "hit_0" and 7 give "hit_07".
    for (int digit = 0; digit < 10; ++digit) m_NumberID[digit] = SpriteId(szPrefix + char('0' + digit));
}

HudSetting& HudSetting::Instance() {
    // The object is stored before Init runs, so code reached from Init finds it through
    // instance_ptr() and makes no second one. The caller gets the settings without waiting for the
    // template, and must expect default values at first.
    if (!*s_pHudSetting) {
        *s_pHudSetting = std::make_unique<HudSetting>();
        (*s_pHudSetting)->Init();
    }
    return **s_pHudSetting;
}

void HudSetting::ApplySetting(const HudAniSetting& setting) {
    if (HudSetting* settings = instance_ptr()) settings->InitSetting(setting);
}

Task<> HudSetting::Init() {
    // Gives both arrays their full size before the first wait. Until InitSetting runs, the presets
    // are empty and the title sets are null pointers, which TitleStyle checks for.
    NumberAttibute.assign(kNumberTypes, HudAnimAttibute());
    TitleSets.clear();
    TitleSets.resize(kTitleTypes);
    // Sprite names resolve only against a configuration that has been read.
    CAtlasMng::instance();
    // The manager is looked up again on each check instead of being held across the wait. If it is
    // gone, the wait ends as well, and sprite names then resolve to 0.
    co_await WaitUntil([] {
        const CAtlasMng* current = CAtlasMng::instance_ptr();
        return !current || !current->m_bLoadingCfg;
    });
    OnTemplateLoaded(co_await HudDetail::LoadBuiltIn<Object>(kTemplatePath));
}

// A result that is not a scene object, or one without a HudAniSetting, leaves the current settings
// untouched.
void HudSetting::OnTemplateLoaded(const Ref<Object>& loaded) {
    const Ref<SceneObject> object = loaded.As<SceneObject>();
    if (!object) return;
    if (const Ref<HudAniSetting> setting = object->GetComponent<HudAniSetting>()) InitSetting(*setting);
}

// Can run repeatedly: presets, title sets and sprite ids are rebuilt from the component on each
// call. Don't keep a reference from NumberPreset or TitleStyle across it, because the entries
// behind it are replaced.
void HudSetting::InitSetting(const HudAniSetting& setting) {
    struct PresetUse {
        const HudAnimAttibute HudAniSetting::* preset;
        std::initializer_list<int> types;
    };
    // The numbers are HUDNumberRenderType values, so reordering that enum means changing these
    // lists too. Together they name each type from 0 to 35 exactly once; 22, for example, is
    // HUD_PK_CRIT_DAMAGE and takes PKCritPop.
    const PresetUse uses[] = {
        {&HudAniSetting::BlowPop, {0, 1, 3, 8, 33}},
        {&HudAniSetting::DotPop, {2, 9, 10}},
        {&HudAniSetting::NormalPop, {4, 5, 6, 7, 11, 19, 20, 27, 30, 34}},
        {&HudAniSetting::PKPop, {12, 21, 23, 28, 31}},
        {&HudAniSetting::PKPop_Down, {13, 24, 26, 29, 32, 35}},
        {&HudAniSetting::SkillPop, {14}},
        {&HudAniSetting::NormalUpdrift, {15, 16, 17, 18}},
        {&HudAniSetting::PKCritPop, {22}},
        {&HudAniSetting::PKCritPop_Down, {25}},
    };
    NumberAttibute.assign(kNumberTypes, HudAnimAttibute());
    for (const PresetUse& use : uses) {
        for (const int type : use.types) NumberAttibute[type] = setting.*use.preset;
    }

    m_fDurationTime = setting.m_fDurationTime;
    m_bKeep1280x720 = setting.m_bKeep1280x720;
    m_fTitleScaleMin = setting.m_fTitleScaleMin;
    m_fTitleScaleMax = setting.m_fTitleScaleMax;
    m_fNumberScaleMin = setting.m_fNumberScaleMin;
    m_fNumberScaleMax = setting.m_fNumberScaleMax;
    CameraNearDist = setting.CameraNearDist;
    CameraFarDist = setting.CameraFarDist;

    TitleSets.clear();
    TitleSets.resize(kTitleTypes);
    // Slots follow the HUDTilteType values. The four kinds with colour variants (0, 1, 3 and 4)
    // share the component's arrays, so edits there show at once. The other six hold a copy of a
    // single style, and a change to one needs another InitSetting.
    TitleSets[0] = std::make_unique<HudTitleLabelSet>(setting.PlayerTitle);
    TitleSets[1] = std::make_unique<HudTitleLabelSet>(setting.PrestigeTitle);
    TitleSets[2] = std::make_unique<HudTitleLabelSet>(setting.PlayerCorp);
    TitleSets[3] = std::make_unique<HudTitleLabelSet>(setting.DesignationTitle);
    TitleSets[4] = std::make_unique<HudTitleLabelSet>(setting.MonsterTitle);
    TitleSets[5] = std::make_unique<HudTitleLabelSet>(setting.ItemName);
    TitleSets[6] = std::make_unique<HudTitleLabelSet>(setting.PetName);
    TitleSets[7] = std::make_unique<HudTitleLabelSet>(setting.Blood);
    TitleSets[8] = std::make_unique<HudTitleLabelSet>(setting.PKFlag);
    TitleSets[9] = std::make_unique<HudTitleLabelSet>(setting.HeadIcon);

    m_fTitleOffsetY = setting.m_fTitleOffsetY;
    m_nBloodBk = SpriteId(setting.m_szBloodBk);
    m_nBloodRed = SpriteId(setting.m_szBloodRed);
    m_nBloodGreen = SpriteId(setting.m_szBloodGreen);
    m_nBloodBlue = SpriteId(setting.m_szBloodBlue);
    m_nBloodBkWidth = setting.m_nBloodBkWidth;
    m_nBloodBkHeight = setting.m_nBloodBkHeight;
    m_nBloodWidth = setting.m_nBloodWidth;
    m_nBloodHeight = setting.m_nBloodHeight;
    m_fTestBloodPos = setting.m_fTestBloodPos;
    m_nTeamFlagPic = SpriteId(setting.TeamFlagSprite);
    m_nPKFlagPic = SpriteId(setting.PKFlagSprite);
    m_nNpcMissionPic = SpriteId(setting.NpcMessionSprite);

    // A header of "num_" gives "num_0" to "num_9", each stored at the index of its digit.
    for (int digit = 0; digit < 10; ++digit)
        MeridianPic[digit] = SpriteId(setting.MeridianNumbHeader + char('0' + digit));

    m_nTalkBk = SpriteId(setting.m_szTalkBk);
    m_nTalkWidth = setting.m_nTalkWidth;
    TalkBorderWidth = setting.TalkBorderWidth;
    TalkBorderHeight = setting.TalkBorderHeight;
    m_nTalkBkOffsetY = setting.m_nTalkBkOffsetY;
    m_fTalkShowTime = setting.m_fTalkShowTime;
    m_fTalkOffsetY = setting.m_fTalkOffsetY;
    m_vTalkOffset = setting.m_vTalkOffset;
    // Shares the component's array, like the title sets with colour variants.
    TalkTitle = setting.TalkTitle;
    HideAllTitle = setting.HideAllTitle;
}

const HudAnimAttibute& HudSetting::NumberPreset(int type) const {
    // Negative types and types past the end take the empty preset. HUD_SHOW_NUMBER is 36, one past
    // the last of the 36 entries, so it lands there too.
    return type >= 0 && type < std::ssize(NumberAttibute) ? NumberAttibute[type] : EmptyPreset();
}

const HudTitleAttribute& HudSetting::TitleStyle(HUDTilteType type, int nColorIndex) const {
    // A negative type becomes a huge unsigned value, so the one upper-bound test rejects it as
    // well. Tilte_Number is 10, just past the ten sets, and gets the plain style.
    const auto index = static_cast<std::size_t>(type);
    if (index >= TitleSets.size() || !TitleSets[index]) return PlainStyle();
    return TitleSets[index]->GetTitle(nColorIndex);
}
