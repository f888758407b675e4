#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/async/Task.h"
#include "platform/base/Curve.h"
#include "platform/base/Math.h"
#include "platform/base/RunLocal.h"
#include "platform/scene/Component.h"

namespace Platform {
class Fields;
}

enum class HUDAlignType : std::int32_t { align_left = 0, align_center = 1, align_right = 2 };

enum class HUDBloodType : std::int32_t { Blood_None = 0, Blood_Red = 1, Blood_Green = 2, Blood_Blue = 3 };

/// The row kinds of a name plate; the value indexes HudSetting::TitleSets.
enum class HUDTilteType : std::int32_t {
    PlayerName = 0,
    PlayerPrestige = 1,
    PlayerCorp = 2,
    PlayerDesignation = 3,
    MonsterName = 4,
    ItemName = 5,
    PetName = 6,
    Blood = 7,
    PKFlag = 8,
    HeadIcon = 9,
    Tilte_Number = 10,
};

/// The kinds of damage number; the value indexes the number presets and sprite styles.
enum class HUDNumberRenderType : std::int32_t {
    HUD_CRIT_CRIT_PHYSICDAMAGE,
    HUD_CRIT_CRIT_MAGICDAMAGE,
    HUD_NORMAL_CURE,
    HUD_CRIT_CURE,
    HUD_NORMAL_PHYSICDAMAGE,
    HUD_NORMAL_MAGICDAMAGE,
    HUD_SHIELD,
    HUD_NORMAL_GOD,
    HUD_CRIT_GOD,
    HUD_DOT_PHYSICDAMAGE,
    HUD_DOT_MAGICDAMAGE,
    HUD_DODGE,
    HUD_PK_DODGE,
    HUD_PK_DODGE_D,
    HUD_SKILL,
    HUD_TOWER_DAMAGE,
    HUD_TOWER_CRITDAMAGE,
    HUD_TOWER_CURE,
    HUD_TOWER_SHIELD,
    HUD_MIANYI,
    HUD_ABSORB,
    HUD_PK_DAMAGE,
    HUD_PK_CRIT_DAMAGE,
    HUD_PK_CURE,
    HUD_PK_DAMAGE_D,
    HUD_PK_CRIT_DAMAGE_D,
    HUD_PK_CURE_D,
    HUD_THORNY,
    HUD_PK_THORNY,
    HUD_PK_THORNY_D,
    HUD_PARRY,
    HUD_PK_PARRY,
    HUD_PK_PARRY_D,
    HUD_EXTRA_DAMAGE,
    HUD_SHIELD_DAMAGE,
    HUD_SHIELD_DAMAGE_D,
    HUD_SHOW_NUMBER,
};

/// The animation preset of one kind of damage number. Curves run over the seconds since the number appeared; moves
/// are pixels of a 1280 x 720 screen.
struct HudAnimAttibute {
    /// A preset without keys in its alpha curve is empty: numbers on it are laid out and never animated.
    bool empty() const { return AlphaCurve.keys().empty(); }

    void Read(Platform::Fields& fields);

    Platform::Curve AlphaCurve;
    Platform::Curve ScaleCurve;
    Platform::Curve MoveXCurve;
    Platform::Curve MoveYCurve;
    /// 0 or less takes the renderer's default.
    float Duration = 0;
    float OffsetX = 0;
    float OffsetY = 0;
    /// Authored, not read.
    float GapTime = 0;
    int SpriteGap = 0;
    HUDAlignType AlignType = HUDAlignType::align_left;
    /// At a fixed place of the screen instead of over the unit; OffsetX and OffsetY then give it in a 1280-wide frame.
    bool ScreenAlign = false;
    HUDAlignType ScreenAlignType = HUDAlignType::align_left;
    Platform::Vector2 HeadOffset;
};

/// The style of one name-plate row or talk text.
struct HudTitleAttribute {
    enum class Effect : std::int32_t { None = 0, Shadow = 1, Outline = 2 };

