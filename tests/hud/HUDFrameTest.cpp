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
    std::vector<TestSprite> sprites{{"bar", 30, 12}, {"white_k", 16, 24}, {"white_point", 8, 8}};
    for (int digit = 0; digit < 10; ++digit) sprites.push_back({"white_0" + std::to_string(digit), 16, 24});
    return sprites;
}

class HUDFrameTest : public Testing::HudTest {
protected:
    HUDFrameTest() : HudTest(kSettings, Sprites()) {
        AddUnits(6);
        HUDTalk::HUDTalkRender::Instance().ShowTalk(units[1], "Over here!", 0, 1000, 0);
    }

    /// Units in rows of forty, each with a health bar and an outlined name of eight characters.
    void AddUnits(int count) {
        auto& titles = HUDTitleInfo::HUDTitleRender::Instance();
        for (int added = 0; added < count; ++added) {
            const int i = static_cast<int>(units.size());
            units.push_back(SceneObject::Create("Unit")->transform());
            places.emplace_back(static_cast<float>(i % 40) * 0.2f - 4, static_cast<float>(i / 40) * 0.3f - 4,
                                static_cast<float>(i % 7));
            units.back()->localPosition = places.back();
            HUDTitleInfo& title = *titles.GetTitle(titles.RegisterTitle(units.back(), 0, i == 0));
            title.BeginTitle();
            title.PushBlood(HUDBloodType::Blood_Red, 0.5f);
            title.EndTitle();
            title.BeginTitle();
            title.PushTitle("Ogre " + std::to_string(100 + i % 900), HUDTilteType::MonsterName, 0);
            title.EndTitle();
        }
    }

    /// Every shown title stands where its unit is, and each of its quads stands in its mesh at the title's anchor,
    /// its corners as the quad's shape and the title's scale make them, with the quad's own texture coordinates and
    /// colours.
    static void ExpectTitlesInPlace(int frame) {
        const Vector2 screen(*HUDMesh::s_fCameraScaleX, *HUDMesh::s_fCameraScaleY);
        for (const auto& [id, title] : HUDTitleInfo::HUDTitleRender::Instance().m_HudTitles) {
            if (title->m_bNeedHide || !title->m_tf) continue;
            const Vector3 unit = title->m_tf->position() + Vector3(0, HudSetting::Instance().m_fTitleOffsetY, 0);
            ASSERT_LE(glm::distance(title->m_vPos, unit), 0.004f) << "title " << id << " in frame " << frame;
            for (const HUDVertex* v : title->m_aSprite) {
                ASSERT_TRUE(v->hudMesh && v->hudMesh->m_Mesh) << "title " << id << " in frame " << frame;
                const auto positions = v->hudMesh->m_Mesh->positions();
                const auto offsets = v->hudMesh->m_Mesh->uv2();
                const std::size_t at = 4 * static_cast<std::size_t>(v->m_hudVertexIndex);
                ASSERT_EQ(v->hudMesh->m_SpriteVertex[v->m_hudVertexIndex], v);
                const Vector2 corners[] = {v->vecRU, v->vecRD, v->vecLD, v->vecLU};
                const Vector2 uvs[] = {v->uvRU, v->uvRD, v->uvLD, v->uvLU};
                const Color32 colours[] = {v->clrRD, v->clrRU, v->clrLU, v->clrLD};
                for (std::size_t k = 0; k < 4; ++k) {
                    ASSERT_EQ(positions[at + k], title->m_vPos) << "title " << id << " in frame " << frame;
                    ASSERT_EQ(v->hudMesh->m_Mesh->uv()[at + k], uvs[k]) << "title " << id << " in frame " << frame;
                    ASSERT_EQ(v->hudMesh->m_Mesh->colors()[at + k], colours[k]) << "title " << id;
                    const Vector2 corner = (corners[k] + v->Offset) * screen * title->m_fScale + v->Move;
                    ASSERT_LE(glm::distance(offsets[at + k], corner), 1e-3f)
                        << "title " << id << ", corner " << k << " in frame " << frame;
                }
            }
        }
    }

    static std::size_t TitleDraws() {
        return HUDTitleInfo::HUDTitleRender::Instance().GetCmdBuffer()->commands().size();
    }

