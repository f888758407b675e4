/*
 * Lays out names, icons and counters over units and checks offsets, reuse of quads, drawing order
 * and a change of font. What is pushed between BeginTitle and EndTitle forms one row: x counts
 * from the row's middle, and m_fLineOffsetY grows by the height of each row. The titles belong to
 * the shared title renderer, and a Step makes it update them, batch their quads into meshes and
 * record the draw commands.
 */
#include "hud/HudFixture.h"
#include "hud/render/HUDTitleInfo.h"
#include "hud/text/UIFont.h"
#include "hud/text/UIPrefabLoader.h"
#include "platform/assets/BundleWriter.h"

namespace {

using namespace Platform;
using Testing::TestSprite;

// Icons stand in for texts, as their widths are exact: PlayerName is a centre item, PKFlag a left and PetName a
// right one, all with a gap of 4; ItemName locks its rows to 30 pixels; MonsterName is outlined.
constexpr std::string_view kSettings = R"({"components": [{"type": "HudAniSetting",
    "MeridianNumbHeader": "digit_",
    "PlayerTitle": [{"AlignType": "align_center", "CharGap": 4}],
    "PKFlag": {"AlignType": "align_left", "CharGap": 4},
    "PetName": {"AlignType": "align_right", "CharGap": 4},
    "ItemName": {"AlignType": "align_center", "LockMaxHeight": 30},
    "MonsterTitle": [{"Style": "Outline", "OffsetX": 1, "OffsetY": 1}],
    "HeadIcon": {"AlignType": "align_center"}}]})";

std::vector<TestSprite> TitleSprites() {
    std::vector<TestSprite> sprites = {{"wide", 100, 20}, {"flag", 40, 20}, {"star", 20, 20}};
    // The names start with the MeridianNumbHeader of the settings, by which the counter finds its
    // digits.
    for (int digit = 0; digit < 10; ++digit) sprites.push_back({"digit_" + std::to_string(digit), 12, 16});
    return sprites;
}

class HUDTitleTest : public Testing::HudTest {
protected:
    HUDTitleTest() : HudTest(kSettings, TitleSprites()) {}

    HUDTitleInfo& NewTitle(Vector3 at = {}) {
        const auto unit = SceneObject::Create("Unit");
        unit->transform()->localPosition = at;
        // Keeps the objects in the order of the calls, so units[0] belongs to the first title.
        units.push_back(unit);
        return *titles.GetTitle(titles.RegisterTitle(unit->transform(), 0, false));
    }

    HUDTitleInfo::HUDTitleRender& titles = HUDTitleInfo::HUDTitleRender::Instance();
    std::vector<Ref<SceneObject>> units;
};

TEST_F(HUDTitleTest, ARowCentresItsMiddleItemAndSetsTheOthersBesideIt) {
    HUDTitleInfo& title = NewTitle();
    title.BeginTitle();
    title.PushIcon(HUDTilteType::PKFlag, Id("flag"));
    title.PushIcon(HUDTilteType::PlayerName, Id("wide"));
    title.PushIcon(HUDTilteType::PetName, Id("star"));
    title.EndTitle();
    // The middle item is 100 wide and spans -50 to 50. The flag ends one gap before it, at -50 - 4
    // - 40 = -94, and the star starts one gap after it, at 50 + 4 = 54.
    EXPECT_EQ(title.m_aSprite[0]->Offset.x, -94);
    EXPECT_EQ(title.m_aSprite[1]->Offset.x, -50);
    EXPECT_EQ(title.m_aSprite[2]->Offset.x, 54);
    EXPECT_EQ(title.m_fLineOffsetY, 20);

    title.BeginTitle();
    title.PushIcon(HUDTilteType::ItemName, Id("star"));
    title.EndTitle();
    // 20 from the first row and 30 from this one, though its star is only 20 high.
    EXPECT_EQ(title.m_fLineOffsetY, 50) << "a locked row is at least 30 high";
}

TEST_F(HUDTitleTest, AnOutlinedCharacterCostsFourShadowsAndItsGlyph) {
    HUDTitleInfo& title = NewTitle();
    title.BeginTitle();
    title.PushTitle("AB", HUDTilteType::MonsterName, 0);
    title.EndTitle();
    ASSERT_EQ(title.m_aSprite.size, 10);
    for (int i = 0; i < 10; ++i) {
        // Each character takes five quads in a row with the glyph last, so 4 and 9 are the glyphs.
        // The shadows are shifted by the outline's offsets of 1, which leaves only the glyph
        // without a Move.
        const bool glyph = i % 5 == 4;
        EXPECT_EQ(title.m_aSprite[i]->Move == Vector2(0, 0), glyph) << i;
        EXPECT_EQ(title.m_aSprite[i]->ch, i < 5 ? u'A' : u'B');
    }
}

