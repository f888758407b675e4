#include <cstdint>
#include <limits>

#include "hud/HudFixture.h"
#include "hud/render/HUDNumberRender.h"

namespace {

using namespace Platform;
using enum HUDNumberRenderType;
using Testing::TestSprite;

// Presets that hold still for five seconds; PKPop puts its numbers at a fixed place of the screen.
constexpr std::string_view kSettings = R"({"components": [{"type": "HudAniSetting",
    "m_fDurationTime": 2,
    "NormalPop": {"AlphaCurve": [[0, 1], [5, 1]], "ScaleCurve": [[0, 1]], "Duration": 5},
    "BlowPop": {"AlphaCurve": [[0, 1], [5, 1]], "ScaleCurve": [[0, 1]], "Duration": 5},
    "PKPop_Down": {"AlphaCurve": [[0, 1], [5, 1]], "ScaleCurve": [[0, 1]], "Duration": 5},
    "PKPop": {"AlphaCurve": [[0, 1], [5, 1]], "ScaleCurve": [[0, 1]], "Duration": 5, "ScreenAlign": true,
              "ScreenAlignType": "align_right", "OffsetX": 100, "OffsetY": 320}}]})";

std::vector<TestSprite> NumberSprites() {
    std::vector<TestSprite> sprites;
    for (const std::string prefix : {"white", "red", "yellow"}) {
        for (int digit = 0; digit < 10; ++digit) sprites.push_back({prefix + "_0" + char('0' + digit), 20, 30});
    }
    for (const char* sign : {"white_point", "white_add", "yellow_add"}) sprites.push_back({sign, 10, 10});
    for (const char* tall : {"white_k", "white_b", "white_bracket", "white_bracket_01", "yellow_k"})
        sprites.push_back({tall, 14, 30});
    sprites.push_back({"normal_gray_miss", 60, 30});
    sprites.push_back({"img_shield_01", 30, 30});
    return sprites;
}

class HUDNumberTest : public Testing::HudTest {
protected:
    HUDNumberTest() : HudTest(kSettings, NumberSprites()) {}

    /// The sprites of the newest number, by name.
    std::vector<std::string> Shown() const {
        std::vector<std::string> names;
        if (!numbers.m_ValidList) return names;
        for (const HUDVertex* quad : numbers.m_ValidList->m_aSprite) {
            const UISpriteInfo* sprite = mng->GetSpriteByID(quad->SpriteID);
            names.push_back(sprite ? sprite->name : "none");
        }
        return names;
    }

    void Add(HUDNumberRenderType type, std::int64_t value, int showHead = 0, std::int64_t extra = 0) {
        numbers.AddHudNumber({0, 0}, type, value, showHead, extra);
    }

    HUDNumberRender& numbers = HUDNumberRender::Instance();
};

TEST_F(HUDNumberTest, LargeValuesShowOneDecimalAndTheirSuffix) {
    const std::vector<std::string> mostNegative = {"white_09",    "white_02", "white_02", "white_03", "white_03",
                                                   "white_07",    "white_02", "white_00", "white_03", "white_06",
                                                   "white_point", "white_09", "white_b"};
    const struct {
        HUDNumberRenderType type;
        std::int64_t value;
        std::vector<std::string> shown;
    } cases[] = {
        {HUD_NORMAL_PHYSICDAMAGE, 12345, {"white_01", "white_02", "white_point", "white_03", "white_k"}},
        {HUD_CRIT_CRIT_PHYSICDAMAGE, 12345, {"red_01", "red_02"}},
        {HUD_NORMAL_PHYSICDAMAGE, 1000, {"white_01", "white_k"}},
        {HUD_NORMAL_PHYSICDAMAGE, 999, {"white_09", "white_09", "white_09"}},
        {HUD_NORMAL_PHYSICDAMAGE, -42, {"white_04", "white_02"}},
        {HUD_NORMAL_PHYSICDAMAGE, std::numeric_limits<std::int64_t>::min(), mostNegative},
    };
    for (const auto& c : cases) {
        Add(c.type, c.value);
        EXPECT_EQ(Shown(), c.shown) << c.value;
    }
    Add(HUD_NORMAL_PHYSICDAMAGE, 12345);
    const auto& quads = numbers.m_ValidList->m_aSprite;
    EXPECT_EQ(quads[2]->Offset.x - (quads[1]->Offset.x + quads[1]->width), -15) << "the point comes 15 closer";
}

