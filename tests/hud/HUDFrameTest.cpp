#include <cmath>

#include "hud/HudFixture.h"
#include "hud/render/HUDNumberRender.h"
#include "hud/render/HUDTalk.h"
#include "hud/render/HUDTitleInfo.h"
#include "support/HeapMeter.h"

namespace {

using namespace Platform;
using Testing::TestSprite;

constexpr std::string_view kSettings = R"({"components": [{"type": "HudAniSetting",
    "NormalPop": {"AlphaCurve": [[0, 1], [0.7, 1], [1, 0]], "ScaleCurve": [[0, 1.6], [0.1, 1]],
                  "MoveYCurve": [[0, 0], [1, 40]], "Duration": 1},
    "m_szBloodBk": "bar", "m_szBloodRed": "bar", "m_szTalkBk": "bar", "m_nTalkWidth": 120,
    "MonsterTitle": [{"Style": "Outline", "OffsetX": 1, "OffsetY": 1, "Height": 16}]}]})";

std::vector<TestSprite> Sprites() {
    std::vector<TestSprite> sprites{{"bar", 30, 12}};
    for (int digit = 0; digit < 10; ++digit) sprites.push_back({"white_0" + std::to_string(digit), 16, 24});
    return sprites;
}

class HUDFrameTest : public Testing::HudTest {
protected:
    HUDFrameTest() : HudTest(kSettings, Sprites()) {
        AddUnits(6);
        HUDTalk::HUDTalkRender::Instance().ShowTalk(units[1], "Over here!", 0, 1000, 0);
    }

    /// Units in rows of six, each with a health bar and an outlined name.
    void AddUnits(int count) {
        auto& titles = HUDTitleInfo::HUDTitleRender::Instance();
        for (int added = 0; added < count; ++added) {
            const int i = static_cast<int>(units.size());
            units.push_back(SceneObject::Create("Unit")->transform());
            units.back()->localPosition = {static_cast<float>(i % 6) - 3, static_cast<float>(i / 6) * 0.5f,
                                           static_cast<float>(i % 3)};
            HUDTitleInfo& title = *titles.GetTitle(titles.RegisterTitle(units.back(), 0, i == 0));
            title.BeginTitle();
            title.PushBlood(HUDBloodType::Blood_Red, 0.5f);
            title.EndTitle();
            title.BeginTitle();
            title.PushTitle("Ogre " + std::to_string(i), HUDTilteType::MonsterName, 0);
            title.EndTitle();
        }
    }

    static std::size_t TitleDraws() {
        return HUDTitleInfo::HUDTitleRender::Instance().GetCmdBuffer()->commands().size();
    }

    /// Every unit moving, and numbers coming as others expire.
    void BattleFrame() {
        ++frame;
        for (std::size_t i = 0; i < units.size(); ++i) {
            units[i]->localPosition.x =
                static_cast<float>(i % 6) - 3 + 0.3f * std::sin(0.1f * static_cast<float>(frame));
        }
        const Vector3 at = units[static_cast<std::size_t>(frame) % units.size()]->position();
        HUDNumberRender::Instance().AddHudNumber({at.x, at.y}, HUDNumberRenderType::HUD_NORMAL_PHYSICDAMAGE,
                                                 100 + frame % 900);
        Step();
    }

    std::vector<Ref<Transform>> units;
    int frame = 0;
};

TEST_F(HUDFrameTest, AWarmFrameAllocatesNothing) {
    if (!Testing::AllocationCounter::Possible()) GTEST_SKIP() << "allocations are counted by a sanitizer's allocator";
    for (int warm = 0; warm < 180; ++warm) BattleFrame();
    const int quadsMade = HUDVertex::s_nVertexID();

    long allocations = 0;
    {
        const Testing::AllocationCounter counter;
        for (int counted = 0; counted < 120; ++counted) BattleFrame();
        allocations = counter.count();
    }
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(HUDVertex::s_nVertexID(), quadsMade) << "the expired numbers' quads are used again";
}

TEST_F(HUDFrameTest, DrawsFollowTheAtlasesNotTheTitles) {
    for (int warm = 0; warm < 30; ++warm) BattleFrame();
    const std::size_t draws = TitleDraws();
    EXPECT_GE(draws, 3u) << "bars and the bubble's back, glyphs of the titles, glyphs of the bubble";

    AddUnits(60);
    for (int warm = 0; warm < 30; ++warm) BattleFrame();
    EXPECT_EQ(TitleDraws(), draws);
}

}  // namespace
