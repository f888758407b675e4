/*
 * Hands the HUD's numbers, titles and talk bubbles NaN, infinities and oversized texts, then
 * checks both the state they keep and the warnings they print. The three renderers are shared
 * instances, and the tests read their lists and fields directly. Some mistakes show only when a
 * frame runs, so tests step between the bad value and the check. The warnings are compared as a
 * whole list in order, so a repeated or additional message fails a test just as a lacking one
 * does.
 */
#include <limits>

#include "hud/HudFixture.h"
#include "hud/render/HUDNumberRender.h"
#include "hud/render/HUDTalk.h"
#include "hud/render/HUDTitleInfo.h"
#include "support/HeapMeter.h"

namespace {

using namespace Platform;
using testing::ElementsAre;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// The fill is 100 pixels wide, so a fraction of 0.25 reads as 25 pixels, and the talk time of 3
// seconds is what a bubble without a usable time must get.
constexpr std::string_view kSettings = R"({"components": [{"type": "HudAniSetting",
    "NormalPop": {"AlphaCurve": [[0, 1], [5, 1]], "ScaleCurve": [[0, 1]], "Duration": 5},
    "m_szBloodBk": "bar", "m_szBloodRed": "bar", "m_nBloodBkWidth": 100, "m_nBloodBkHeight": 10,
    "m_nBloodWidth": 100, "m_nBloodHeight": 10, "m_szTalkBk": "bar", "m_nTalkWidth": 120, "m_fTalkShowTime": 3}]})";

// What gameplay code gives the HUD by mistake: values that are not finite, and texts of any length.
class HUDMisuseTest : public Testing::HudTest {
protected:
    HUDMisuseTest()
        : HudTest(kSettings, {{"bar", 30, 12}, {"white_00", 20, 30}, {"white_k", 14, 30}, {"odd", kNaN, 1e20f}}) {
        unit = SceneObject::Create("Unit");
    }

    // Titles made here all follow the same unit, so moving it moves every one of them. The
    // renderer keeps the title; the caller gets just a reference.
    HUDTitleInfo& NewTitle(float offsetY = 0) {
        return *titles.GetTitle(titles.RegisterTitle(unit->transform(), offsetY, false));
    }

    /// The width of a health bar's fill: the middle cell of its nine, after the back.
    static float FillWidth(const HUDTitleInfo& title) {
        // Quad 0 is the bar's back and quads 1 to 9 are the fill, so the middle cell is quad 5.
        // With this sprite the side cells take no width, and the middle shows the whole fill.
        const HUDVertex& middle = *title.m_aSprite[1 + 4];
        return middle.vecRU.x - middle.vecLU.x;
    }

    HUDTitleInfo::HUDTitleRender& titles = HUDTitleInfo::HUDTitleRender::Instance();
    HUDNumberRender& numbers = HUDNumberRender::Instance();
    HUDTalk::HUDTalkRender& talks = HUDTalk::HUDTalkRender::Instance();
    Ref<SceneObject> unit;
};

TEST_F(HUDMisuseTest, AFillIsHeldToZeroToOneWithNaNAsZero) {
    HUDTitleInfo& title = NewTitle();
    // A NaN is tried both when the bar is made and later through SetBloodPos.
    title.PushBlood(HUDBloodType::Blood_Red, kNaN);
    EXPECT_EQ(FillWidth(title), 0);
    const std::pair<float, float> fills[] = {{0.25f, 25}, {kInfinity, 100}, {7, 100}, {-kInfinity, 0}, {kNaN, 0}};
    for (const auto& [fill, width] : fills) {
        title.SetBloodPos(fill);
        EXPECT_EQ(FillWidth(title), width) << fill;
    }
    // Four values that are not finite give one warning. The 7 is finite, so it is held to 1
    // without any.
    EXPECT_THAT(console.TakeWarnings(),
                ElementsAre("HUD: a health bar's fill is not finite; NaN is taken as 0, and an infinity as the nearer "
                            "end"));
}

TEST_F(HUDMisuseTest, PlacesAndOffsetsThatAreNotFiniteGetADefinedResultAndOneWarningAKind) {
    numbers.AddHudNumber({kNaN, 0}, HUDNumberRenderType::HUD_NORMAL_PHYSICDAMAGE, 12);
    numbers.AddHudNumber({0, kInfinity}, HUDNumberRenderType::HUD_NORMAL_PHYSICDAMAGE, 12);
    EXPECT_EQ(numbers.m_ValidList, nullptr) << "such numbers are not shown";

    HUDTitleInfo& title = NewTitle(kNaN);
    EXPECT_EQ(title.m_fOffsetY, 0);
    title.SetOffsetY(kInfinity);
    EXPECT_EQ(title.m_fOffsetY, 0);
    // Places the title once from a finite position, so that there is a real place to compare with
    // afterwards.
    Step();
    const Vector3 before = title.m_vPos;
    unit->transform()->localPosition = {kNaN, 1, 0};
    StepFrames(2);
    EXPECT_EQ(title.m_vPos, before) << "the title stays where it was";

    // The unit still stands at NaN, so this one bubble brings three mistakes: its offset, its time
    // and its unit's place.
    talks.ShowTalk(unit->transform(), "hi", kInfinity, kNaN, 0);
    const HUDTalk& bubble = *talks.m_TalkList.back();
    EXPECT_FLOAT_EQ(bubble.m_fEndTime - bubble.m_fStartTime, 3) << "the settings' show time";
    EXPECT_EQ(bubble.m_vPos, Vector3()) << "a bubble of a unit at no place starts at the origin";
    StepFrames(2);

    EXPECT_THAT(console.TakeWarnings(),
                ElementsAre("HUD: a damage number's position is not finite; such numbers are not shown",
                            "HUD: a head title's offset is not finite; it is taken as 0",
                            "HUD: a head title's unit stands at a place that is not finite; its title stays where it "
                            "was",
                            "HUD: a talk bubble's offset is not finite; it is taken as 0",
                            "HUD: a talk bubble's show time is not a number; the settings' time is taken",
                            "HUD: a talk bubble's unit stands at a place that is not finite; its bubble stays where "
                            "it was"));
}