TEST_F(HUDNumberTest, EachKindShowsItsOwnParts) {
    Add(HUD_DODGE, 500, 1);
    EXPECT_EQ(Shown(), std::vector<std::string>{"normal_gray_miss"});
    Add(HUD_DODGE, 500, 0);
    EXPECT_TRUE(Shown().empty());
    Add(HUD_SHIELD_DAMAGE_D, 7);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"white_bracket", "white_07", "white_bracket_01"}));
    Add(HUD_NORMAL_PHYSICDAMAGE, 12, 0, 250);
    EXPECT_EQ(Shown(),
              (std::vector<std::string>{"white_01", "white_02", "yellow_add", "yellow_02", "yellow_05", "yellow_00"}));
    EXPECT_EQ(numbers.m_ValidList->m_nType, HUD_EXTRA_DAMAGE) << "the row moves as an extra number";
    Add(HUD_SHOW_NUMBER, 5);
    EXPECT_EQ(numbers.m_ValidList->m_nType, HUD_EXTRA_DAMAGE) << "the kind without a preset is ignored";
}

TEST_F(HUDNumberTest, SpreadNumbersCycleTheirDirectionsAndTowersDoNotSpread) {
    std::vector<float> directions;
    directions.reserve(10);
    for (int i = 0; i < 10; ++i) directions.push_back(numbers.GetRandomRatioPos());
    EXPECT_EQ(directions, (std::vector<float>{135, 180, 0, 45, 90, -135, -180, -45, -90, 135}));
    Add(HUD_TOWER_DAMAGE, 3);
    EXPECT_EQ(numbers.m_ValidList->flipX, 1);
    EXPECT_EQ(numbers.m_ValidList->flipY, 1);
}

TEST_F(HUDNumberTest, AScreenAlignedNumberStandsAtItsPlaceOfTheScreen) {
    Screen(1920, 1080);
    Add(HUD_PK_DODGE, 1);
    EXPECT_FLOAT_EQ(numbers.m_ValidList->m_vScreenPos.x, 1.5f * 1180);
    EXPECT_FLOAT_EQ(numbers.m_ValidList->m_vScreenPos.y, 320.0f * 1080 / 1280);
}

TEST_F(HUDNumberTest, AWideScreenShowsNumbersLarger) {
    Screen(1440, 2560);
    Add(HUD_NORMAL_PHYSICDAMAGE, 1);
    EXPECT_FLOAT_EQ(numbers.m_ValidList->m_aSprite[0]->Scale, 0.8f * 1440 / 1080 * 1.2f);
}

TEST_F(HUDNumberTest, ATimedDarkEndsAfterItsTimeAlsoWhenItBeganBeforeTheFirstNumber) {
    numbers.OnStartScreenDark(2);
    Add(HUD_NORMAL_PHYSICDAMAGE, 1);
    EXPECT_FALSE(numbers.m_ValidList) << "no number while dark";
    StepFrames(110);
    EXPECT_TRUE(numbers.m_bStartDark);
    StepFrames(20);
    EXPECT_FALSE(numbers.m_bStartDark);
    Add(HUD_NORMAL_PHYSICDAMAGE, 1);
    EXPECT_TRUE(numbers.m_ValidList);
}

TEST_F(HUDNumberTest, ANumberWithoutAnimationStillGoesAfterItsDuration) {
    Add(HUD_SKILL, 5);
    ASSERT_TRUE(numbers.m_ValidList);
    const Vector2 laidOut = numbers.m_ValidList->m_aSprite[0]->Offset;
    StepFrames(110);
    ASSERT_TRUE(numbers.m_ValidList) << "the default duration of 2 s has not passed";
    EXPECT_EQ(numbers.m_ValidList->m_aSprite[0]->Offset, laidOut);
    StepFrames(20);
    EXPECT_FALSE(numbers.m_ValidList);
    EXPECT_TRUE(numbers.GetCmdBuffer().empty()) << "with no number on screen nothing is drawn";
}

}  // namespace
