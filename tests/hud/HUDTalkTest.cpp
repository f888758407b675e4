#include "hud/HudFixture.h"
#include "hud/render/HUDTalk.h"
#include "hud/render/HUDTitleInfo.h"
#include "hud/text/HUDTextParse.h"

namespace {

using namespace Platform;

// Bubbles 100 pixels wide, with icons in place of words; colour index 0 has a gap of 2, index 1 one of 6.
constexpr std::string_view kSettings = R"({"components": [{"type": "HudAniSetting",
    "m_szTalkBk": "back", "m_nTalkWidth": 100, "m_fTalkShowTime": 3,
    "TalkTitle": [{"CharGap": 2, "LineGap": 1}, {"CharGap": 6, "LineGap": 1}]}]})";

class HUDTalkTest : public Testing::HudTest {
protected:
    HUDTalkTest() : HudTest(kSettings, {{"back", 30, 30}, {"coin", 24.6f, 24.4f}, {"bar", 60, 10}}) {
        unit = SceneObject::Create("Unit");
    }

    std::string Icon(const char* sprite, int w = 30, int h = 30) const {
        return "[4#" + std::to_string(Id(sprite)) + ";" + std::to_string(w) + ";" + std::to_string(h) + "]";
    }

    HUDTalk& Bubble() const { return *talks.m_TalkList.back(); }

    HUDTalk::HUDTalkRender& talks = HUDTalk::HUDTalkRender::Instance();
    Ref<SceneObject> unit;
};

TEST_F(HUDTalkTest, ShortShowTimesTakeTheSettingsTime) {
    talks.ShowTalk(unit->transform(), "hi", 0, 0.5f, 0);
    EXPECT_FLOAT_EQ(Bubble().m_fEndTime - Bubble().m_fStartTime, 3);
    talks.ShowTalk(unit->transform(), "hi", 0, 1, 0);
    EXPECT_FLOAT_EQ(Bubble().m_fEndTime - Bubble().m_fStartTime, 1);
    EXPECT_EQ(talks.m_TalkList.front()->m_aSprite.size, 0) << "the first bubble of the unit went at once";
}

TEST_F(HUDTalkTest, IconsTakeTheirSpritesSizeAndWrapAtTheWidth) {
    // Three bars of 60 in 100 pixels: one a row. A coin given as 30 x 30 is laid out at its own 25 x 24.
    talks.ShowTalk(unit->transform(), Icon("coin") + Icon("bar", 1, 1) + Icon("bar", 1, 1) + Icon("bar", 1, 1), 0, 5,
                   0);
    const HUDTextParse& parser = HUDTextParse::Instance();
    ASSERT_EQ(parser.m_SpriteCount, 4);
    EXPECT_EQ(parser.m_Sprites[0].SpriteWidth, 25);
    EXPECT_EQ(parser.m_Sprites[0].SpriteHeight, 24);
    EXPECT_EQ(parser.m_Sprites[1].nLine, 0) << "25 + 2 + 60 fits";
    EXPECT_EQ(parser.m_Sprites[2].nLine, 1);
    EXPECT_EQ(parser.m_Sprites[2].nX, 0);
    EXPECT_EQ(parser.m_Sprites[3].nLine, 2);
    EXPECT_EQ(Bubble().m_aSprite.size, 9 + 4);
}

TEST_F(HUDTalkTest, TheUnitAfterALineBreakStartsOneGapIn) {
    talks.ShowTalk(unit->transform(), Icon("bar") + "\n" + Icon("bar"), 0, 5, 7);
    const HUDTextParse& parser = HUDTextParse::Instance();
    ASSERT_EQ(parser.m_SpriteCount, 3);
    EXPECT_EQ(parser.m_Sprites[1].nX, 0);
    EXPECT_EQ(parser.m_Sprites[2].nLine, 1);
    EXPECT_EQ(parser.m_Sprites[2].nX, 6) << "an index past the end takes the last style";
}

TEST_F(HUDTalkTest, HiddenBubblesKeepRunningAndTheNextUpdateRecordsWithoutThem) {
    talks.ShowTalk(unit->transform(), Icon("bar"), 0, 5, 0);
    auto& titles = HUDTitleInfo::HUDTitleRender::Instance();
    titles.RegisterTitle(unit->transform(), 0, false);
    Step();
    ASSERT_TRUE(titles.GetCmdBuffer());
    const std::size_t shown = titles.GetCmdBuffer()->commands().size();
    EXPECT_GT(shown, 0u);

    talks.HideAllTalk();
    Step();
    EXPECT_LT(titles.GetCmdBuffer()->commands().size(), shown);
    talks.EraseTalk(unit->transform());
    Step();
    EXPECT_EQ(talks.m_TalkList.size(), 1u) << "hidden bubbles are not removed";
    talks.ShowAllTalk();
    Step();
    EXPECT_TRUE(talks.m_TalkList.empty());
}

TEST_F(HUDTalkTest, ABubbleOfAGoneUnitExpiresAtTheNextUpdate) {
    talks.ShowTalk(unit->transform(), Icon("bar"), 0, 5, 0);
    DestroyNow(unit);
    talks.UpdateLogic(false, {});
    EXPECT_EQ(Bubble().m_fEndTime, 0);
    EXPECT_EQ(Bubble().m_aSprite.size, 0);
}

}  // namespace
