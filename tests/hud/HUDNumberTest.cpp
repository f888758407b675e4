/*
 * Follows damage numbers from AddHudNumber to the engine meshes: which sprites a kind and value
 * lay out, where they stand, how long they last, and how they animate. The newest number is the
 * head of m_ValidList, so a test adds a number and reads it there at once. The first fixture uses
 * flat curves, so that layout and lifetime can be checked without motion. The second uses short
 * moving curves and compares entries, quads and mesh buffers after each frame.
 */
#include <algorithm>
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
    // Red gets neither a point nor a suffix. That is why a critical 12345 shows just its 1 and 2:
    // the row ends where the point would stand, although a red 3 exists.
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
        // An empty result has two meanings: no number is live, or the newest one has no quads.
        // Tests that must tell them apart look at m_ValidList itself.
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
    // The magnitude of the smallest 64-bit value is 2^63, which does not fit the signed type, so a
    // plain negation would overflow. In billions it is 9223372036.85, shown as ten digits, the
    // point, a rounded 9 and the suffix, with no sign.
    const std::vector<std::string> mostNegative = {"white_09",    "white_02", "white_02", "white_03", "white_03",
                                                   "white_07",    "white_02", "white_00", "white_03", "white_06",
                                                   "white_point", "white_09", "white_b"};
    // From 1000 on, a value is shortened, and a zero decimal is left out: 1000 gives 1 and the
    // suffix. A negative value shows its digits alone.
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
    // Added again because the last case above left another number at the head of the list. The
    // distance is taken from the right edge of the 2 to the left edge of the point.
    Add(HUD_NORMAL_PHYSICDAMAGE, 12345);
    const auto& quads = numbers.m_ValidList->m_aSprite;
    EXPECT_EQ(quads[2]->Offset.x - (quads[1]->Offset.x + quads[1]->width), -15) << "the point comes 15 closer";
}

TEST_F(HUDNumberTest, EachKindShowsItsOwnParts) {
    // The value 500 is not drawn for a dodge; the fourth argument decides whether the word sprite
    // appears or nothing does.
    Add(HUD_DODGE, 500, 1);
    EXPECT_EQ(Shown(), std::vector<std::string>{"normal_gray_miss"});
    Add(HUD_DODGE, 500, 0);
    EXPECT_TRUE(Shown().empty());
    Add(HUD_SHIELD_DAMAGE_D, 7);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"white_bracket", "white_07", "white_bracket_01"}));
    // The extra 250 continues the row of the 12 in yellow, after a plus sign.
    Add(HUD_NORMAL_PHYSICDAMAGE, 12, 0, 250);
    EXPECT_EQ(Shown(),
              (std::vector<std::string>{"white_01", "white_02", "yellow_add", "yellow_02", "yellow_05", "yellow_00"}));
    EXPECT_EQ(numbers.m_ValidList->m_nType, HUD_EXTRA_DAMAGE) << "the row moves as an extra number";
    // Nothing is added, so the head is still the number from the step before, and its kind proves
    // it.
    Add(HUD_SHOW_NUMBER, 5);
    EXPECT_EQ(numbers.m_ValidList->m_nType, HUD_EXTRA_DAMAGE) << "the kind without a preset is ignored";
}

TEST_F(HUDNumberTest, SpreadNumbersCycleTheirDirectionsAndTowersDoNotSpread) {
    std::vector<float> directions;
    directions.reserve(10);
    // The directions follow a fixed cycle of nine, so the tenth call gives 135 again. The position
    // in the cycle is kept between calls, which makes the expected list depend on starting afresh.
    for (int i = 0; i < 10; ++i) directions.push_back(numbers.GetRandomRatioPos());
    EXPECT_EQ(directions, (std::vector<float>{135, 180, 0, 45, 90, -135, -180, -45, -90, 135}));
    Add(HUD_TOWER_DAMAGE, 3);
    EXPECT_EQ(numbers.m_ValidList->flipX, 1);
    EXPECT_EQ(numbers.m_ValidList->flipY, 1);
}

