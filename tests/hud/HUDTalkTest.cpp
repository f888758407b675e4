/*
 * Shows speech bubbles over a unit and checks their timing, layout and meshes. A test calls
 * ShowTalk, then reads the newest bubble from the talk renderer's list and the laid-out units of
 * that call from the shared HUDTextParse instance. Tests about drawing also register a head title
 * and, after a Step, read the commands from the title renderer's buffer.
 */
#include "hud/HudFixture.h"
#include "hud/atlas/UISpriteGif.h"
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
    // The coin's fractional sides make rounding visible, and fire_1 lies on a second atlas so that
    // a change of frame moves the quad to another mesh.
    HUDTalkTest()
        : HudTest(kSettings, {{"back", 30, 30},
                              {"coin", 24.6f, 24.4f},
                              {"bar", 60, 10},
                              {"fire_0", 20, 20},
                              {"fire_1", 20, 20, "Effects"}}) {
        unit = SceneObject::Create("Unit");
    }

    // A sprite with id 2 gives "[4#2;30;30]". The layout does not use this size but takes that of
    // the sprite.
    std::string Icon(const char* sprite, int w = 30, int h = 30) const {
        return "[4#" + std::to_string(Id(sprite)) + ";" + std::to_string(w) + ";" + std::to_string(h) + "]";
    }

    // The newest bubble; one must have been shown first.
    HUDTalk& Bubble() const { return *talks.m_TalkList.back(); }

    HUDTalk::HUDTalkRender& talks = HUDTalk::HUDTalkRender::Instance();
    Ref<SceneObject> unit;
};

TEST_F(HUDTalkTest, ShortShowTimesTakeTheSettingsTime) {
    // 0.5 seconds gives way to the 3 of the settings, while 1 second is kept as given.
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
    // The first row ends at 25 + 2 + 60 = 87, and one more bar would need 87 + 2 + 60 = 149. Two
    // bars side by side need 122, so the last one gets a row of its own as well.
    EXPECT_EQ(parser.m_Sprites[1].nLine, 0) << "25 + 2 + 60 fits";
    EXPECT_EQ(parser.m_Sprites[2].nLine, 1);
    EXPECT_EQ(parser.m_Sprites[2].nX, 0);
    EXPECT_EQ(parser.m_Sprites[3].nLine, 2);
    EXPECT_EQ(Bubble().m_aSprite.size, 9 + 4);
}

// A row ends at whatever unit would pass the width, also inside a word.
TEST_F(HUDTalkTest, ALongWordIsBrokenAtTheCharacterThatPassesTheWidth) {
    talks.ShowTalk(unit->transform(), std::string(40, 'a'), 0, 5, 0);
    const HUDTextParse& parser = HUDTextParse::Instance();
    ASSERT_EQ(parser.m_SpriteCount, 40);
    int breaks = 0;
    for (int i = 1; i < parser.m_SpriteCount; ++i) {
        const HUDCharInfo& unit = parser.m_Sprites[i];
        if (unit.nLine == parser.m_Sprites[i - 1].nLine) continue;
        ++breaks;
        EXPECT_EQ(unit.nX, 0);
        // 2 is the gap of colour index 0. The row before would have passed 100 with this character
        // added, so no row ends too early.
        EXPECT_GT(parser.m_Sprites[i - 1].nX + parser.m_Sprites[i - 1].SpriteWidth + 2 + unit.SpriteWidth, 100);
    }
    EXPECT_GT(breaks, 0);
}

TEST_F(HUDTalkTest, TheUnitAfterALineBreakStartsOneGapIn) {
    // Index 7 picks the second style, whose gap is 6. The line break is a unit of its own at x 0
    // and takes no width, so the bar after it starts at 0 + 0 + 6.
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
    // An update passes and the erased bubble is still listed; the first update after ShowAllTalk
    // removes it.
    talks.EraseTalk(unit->transform());
    Step();
    EXPECT_EQ(talks.m_TalkList.size(), 1u) << "hidden bubbles are not removed";
    talks.ShowAllTalk();
    Step();
    EXPECT_TRUE(talks.m_TalkList.empty());
}

TEST_F(HUDTalkTest, AnAnimationFrameOnAnotherAtlasIsInABuiltMeshWhenTheBubbleIsDrawn) {
    UISpriteGifConfig table;
    UIGifXMLList fire;
    fire.ID = 3;
    fire.Width = fire.Height = 20;
    fire.frame.resize(2);
    fire.frame[0].SpriteName = "fire_0";
    fire.frame[1].SpriteName = "fire_1";
    fire.frame[0].fNextGapTime = fire.frame[1].fNextGapTime = 0.1f;
    table.gifList.push_back(fire);
    UISpriteGifManager::Instance().SetSpriteCfgConfig(&table);
    talks.ShowTalk(unit->transform(), "[6#3;20;20]", 0, 5, 0);
    HUDTitleInfo::HUDTitleRender::Instance().RegisterTitle(unit->transform(), 0, false);
    Step();

    const int effects = mng->GetAtlasIDBySpriteID(Id("fire_1"));
    ASSERT_NE(effects, mng->GetAtlasIDBySpriteID(Id("fire_0")));
    HUDMesh* shown = nullptr;
    // Stops at the first update that shows a mesh of the second atlas, as one more Step would give
    // a mesh built an update late the time to be filled.
    for (int frame = 0; frame < 30 && !shown; ++frame) {
        Step();
        for (HUDMesh* mesh : Bubble().m_MeshRender.m_ValidList) {
            if (mesh->AtlasID() == effects) shown = mesh;
        }
    }
    ASSERT_NE(shown, nullptr) << "the second frame, on the other atlas";
    EXPECT_FALSE(shown->IsDirty());
    ASSERT_TRUE(shown->m_Mesh);
    EXPECT_EQ(shown->m_Mesh->vertexCount(), 4) << "built in the update that moved the quad";
    const auto& commands = HUDTitleInfo::HUDTitleRender::Instance().GetCmdBuffer()->commands();
    EXPECT_TRUE(std::ranges::any_of(commands, [&](const auto& command) { return command.mesh == shown->m_Mesh; }));
}

TEST_F(HUDTalkTest, ABubbleOfAGoneUnitExpiresAtTheNextUpdate) {
    talks.ShowTalk(unit->transform(), Icon("bar"), 0, 5, 0);
    DestroyNow(unit);
    // The 5 seconds have not passed: the bubble loses its quads and gets the end time 0, yet stays
    // in the list, where Bubble() finds it.
    talks.UpdateLogic(false, {});
    EXPECT_EQ(Bubble().m_fEndTime, 0);
    EXPECT_EQ(Bubble().m_aSprite.size, 0);
}

}  // namespace