    /// Every unit moving, and two numbers a unit on screen: they come over the first second, so that as many expire
    /// in each frame as come anew. Numbers such as 23K take three quads; the first `longNumbers` of each frame, such as
    /// 23.4K, take five.
    void BattleFrame(int longNumbers = 0) {
        ++frame;
        for (std::size_t i = 0; i < units.size(); ++i)
            units[i]->localPosition.x = places[i].x + 0.2f * std::sin(0.1f * static_cast<float>(frame + i));
        HUDNumberRender& numbers = HUDNumberRender::Instance();
        int live = 0;
        for (const HUDNumberEntry* entry = numbers.m_ValidList; entry; entry = entry->m_pNext) ++live;
        const int target = 2 * static_cast<int>(units.size());
        for (int fresh = 0; live < target && fresh <= target / 60; ++live, ++fresh, ++numbersAdded) {
            const Vector3 at = places[static_cast<std::size_t>(numbersAdded) % places.size()];
            const std::int64_t value = 1000 * (10 + numbersAdded % 90);
            numbers.AddHudNumber({at.x, at.y}, HUDNumberRenderType::HUD_NORMAL_PHYSICDAMAGE,
                                 fresh < longNumbers ? value + 100 * (1 + numbersAdded % 9) : value);
        }
        liveQuads = std::max(liveQuads, HUDVertex::s_nVertexID() - HUDVertex::s_nInvalidCount());
        Step();
        int drawn = 0;
        for (const HUDMesh* mesh : numbers.m_MeshRender.m_ValidList) drawn += mesh->SpriteNumb();
        numberQuads = std::max(numberQuads, drawn);
    }

    std::vector<Ref<Transform>> units;
    std::vector<Vector3> places;
    int frame = 0;
    int numbersAdded = 0;
    /// The most quads held at once so far, which is as many as the pool has had to make.
    int liveQuads = 0;
    /// The most quads that the numbers' meshes have drawn so far: the size that their buffers have had to take.
    int numberQuads = 0;
};

// As large as the battle that the HUD's benchmark plays: a thousand moving plates and two thousand numbers. Once the
// battle is warm, two longer numbers a frame make the numbers' quads reach new highs, a few at a time, as they do
// when a battle runs on.
TEST_F(HUDFrameTest, AWarmFrameOfALargeBattleAllocatesNothing) {
    AddUnits(994);
    for (int warm = 0; warm < 120; ++warm) BattleFrame();
    const int highBefore = numberQuads;

    long allocations = 0;
    {
        const Testing::AllocationCounter counter;
        for (int counted = 0; counted < 60; ++counted) BattleFrame(2);
        allocations = counter.count();
    }
    EXPECT_EQ(allocations, 0);
    EXPECT_GT(numberQuads, highBefore + 50) << "the numbers' quads reached new highs while allocations were counted";
    EXPECT_GE(liveQuads, 50000) << "the battle has the benchmark's size";
    EXPECT_EQ(HUDVertex::s_nVertexID(), liveQuads) << "the expired numbers' quads are used again";
}

// Moving titles write their quads' corners straight into the meshes, and the quads catch up only before a mesh is
// filled from them again; whatever else changes in between, the meshes hold every quad where its title stands.
TEST_F(HUDFrameTest, MovedTitlesStandInTheMeshesWhereTheirUnitsAreWhateverElseChanges) {
    AddUnits(54);
    auto& titles = HUDTitleInfo::HUDTitleRender::Instance();
    for (int f = 0; f < 200; ++f) {
        HUDTitleInfo* hidden = titles.GetTitle(2 + f / 10 * 7 % 50);
        HUDTitleInfo* other = titles.GetTitle(3 + f * 11 % 50);
        if (hidden && f % 10 == 3) hidden->ShowTitle(false);
        if (hidden && f % 10 == 6) hidden->ShowTitle(true);
        if (other && f % 15 == 5) other->SetBloodPos(0.1f + 0.05f * static_cast<float>(f % 15));
        if (other && f % 40 == 35) other->ShowMeridianNumber(f);
        if (f % 50 == 20) AddUnits(3);
        if (f == 120) titles.ReleaseTitle(30);
        BattleFrame();
        ExpectTitlesInPlace(f);
    }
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