TEST_F(HUDTitleTest, ATitleHoldsTenLines) {
    HUDTitleInfo& title = NewTitle();
    // Pushed without BeginTitle and EndTitle, each icon takes one of the ten lines. The eleventh
    // is dropped with a warning, and the counter after it with the same one.
    for (int i = 0; i < 11; ++i) title.PushIcon(HUDTilteType::PlayerName, Id("star"));
    EXPECT_EQ(title.m_nTitleNumb, 10);
    EXPECT_EQ(title.m_aSprite.size, 10);
    title.ShowMeridianNumber(5);
    EXPECT_EQ(title.m_nTitleNumb, 10) << "a full title gets no counter";
    EXPECT_EQ(title.m_nLines, 0) << "and keeps its layout";
    const std::string dropped = "head title of \"Unit\": a title shows 10 lines, and one more is dropped";
    EXPECT_THAT(console.TakeWarnings(), testing::ElementsAre(dropped, dropped));
}

TEST_F(HUDTitleTest, TheCounterReusesItsDigitsAndIgnoresTheSameValue) {
    HUDTitleInfo& title = NewTitle();
    title.BeginTitle();
    title.PushIcon(HUDTilteType::PlayerName, Id("wide"));
    title.EndTitle();
    title.ShowMeridianNumber(120);
    ASSERT_EQ(title.m_nTitleNumb, 2) << "a title of one line gets its counter";
    EXPECT_EQ(title.m_aSprite.size, 4);
    HUDVertex* kept = title.m_aSprite[1];
    // Read while the three digits of 120 are in use, so that going down to one digit must give
    // back exactly two.
    const int pooled = HUDVertex::s_nInvalidCount();

    title.ShowMeridianNumber(7);
    EXPECT_EQ(title.m_aSprite.size, 2);
    EXPECT_EQ(title.m_aSprite[1], kept);
    EXPECT_EQ(title.m_aSprite[1]->SpriteID, Id("digit_7"));
    EXPECT_EQ(HUDVertex::s_nInvalidCount(), pooled + 2);
    const Vector2 placed = kept->Offset;
    const float offset = title.m_fLineOffsetY;
    title.ShowMeridianNumber(7);
    EXPECT_EQ(kept->Offset, placed) << "the same value changes nothing";
    EXPECT_EQ(title.m_fLineOffsetY, offset);
}

TEST_F(HUDTitleTest, AfterTheCounterIsHiddenTheNextRowIsLaidOutAsAnyOther) {
    HUDTitleInfo& title = NewTitle();
    title.BeginTitle();
    title.PushIcon(HUDTilteType::PlayerName, Id("wide"));
    title.EndTitle();
    title.ShowMeridianNumber(3);
    title.HideMeridianNumber();
    title.BeginTitle();
    title.PushIcon(HUDTilteType::PlayerName, Id("star"));
    title.EndTitle();
    ASSERT_EQ(title.m_aSprite.size, 2);
    // x is half the star's width to the left. y is the 20 of the first row plus half of this row
    // less half of the star, so the hidden counter has left no height behind.
    EXPECT_EQ(title.m_aSprite[1]->Offset, Vector2(-10, 20 + 10 - 10)) << "centred, on the second row";
}

// The counter of the gameplay page is ShowMeridianNumber's: above the rows. Its inner step lays nothing out.
TEST_F(HUDTitleTest, TheShownCounterStacksAboveTheRowsAndThePushedOneStandsOverTheFirst) {
    const auto named = [&] {
        HUDTitleInfo& title = NewTitle();
        title.BeginTitle();
        title.PushIcon(HUDTilteType::PlayerName, Id("wide"));
        title.EndTitle();
        return &title;
    };
    HUDTitleInfo* shown = named();
    shown->ShowMeridianNumber(5);
    ASSERT_EQ(shown->m_aSprite.size, 2);
    EXPECT_GE(shown->m_aSprite[1]->Offset.y, shown->m_aSprite[0]->Offset.y + 20) << "above the name's row";

    HUDTitleInfo* pushed = named();
    // Adds the digit without moving it up, so it keeps the height of the name, where
    // ShowMeridianNumber puts it at least a row of 20 higher.
    pushed->PushMeridianNumber(5);
    ASSERT_EQ(pushed->m_aSprite.size, 2);
    EXPECT_EQ(pushed->m_aSprite[1]->Offset.y, pushed->m_aSprite[0]->Offset.y) << "over the name";

    HUDTitleInfo& empty = NewTitle();
    empty.PushMeridianNumber(5);
    EXPECT_EQ(empty.m_aSprite.size, 0) << "before any row, nothing";
}

TEST_F(HUDTitleTest, IdsCountFromOneAndAreNeverReused) {
    // These exact ids need a renderer that has registered no title before.
    EXPECT_EQ(titles.RegisterTitle(nullptr, 0, false), 1);
    EXPECT_EQ(titles.RegisterTitle(nullptr, 0, false), 2);
    EXPECT_EQ(titles.RegisterTitle(nullptr, 0, false), 3);
    titles.ReleaseTitle(2);
    EXPECT_FALSE(titles.GetTitle(2));
    // A second release of the same id is allowed, and the freed 2 is not given out again.
    titles.ReleaseTitle(2);
    EXPECT_EQ(titles.RegisterTitle(nullptr, 0, false), 4);
}