TEST_F(HUDNumberTest, AScreenAlignedNumberStandsAtItsPlaceOfTheScreen) {
    Screen(1920, 1080);
    Add(HUD_PK_DODGE, 1);
    // OffsetX counts from the right edge and grows with the screen: 1920 - 100 * 1.5 = 1770. The
    // height is 320 * 1080 / 1280 = 270.
    EXPECT_FLOAT_EQ(numbers.m_ValidList->m_vScreenPos.x, 1.5f * 1180);
    EXPECT_FLOAT_EQ(numbers.m_ValidList->m_vScreenPos.y, 320.0f * 1080 / 1280);
}

TEST_F(HUDNumberTest, AWideScreenShowsNumbersLarger) {
    Screen(1440, 2560);
    Add(HUD_NORMAL_PHYSICDAMAGE, 1);
    // 0.8 * 1440 / 1080 is about 1.067, and the further factor of 1.2 makes it 1.28. The screen
    // has to be set before the number is added.
    EXPECT_FLOAT_EQ(numbers.m_ValidList->m_aSprite[0]->Scale, 0.8f * 1440 / 1080 * 1.2f);
}

TEST_F(HUDNumberTest, ATimedDarkEndsAfterItsTimeAlsoWhenItBeganBeforeTheFirstNumber) {
    // Started while no number has been added yet, so the dark's clock must run without one.
    numbers.OnStartScreenDark(2);
    Add(HUD_NORMAL_PHYSICDAMAGE, 1);
    EXPECT_FALSE(numbers.m_ValidList) << "no number while dark";
    // 110 frames stay short of the two seconds, and the 20 that follow go past them.
    StepFrames(110);
    EXPECT_TRUE(numbers.m_bStartDark);
    StepFrames(20);
    EXPECT_FALSE(numbers.m_bStartDark);
    Add(HUD_NORMAL_PHYSICDAMAGE, 1);
    EXPECT_TRUE(numbers.m_ValidList);
}

TEST_F(HUDNumberTest, ANumberWithoutAnimationStillGoesAfterItsDuration) {
    // This kind has no preset in the settings above, so its lifetime comes from m_fDurationTime
    // and its quads must stay where they were laid out.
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

// Numbers that fade, shrink and drift over half a second, with their suffix in an atlas of its own.
constexpr std::string_view kMovingSettings = R"({"components": [{"type": "HudAniSetting",
    "NormalPop": {"AlphaCurve": [[0, 1], [0.3, 1], [0.5, 0]], "ScaleCurve": [[0, 1.6], [0.1, 1], [0.5, 0.9]],
                  "MoveXCurve": [[0, 0], [0.5, 5]], "MoveYCurve": [[0, 0], [0.5, 40]], "Duration": 0.5,
                  "AlignType": "align_center"}}]})";

// Puts the suffix in a second atlas, so that one number is split over two meshes.
std::vector<TestSprite> SplitSprites() {
    std::vector<TestSprite> sprites = NumberSprites();
    for (TestSprite& sprite : sprites) {
        if (sprite.name == "white_k") sprite.atlas = "Signs";
    }
    return sprites;
}

class HUDMovingNumberTest : public Testing::HudTest {
protected:
    HUDMovingNumberTest() : HudTest(kMovingSettings, SplitSprites()) {}

    HUDNumberRender& numbers = HUDNumberRender::Instance();
};