    void Read(Platform::Fields& fields);

    Effect Style = Effect::None;
    Platform::Color32 clrShadow{0, 0, 0, 255};
    int OffsetX = 1;
    int OffsetY = 1;
    Platform::Color clrLeftUp = Platform::Color::White();
    Platform::Color clrLeftDown = Platform::Color::White();
    Platform::Color clrRightUp = Platform::Color::White();
    Platform::Color clrRightDown = Platform::Color::White();
    /// Pixels between the items of a row, and after a row.
    int CharGap = 0;
    int LineGap = 0;
    /// The nominal glyph height, for vertical centring.
    int Height = 0;
    HUDAlignType AlignType = HUDAlignType::align_center;
    /// The smallest row height, when above 0.
    int LockMaxHeight = 0;
    int SpriteReduceHeight = 0;
    int SpriteOffsetY = 0;
    int FontOffsetY = 0;
};

/// The colour variants of one row kind.
class HudTitleLabelSet {
public:
    using Attributes = std::shared_ptr<std::vector<HudTitleAttribute>>;

    /// A one-entry set that holds a copy.
    explicit HudTitleLabelSet(const HudTitleAttribute& attribute);
    /// Shares the array, so that edits of its entries are seen at once.
    explicit HudTitleLabelSet(Attributes attributes);

    /// The entry at the index, clamped into the set. A set without entries answers a plain style.
    const HudTitleAttribute& GetTitle(int nColorIndex) const;

    Attributes m_pData;
};

/// The authored look of the HUD: a component of the built-in template "HUD/HUDSetting". The HUD reads it only
/// through HudSetting, which copies it once the template has loaded.
class HudAniSetting final : public Platform::Component {
public:
    void Read(Platform::Fields& fields);

    bool bRefresh = false;
    float m_fDurationTime = 2;
    float m_fCalbackTime = 1;
    bool m_bKeep1280x720 = true;
    HudAnimAttibute NormalPop, BlowPop, NormalUpdrift, SkillPop, DotPop, PKPop, PKCritPop, PKPop_Down, PKCritPop_Down;
    float m_fTitleScaleMin = 0.1f;
    float m_fTitleScaleMax = 0.8f;
    float m_fTitleOffsetY = 0.5f;
    float m_fNumberScaleMin = 0.8f;
    float m_fNumberScaleMax = 0.8f;
    float CameraNearDist = 6.5f;
    float CameraFarDist = 40;
    std::string m_szBloodBk, m_szBloodRed, m_szBloodGreen, m_szBloodBlue;
    int m_nBloodBkWidth = 0, m_nBloodBkHeight = 0, m_nBloodWidth = 0, m_nBloodHeight = 0;
    float m_fTestBloodPos = 1;
    std::string TeamFlagSprite, PKFlagSprite, NpcMessionSprite;
    /// The ten digit sprites of the counter are this name followed by 0 to 9.
    std::string MeridianNumbHeader;
    HudTitleAttribute PlayerCorp, ItemName, PetName, Blood, PKFlag, HeadIcon;
    HudTitleLabelSet::Attributes PlayerTitle = std::make_shared<std::vector<HudTitleAttribute>>();
    HudTitleLabelSet::Attributes PrestigeTitle = std::make_shared<std::vector<HudTitleAttribute>>();
    HudTitleLabelSet::Attributes DesignationTitle = std::make_shared<std::vector<HudTitleAttribute>>();
    HudTitleLabelSet::Attributes MonsterTitle = std::make_shared<std::vector<HudTitleAttribute>>();
    std::string m_szTalkBk;
    int m_nTalkWidth = 300;
    int TalkBorderWidth = 15;
    int TalkBorderHeight = 20;
    int m_nTalkBkOffsetY = -10;
    float m_fTalkShowTime = 5;
    float m_fTalkOffsetY = 0.2f;
    Platform::Vector2 m_vTalkOffset;
    HudTitleLabelSet::Attributes TalkTitle = std::make_shared<std::vector<HudTitleAttribute>>();
    bool HideAllTitle = false;
    bool CopyFirst = false;
};

