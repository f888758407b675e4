/*
 * Renders small HUD scenes to a bitmap and counts red, blue and green pixels to tell where a
 * plate, glyph or number ended up. The fixture fills a resource folder with the sample HUD, its
 * own settings and a generated atlas, then steps frames until all of it has loaded. The tests
 * register titles or numbers with the HUD's singletons, render and count. As that state is shared,
 * the destructor clears the hub's asset and quits the atlas manager.
 */
#include <filesystem>

#include "camera/BattleMainCamera.h"
#include "core/Hub.h"
#include "hud/HudFixture.h"
#include "hud/atlas/CAtlasMng.h"
#include "hud/render/HUDAsset.h"
#include "hud/render/HUDNumberRender.h"
#include "hud/render/HUDRenderPassFeature.h"
#include "hud/render/HUDTitleInfo.h"
#include "hud/text/UIFont.h"
#include "platform/assets/Resources.h"
#include "platform/base/Files.h"
#include "platform/graphics/CameraRig.h"
#include "platform/graphics/Font.h"
#include "platform/scene/SceneObject.h"
#include "support/PixelTest.h"

namespace {

using namespace Platform;
using namespace Testing;

constexpr Color32 kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255}, kGreen{0, 255, 0, 255};

/// The settings of the drawings: titles four times their size, and a number that stands still, 30 times its size.
constexpr std::string_view kSettings = R"({"components": [{"type": "HudAniSetting",
    "NormalPop": {"AlphaCurve": [[0, 1], [60, 1]], "ScaleCurve": [[0, 30]], "Duration": 60,
                  "AlignType": "align_center"},
    "m_fTitleScaleMin": 0.25, "m_fTitleScaleMax": 0.25, "m_fTitleOffsetY": 0,
    "PetName": {"clrLeftUp": "#00FF00", "clrLeftDown": "#00FF00", "clrRightUp": "#00FF00",
                "clrRightDown": "#00FF00", "AlignType": "align_left", "Height": 16},
    "ItemName": {"AlignType": "align_left"},
    "HeadIcon": {"AlignType": "align_center"}}]})";

/// Draws the HUD of a battle camera at the origin, looking along z from 10 units away, with an atlas of a red and a
/// blue sprite of 16 pixels.
class HudDrawingTest : public PixelTest {
protected:
    // The order matters: the files must be on disk before the first load, and the HUD asset, the
    // render feature and the camera are in place before OnEnterGame.
    HudDrawingTest() {
        AddHudAuthoredTypes();
        // Copies the sample except for its settings, which the test's own replace; the relative
        // path keeps the subfolders.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(QEL_SAMPLE_HUD)) {
            const auto relative = std::filesystem::relative(entry.path(), QEL_SAMPLE_HUD);
            if (entry.is_regular_file() && relative.filename() != "HUDSetting.prefab")
                folder.Write("app/Resources/HUD" / relative, ReadText(entry.path()));
        }
        folder.Write("app/Resources/HUD/HUDSetting.prefab", kSettings);
        WriteAtlas();

        hud = Resources::Load("HUD/HUDAssets").As<HUDAsset>();
        QelEngine::Hub::Set<HUDAsset>(hud.get());
        const auto feature = Make<HUDRenderPassFeature>();
        PipelineAsset::Active() = Make<PipelineAsset>();
        PipelineAsset::Active()->features = {feature};
        camera = MakeBattleCamera();
        HUDMesh::OnEnterGame();