// Every frame all numbers animate, some expire and others come: each mesh still holds the quads of the live numbers
// in the order they came (each number's last to first), the engine meshes hold them as their fields say, and the
// fields are the curves' values at each number's age.
TEST_F(HUDMovingNumberTest, AnimatedNumbersFillTheirMeshesInTheOrderTheyCameAndAsTheirQuadsSay) {
    int meshesSeen = 0;
    for (int frame = 0; frame < 60; ++frame) {
        // The first number shows a suffix and so reaches both atlases; 56 has digits only. With a
        // lifetime of half a second, the early ones expire while the loop is still adding others.
        numbers.AddHudNumber({0.1f * static_cast<float>(frame % 7), 0}, HUD_NORMAL_PHYSICDAMAGE, 1234 + frame);
        numbers.AddHudNumber({0, 0.1f * static_cast<float>(frame % 5)}, HUD_NORMAL_PHYSICDAMAGE, 56);
        StepFrames(1);
        // The list runs from newest to oldest, so inserting at the front turns it into the order
        // of arrival.
        std::vector<const HUDNumberEntry*> oldestFirst;
        for (const HUDNumberEntry* entry = numbers.m_ValidList; entry; entry = entry->m_pNext)
            oldestFirst.insert(oldestFirst.begin(), entry);
        ASSERT_FALSE(oldestFirst.empty());
        for (const HUDNumberEntry* entry : oldestFirst) {
            ASSERT_LT(static_cast<std::size_t>(entry->m_nType), numbers.m_aTtribute.size());
            const HudAnimAttibute& own = numbers.m_aTtribute[static_cast<std::size_t>(entry->m_nType)];
            // The age is taken after the step, from the clock that the numbers use themselves, so
            // the curve values can be compared exactly.
            const float age = HUDNumberRender::PassTime() - entry->m_fStartTime;
            ASSERT_EQ(entry->m_fAlpha, own.AlphaCurve.Evaluate(age)) << "frame " << frame;
            ASSERT_EQ(entry->m_fAniScale, own.ScaleCurve.Evaluate(age) * 0.8f) << "frame " << frame;
            // Rounded and then held to 0 to 255 before the cast, since a value outside that range
            // would wrap around in a byte.
            const auto alpha =
                static_cast<std::uint8_t>(std::clamp(HudDetail::RoundHalfUp(entry->m_fAlpha * 255), 0, 255));
            for (const HUDVertex* quad : entry->m_aSprite) {
                // Quads carry copies of their number's move, scale and alpha. A copy that was not
                // refreshed this frame would differ here.
                ASSERT_EQ(quad->Move, entry->m_vMove);
                ASSERT_EQ(quad->Scale, entry->m_fScale);
                ASSERT_EQ(quad->clrLU.a, alpha);
            }
        }
        for (const HUDMesh* mesh : numbers.m_MeshRender.m_ValidList) {
            std::vector<const HUDVertex*> expected;
            for (const HUDNumberEntry* entry : oldestFirst) {
                // Quads of one number run backwards, and those of the other atlas are skipped:
                // 1.2K gives 2, point, 1 in the digits' mesh and the suffix alone in the other.
                for (int i = entry->m_aSprite.size - 1; i >= 0; --i) {
                    if (entry->m_aSprite[i]->hudMesh == mesh) expected.push_back(entry->m_aSprite[i]);
                }
            }
            const std::vector<const HUDVertex*> held(mesh->m_SpriteVertex.begin(), mesh->m_SpriteVertex.end());
            ASSERT_EQ(held, expected) << "frame " << frame << ", atlas " << mesh->AtlasID();
            ASSERT_TRUE(mesh->m_Mesh);
            const auto offsets = mesh->m_Mesh->uv2();
            const auto colours = mesh->m_Mesh->colors();
            const auto positions = mesh->m_Mesh->positions();
            // The buffers may be longer than the live quads need, because they keep their size
            // when numbers expire; only the part in use is compared.
            ASSERT_GE(offsets.size(), 4 * held.size());
            const Vector2 screen(*HUDMesh::s_fCameraScaleX, *HUDMesh::s_fCameraScaleY);
            for (std::size_t i = 0; i < held.size(); ++i) {
                const HUDVertex& v = *held[i];
                const Vector2 corners[] = {v.vecRU, v.vecRD, v.vecLD, v.vecLU};
                // The colours are listed in another order than the corners: the right-up corner
                // takes clrRD, and the right-down one clrRU.
                const Color32 cols[] = {v.clrRD, v.clrRU, v.clrLU, v.clrLD};
                for (std::size_t k = 0; k < 4; ++k) {
                    ASSERT_EQ(positions[4 * i + k], v.WorldPos);
                    // The corner is computed in floats and may round differently, so it gets a
                    // tolerance, while positions and colours are plain copies and must be equal.
                    ASSERT_LT(glm::distance(offsets[4 * i + k], (corners[k] + v.Offset) * screen * v.Scale + v.Move),
                              1e-3f)
                        << "frame " << frame << ", quad " << i;
                    ASSERT_EQ(colours[4 * i + k], cols[k]);
                }
            }
        }
        // Keeps the highest count of meshes in use at once. Without two of them, the checks above
        // would not have covered a number split between atlases.
        meshesSeen = std::max(meshesSeen, numbers.m_MeshRender.m_ValidList.size);
    }
    EXPECT_EQ(meshesSeen, 2) << "the digits and the suffix lie in meshes of their own";
}

}  // namespace