/// The sprite ids of one damage-number style; 0 means no sprite.
class HUDSprtieSetting {
public:
    /// Resolves the ids: the head by its name, the signs and suffixes by the prefix with "_0" replaced, the digits
    /// as the prefix followed by 0 to 9.
    void InitNumber(const std::string& szHeadName, const std::string& szPrefix);

    int m_nHeadID = 0;
    int m_nAddID = 0;
    int m_nSubID = 0;
    int m_nPointID = 0;
    int m_nLeftBracketID = 0;
    int m_nRightBracketID = 0;
    int m_nKID = 0;
    int m_nMID = 0;
    int m_nBID = 0;
    std::array<int, 10> m_NumberID{};
};

/// The HUD's settings at run time, copied from the authored HudAniSetting with sprite names turned into ids. The
/// number presets, the row styles and the talk layout are read by the HUD renderers. Main thread only.
///
/// Until the template has loaded, the values are the defaults below, and once loading has begun the preset and style
/// arrays hold empty entries.
class HudSetting {
public:
    static constexpr const char* kTemplatePath = "HUD/HUDSetting";
    static constexpr int kNumberTypes = 36;
    static constexpr int kTitleTypes = 10;

    /// Created, and its load started, by the first call.
    static HudSetting& Instance();
    /// Null before the first Instance().
    static HudSetting* instance_ptr() { return s_pHudSetting->get(); }
    /// For edits of the component at run time; nothing before the settings exist.
    static void ApplySetting(const HudAniSetting& setting);

    /// Loads the template, once the atlas configuration has been read, so that sprite names find their ids.
    Task<> Init();
    void InitSetting(const HudAniSetting& setting);

    /// The number preset of the type, or an empty one for a type without.
    const HudAnimAttibute& NumberPreset(int type) const;
    /// The style of a row kind and colour index; a plain style for a kind that has none yet.
    const HudTitleAttribute& TitleStyle(HUDTilteType type, int nColorIndex) const;

    float m_fDurationTime = 2;
    float m_fCalbackTime = 1;
    bool m_bKeep1280x720 = true;
    float m_fTitleScaleMin = 0.1f;
    float m_fTitleScaleMax = 0.8f;
    float m_fNumberScaleMin = 0.8f;
    float m_fNumberScaleMax = 0.8f;
    float CameraNearDist = 6.5f;
    float CameraFarDist = 40;
    float m_fTitleOffsetY = 0.5f;
    int m_nBloodBk = 0, m_nBloodRed = 0, m_nBloodGreen = 0, m_nBloodBlue = 0;
    int m_nBloodBkWidth = 0, m_nBloodBkHeight = 0, m_nBloodWidth = 0, m_nBloodHeight = 0;
    float m_fTestBloodPos = 1;
    int m_nTeamFlagPic = 0, m_nPKFlagPic = 0, m_nNpcMissionPic = 0;
    std::array<int, 10> MeridianPic{};
    std::vector<HudAnimAttibute> NumberAttibute;
    std::vector<std::unique_ptr<HudTitleLabelSet>> TitleSets;
    int m_nTalkBk = 0;
    int m_nTalkWidth = 300;
    int TalkBorderWidth = 15;
    int TalkBorderHeight = 20;
    int m_nTalkBkOffsetY = -10;
    float m_fTalkShowTime = 5;
    float m_fTalkOffsetY = 0.2f;
    Platform::Vector2 m_vTalkOffset;
    HudTitleLabelSet::Attributes TalkTitle = std::make_shared<std::vector<HudTitleAttribute>>();
    bool HideAllTitle = false;

private:
    void OnTemplateLoaded(const Ref<Platform::Object>& loaded);

    static RunLocal<std::unique_ptr<HudSetting>> s_pHudSetting;
};