        CAtlasMng& mng = *CAtlasMng::instance();
        // Loading runs over several frames, so each wait finishes one stage: the configuration,
        // the title settings, then the texture of the atlas that the query asks for.
        StepUntil([&] { return !mng.m_bLoadingCfg; });
        HudSetting& settings = HudSetting::Instance();
        StepUntil([&] { return settings.TitleSets[0] != nullptr; });
        mng.QueryAtlasByID(mng.AtlasNameToID("Test"), {});
        StepUntil([&] { return mng.GetAltas("Test")->mainTexture() != nullptr; });
    }

    // The hub was given a raw pointer, so it is cleared here, before the hud member lets go of the
    // asset.
    ~HudDrawingTest() override {
        QelEngine::Hub::Set<HUDAsset>(nullptr);
        CAtlasMng::Quit();
    }

    static std::string ReadText(const std::filesystem::path& path) {
        const Bytes bytes = *ReadFile(path);
        return {bytes.begin(), bytes.end()};
    }

    void WriteAtlas() const {
        // Starts all red; the loop then paints columns 16 to 31 blue, which gives two sprites of
        // 16 by 16 side by side.
        Bitmap picture(32, 16, kRed);
        for (int y = 0; y < 16; ++y) {
            for (int x = 16; x < 32; ++x) picture.at(x, y) = kBlue;
        }
        const Bytes png = *EncodePng(picture);
        folder.Write("app/Resources/HUD/Test_mini.png", std::string(png.begin(), png.end()));
        // Point filtering keeps the border between the sprites sharp; blended pixels there could
        // match neither colour.
        folder.Write("app/Resources/HUD/Test_mini.png.json", R"({"filter": "point"})");

        HandBytes bytes;
        bytes.Byte(4).Int(1).Int(2);
        // The x of each record must agree with the picture: red starts at column 0, white_01 at
        // column 16.
        for (const auto& [name, x] : {std::pair{"red", 0}, std::pair{"white_01", 16}}) {
            bytes.Str(name).Str(name).Rect(float(x), 0, 16, 16).Rect(float(x), 0, 16, 16).Bool(false);
            bytes.Float(0).Float(0).Float(0).Float(0).Str("Test").Int(0).Int(0);
        }
        bytes.Int(1).Str("Test").Str("Test").Str("Test_mini.png").Int(0).Int(1).Int(32).Int(16).Int(0);
        bytes.Str("Unlit/Transparent Colored").Bool(false);
        folder.Write("app/Resources/HUD/assets_byte.bytes", bytes.str());
    }

    /// A unit with a title that shows one icon.
    HUDTitleInfo& IconTitle(const char* sprite, Vector3 at) {
        const auto unit = SceneObject::Create(sprite);
        unit->transform()->localPosition = at;
        auto& titles = HUDTitleInfo::HUDTitleRender::Instance();
        HUDTitleInfo& title = *titles.GetTitle(titles.RegisterTitle(unit->transform(), 0, false));
        title.BeginTitle();
        // The settings centre HeadIcon, so the plate lies around the unit's own point on screen.
        title.PushIcon(HUDTilteType::HeadIcon, CAtlasMng::instance()->SpriteNameToID(sprite));
        title.EndTitle();
        return title;
    }

    // The 400 pixels around (100, 100), the centre of the 200 by 200 picture, where a unit at the
    // origin appears.
    static constexpr PixelRect kMiddle{90, 90, 20, 20};

    Ref<HUDAsset> hud;
    Ref<Camera> camera;
};

// With the camera at z = -10, the plate at z = -2 is 8 units away and the one at 0 is 10. Both are
// centred on the same point of the screen.
TEST_F(HudDrawingTest, TheNearerPlateCoversTheFartherOne) {
    IconTitle("white_01", {0, 0, 0});
    IconTitle("red", {0, 0, -2});
    const Bitmap picture = Render();
    EXPECT_GT(CountPixels(picture, kMiddle, IsColor(kRed, 40)), 120) << "the red plate is nearer, and drawn last";
    EXPECT_EQ(CountPixels(picture, kMiddle, IsColor(kBlue, 40)), 0);
}