TEST_F(HUDTitleTest, TheUpdateRunsOnceAFrameForBothCallers) {
    NewTitle();
    Step();
    const int runs = titles.m_nBaseUpdateVer;
    // This call and the Step after it raise the count by one together; two would mean that both
    // did the work.
    titles.OnUpdateCameara();
    Step();
    EXPECT_EQ(titles.m_nBaseUpdateVer, runs + 1) << "the late step of the same frame does nothing";
    Step();
    EXPECT_EQ(titles.m_nBaseUpdateVer, runs + 2);
}

TEST_F(HUDTitleTest, NearerTitlesComeLaterAndASwapPushesTheQuadsAgain) {
    // The camera stands at z -10, so the two titles are 15 and 10 away from it.
    HUDTitleInfo& far = NewTitle({0, 0, 5});
    HUDTitleInfo& near = NewTitle({0, 0, 0});
    for (HUDTitleInfo* title : {&far, &near}) title->PushIcon(HUDTilteType::PlayerName, Id("star"));
    Step();
    auto& batcher = titles.m_DynamicBatcher;
    ASSERT_EQ(batcher.m_ValidTitles.size, 2);
    EXPECT_EQ(batcher.m_ValidTitles[0], &far);
    EXPECT_EQ(batcher.m_ValidTitles[1], &near);

    // Now 7 from the camera, nearer than the other's 10. The first Step takes in the new position;
    // the flag then asks for the sort by hand, which keeps the test independent of when the
    // renderer asks for it itself.
    units[0]->transform()->localPosition = {0, 0, -3};
    Step();
    batcher.m_bNeedSort = true;
    Step();
    EXPECT_EQ(batcher.m_ValidTitles[0], &near);
    EXPECT_EQ(batcher.m_ValidTitles[1], &far);
    // Both titles show the star and so share one mesh with a quad each; index 1 is the quad of the
    // title that comes second.
    const HUDMesh& mesh = *far.m_aSprite[0]->hudMesh;
    EXPECT_EQ(mesh.m_SpriteVertex[1], far.m_aSprite[0]) << "the quads follow the new order";
}

TEST_F(HUDTitleTest, TitlesDrawOnWithTheNextFontWhenTheUiResourcesThatHeldTheirsAreReleased) {
    // The gameplay code's registry, whose bundle holds the title font.
    UIPrefabLoader registry;
    folder.Write("ui/Assets/UIPrefabs/DFont.prefab", R"({"components": [{"type": "UIFont"}]})");
    const std::vector<std::string> addresses = {"Assets/UIPrefabs/DFont.prefab"};
    registry.SetPackResBundle(
        *Bundle::Open(BundleOrigin::Memory(*PackBundle(folder / "ui", {.addresses = addresses}))));
    UIPrefabLoader::instance(&registry);

    HUDTitleInfo& first = NewTitle();
    first.PushTitle("Ogre", HUDTilteType::PlayerName, 0);
    Step();
    // Turns false once the font is destroyed, which is how the test sees that the release took
    // effect.
    const Weak<UIFont> released = HUDTitleBase::GetHUDTitleFont();
    ASSERT_TRUE(released);
    // Kept across the release: the checks at the end expect the new font in this same mesh, not in
    // one made anew.
    HUDMesh* const glyphs = first.m_aSprite[0]->hudMesh;
    ASSERT_TRUE(glyphs && glyphs->AtlasID() == 0);
    // A set of the gameplay code's own, which the title renderer does not know.
    HUDRender own;
    // Ties the mesh to the font that is about to go. A font change in the title renderer does not
    // reach this set, so OnChangeFont has to be called on it.
    HUDMesh* const ownGlyphs = own.FontMesh();

    registry.ReleaseUIResource();
    Step();
    ASSERT_FALSE(released) << "the font went with the registry's root";
    // Nearer, so that its quads join the meshes as they stand, and of the same text, so that no glyph is added to
    // the font's texture.
    HUDTitleInfo& second = NewTitle({0, 0, -1});
    second.PushTitle("Ogre", HUDTilteType::PlayerName, 0);
    StepFrames(3);

    UIFont* const font = HUDTitleBase::GetHUDTitleFont();
    ASSERT_TRUE(font);
    EXPECT_EQ(glyphs->mFont.get(), font) << "the glyph mesh took the font that came next";
    EXPECT_EQ(glyphs->m_mat->mainTexture(), font->material()->mainTexture());
    // Four letters from each of the two titles, at one quad a letter, as PlayerName has no
    // outline.
    EXPECT_EQ(glyphs->SpriteNumb(), 8);
    const auto commands = titles.GetCmdBuffer()->commands();
    EXPECT_TRUE(std::ranges::any_of(commands, [&](const auto& draw) { return draw.mesh == glyphs->m_Mesh; }));

    EXPECT_TRUE(ownGlyphs->mFont.destroyed()) << "the font that went stays readable for the set that holds it";
    // Runs while the mesh still holds the destroyed font; OnChangeFont must come after it for the
    // mesh to meet that state.
    ownGlyphs->OnLoadHudAtlas();
    own.OnChangeFont(font);
    EXPECT_EQ(ownGlyphs->mFont.get(), font);
}

}  // namespace