TEST_F(HUDMisuseTest, AScreenDarkOfNaNSecondsEndsAsOneOfNone) {
    numbers.AddHudNumber({0, 0}, HUDNumberRenderType::HUD_NORMAL_PHYSICDAMAGE, 12);
    NewTitle();
    numbers.OnStartScreenDark(kNaN);
    titles.OnStartScreenDark(kNaN);
    // Comparisons with NaN are false, so a NaN end time might never be reached. Four frames of
    // half a second go past the one second that titles add.
    StepFrames(4, 0.5);
    EXPECT_FALSE(numbers.m_bStartDark);
    EXPECT_FALSE(titles.m_bStartDark) << "after the second that titles add";
    EXPECT_THAT(console.TakeWarnings(), ElementsAre("HUD: a screen dark's time is not a number; it is taken as 0"));
}

TEST_F(HUDMisuseTest, LongTextsAreCutWithOneWarningThatNamesTheUnit) {
    HUDTitleInfo& title = NewTitle();
    const std::size_t before = Testing::HeapInUse();
    title.PushTitle(std::string(1 << 20, 'a'), HUDTilteType::PlayerName, 0);
    StepFrames(2);
    EXPECT_LT(Testing::HeapInUse() - before, std::size_t(1) << 20) << "a megabyte of text costs less than itself";
    // One quad for each character that was kept.
    EXPECT_EQ(title.m_aSprite.size, HUDTitleInfo::kMaxLineText);
    EXPECT_EQ(title.m_TitleLine[0]->m_szText.size(), std::size_t(HUDTitleInfo::kMaxLineText));

    // Cut where a character starts, counted in 16-bit units as the HUD lays text out; a text at the bound stays whole.
    std::string faces;
    // Each face takes four bytes of UTF-8 but two 16-bit units. 200 faces count as 400, and the
    // bound of 256 keeps 128 of them, or 512 bytes.
    for (int i = 0; i < 200; ++i) faces += "\U0001F600";
    title.PushTitle(faces, HUDTilteType::PlayerName, 0);
    EXPECT_EQ(title.m_TitleLine[1]->m_szText, faces.substr(0, 4 * 128));
    // Exactly at the bound nothing is cut, so this text adds no warning to the list below.
    title.PushTitle(std::string(HUDTitleInfo::kMaxLineText, 'b'), HUDTilteType::PlayerName, 0);
    EXPECT_EQ(title.m_TitleLine[2]->m_szText.size(), std::size_t(HUDTitleInfo::kMaxLineText));

    talks.ShowTalk(unit->transform(), std::string(1 << 20, 'c'), 0, 5, 0);
    EXPECT_EQ(talks.m_TalkList.back()->m_szTalk.size(), std::size_t(HUDTalk::kMaxText));

    // Unlike the warnings about values that are not finite, these come for each cut text, with its
    // own length.
    EXPECT_THAT(console.TakeWarnings(),
                ElementsAre("head title of \"Unit\": a text of 1048576 characters is cut to its first 256",
                            "head title of \"Unit\": a text of 400 characters is cut to its first 256",
                            "talk bubble of \"Unit\": a text of 1048576 characters is cut to its first 512"));
}

TEST_F(HUDMisuseTest, SizesFromAnyFloatConvertToPixels) {
    // 2147483520 is the largest float below 2^31; converting a larger one to a 32-bit int is
    // undefined, so values are held to it on both sides. Halves go up: 2.5 gives 3 and -2.5 gives
    // -2.
    const float cases[][2] = {
        {kNaN, 0}, {kInfinity, 2147483520}, {-kInfinity, -2147483520}, {1e20f, 2147483520}, {2.5f, 3}, {-2.5f, -2}};
    for (const auto& [value, pixels] : cases) EXPECT_EQ(HudDetail::RoundHalfUp(value), pixels) << value;
    // ToPixels drops the fraction toward zero, where rounding would give -8.
    EXPECT_EQ(HudDetail::ToPixels(-7.9f), -7);
    EXPECT_EQ(mng->GetSpriteWidth(Id("odd")), 0) << "an atlas record may hold any float";
    EXPECT_EQ(mng->GetSpriteHeight(Id("odd")), 2147483520);
}

}  // namespace