TEST_F(HudDrawingTest, APlateFollowsItsMovingUnitOnScreen) {
    Transform* unit = IconTitle("white_01", {0, 0, 0}).m_tf.get();
    // Proves that the plate starts in the middle; otherwise the zero count there after the move
    // would say little.
    ASSERT_GT(CountPixels(Render(), kMiddle, IsColor(kBlue, 40)), 120);

    // Moved every frame: the plate's corners go straight into its mesh, and only they are uploaded.
    for (int frame = 1; frame <= 10; ++frame) {
        unit->localPosition.x = 0.2f * static_cast<float>(frame);
        Step();
    }
    const Bitmap after = Render();
    EXPECT_EQ(CountPixels(after, kMiddle, IsColor(kBlue, 40)), 0) << "gone from the middle";
    EXPECT_GT(CountPixels(after, {110, 0, 90, 200}, IsColor(kBlue, 40)), 120) << "to the right, whole";
}

TEST_F(HudDrawingTest, GlyphsAreDrawnOverTheSpritesOfTheirPlateAndSurviveAFontRebuild) {
    const auto unit = SceneObject::Create("Unit");
    auto& titles = HUDTitleInfo::HUDTitleRender::Instance();
    HUDTitleInfo& title = *titles.GetTitle(titles.RegisterTitle(unit->transform(), 0, false));
    title.BeginTitle();
    // ItemName and PetName are both aligned left in the settings, so icon and text start at the
    // same edge and overlap.
    title.PushIcon(HUDTilteType::ItemName, CAtlasMng::instance()->SpriteNameToID("red"));
    title.PushTitle("WWW", HUDTilteType::PetName, 0);
    title.EndTitle();
    const Bitmap before = Render();
    const int green = CountPixels(before, {0, 0, 200, 200}, IsColor(kGreen, 60));
    EXPECT_GT(green, 40);
    const std::optional<PixelRect> red = BoundsOf(before, {0, 0, 200, 200}, IsColor(kRed, 40));
    ASSERT_TRUE(red);
    EXPECT_GT(CountPixels(before, *red, IsColor(kGreen, 60)), 10) << "the glyphs cover part of the icon";

    // Enough glyphs to make the font's texture grow, which moves every glyph in it.
    std::u16string many;
    for (char16_t c = 0x4E00; c < 0x4E00 + 1500; ++c) many += c;
    UIFont* font = HUDTitleBase::GetHUDTitleFont();
    const int version = font->dynamicFont()->textureVersion();
    font->dynamicFont()->RequestCharacters(many, font->dynamicFontSize());
    // Without a rebuilt texture the comparison below would prove nothing, so the test stops here.
    ASSERT_GT(font->dynamicFont()->textureVersion(), version);
    const Bitmap after = Render();
    // A tenth in whole numbers: 200 green pixels before allow 180 to 220 after.
    const int tolerance = green / 10;
    EXPECT_NEAR(CountPixels(after, {0, 0, 200, 200}, IsColor(kGreen, 60)), green, tolerance);
}

TEST_F(HudDrawingTest, NumbersAreDrawnOverTitles) {
    IconTitle("red", {0, 0, 0});
    Render();
    HUDNumberRender::Instance().AddHudNumber({0, 0}, HUDNumberRenderType::HUD_NORMAL_PHYSICDAMAGE, 1);
    const Bitmap picture = Render();
    // The title is red, so blue can only come from the number.
    EXPECT_GT(CountPixels(picture, kMiddle, IsColor(kBlue, 40)), 150);
}

TEST_F(HudDrawingTest, OnlyTheBattleCameraShowsTheHud) {
    IconTitle("red", {0, 0, 0});
    // The battle camera gets x 0 to 99 and the other camera 100 to 199. Both stand at the same
    // place, so the second would see the title too if the HUD were drawn for it.
    camera->viewport = {0, 0, 0.5f, 1};
    const auto other = SceneObject::Create("Other")->AddComponent<Camera>();
    other->viewport = {0.5f, 0, 0.5f, 1};
    other->transform()->localPosition = {0, 0, -10};
    const Bitmap picture = Render();
    EXPECT_GT(CountPixels(picture, {0, 0, 100, 200}, IsColor(kRed, 40)), 100);
    EXPECT_EQ(CountPixels(picture, {100, 0, 100, 200}, IsColor(kRed, 40)), 0);
}

}  // namespace
