/*
 * Tests loading of images, sprites, materials, shaders, atlases, meshes, fonts and the pipeline
 * asset, from Resources as well as from packed bundles. The fixture writes one small red picture
 * twice, once plain and once with a JSON file beside it that cuts it into sprites, and the tests
 * refer to these two. The last tests cover AssetUtility, which reads one asset from a bundle and,
 * for texts, also disposes of the bundle.
 */
#include <fmt/core.h>

#include "platform/assets/AppDescription.h"
#include "platform/assets/Bundle.h"
#include "platform/assets/BundleWriter.h"
#include "platform/assets/Resources.h"
#include "platform/assets/TextAsset.h"
#include "platform/assets/TypeTable.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Pipeline.h"
#include "platform/graphics/SpriteRenderer.h"
#include "platform/scene/World.h"
#include "resources/AssetUtility.h"
#include "support/DefaultFontFile.h"
#include "support/EngineTest.h"

namespace {

using namespace Platform;
using testing::ElementsAre;
using testing::HasSubstr;

constexpr Color32 kRed{255, 0, 0, 255};

// Adds step to count each time the renderer asks for passes, so count tells how often the feature
// ran.
struct CountingFeature : RendererFeature {
    void Read(Fields& fields) { fields.Read("step", step); }
    void Create() override {}
    void AddRenderPasses(Renderer&, const RenderingData&) override { count += step; }

    int step = 0;
    int count = 0;
};

class GraphicsFilesTest : public Testing::EngineTest {
protected:
    // Dot.png has no settings and becomes one sprite over the full 8 by 4 pixels. The settings for
    // Icons.png split the same picture into two squares of 4 pixels, each one unit wide at 4
    // pixels per unit.
    GraphicsFilesTest() {
        const Bytes png = *EncodePng(Bitmap(8, 4, kRed));
        Write("Dot.png", AsText(png));
        Write("Icons.png", AsText(png));
        Write("Icons.png.json", R"({"filter": "point", "pixelsPerUnit": 4, "sprites": [
            {"name": "coin", "rect": [0, 0, 4, 4]},
            {"name": "frame", "rect": [4, 0, 4, 4], "pivot": [0, 1], "border": [1, 0, 2, 1]}]})");
    }

    void Write(const std::string& address, std::string_view content) {
        folder.Write("app/Resources/" + address, content);
    }

    Ref<Bundle> Pack(const BundleContents& contents) {
        return *Bundle::Open(BundleOrigin::Memory(*PackBundle(folder / "app/Resources", contents)));
    }
};

TEST_F(GraphicsFilesTest, AnImageIsATextureWithItsSprites) {
    // The settings file is not listed, yet it must travel with Icons.png, or the two sprites below
    // would be missing.
    const Ref<Bundle> bundle = Pack({{"Dot.png", "Icons.png"}});
    const auto dot = Await(bundle->LoadAsync<Sprite>("Dot.png"));
    EXPECT_EQ(dot->name(), "Dot");
    EXPECT_EQ(dot->rect(), (Rect{0, 0, 8, 4}));
    EXPECT_EQ(dot->texture(), bundle->Load<Texture>("Dot.png"));
    EXPECT_EQ(dot->texture()->bitmap().at(7, 3), kRed);

    const auto icons = bundle->LoadSubAssets<Sprite>("Icons.png");
    ASSERT_EQ(icons.size(), 2u);
    EXPECT_EQ(icons[1]->name(), "frame");
    // The frame is 4 / 4 = 1 unit in size. Its pivot (0, 1) is the upper left corner, so it
    // reaches from 0 to 1 across and from -1 to 0 in height.
    EXPECT_EQ(icons[1]->bounds(), (Rect{0, -1, 1, 1}));
    EXPECT_EQ(icons[1]->border(), (SpriteBorder{1, 0, 2, 1}));
    EXPECT_EQ(icons[1]->texture()->filter, TextureFilter::Point);
}

TEST_F(GraphicsFilesTest, AnImageStaysWhileOneSpriteIsHeldAndComesBackAfterLosingOne) {
    const auto coin = Resources::Load<Sprite>("Icons");
    // Only the sprite is held here, and it must keep its texture alive.
    UnloadUnusedAssets();
    const Ref<Texture> texture = coin->texture();
    ASSERT_TRUE(texture);

    // Destroys the sprite while the texture stays held. The next load must not be content with the
    // remaining half, but bring back the coin as well.
    UnloadAsset(coin);
    UnloadUnusedAssets();
    EXPECT_TRUE(texture);
    EXPECT_EQ(Resources::Load<Sprite>("Icons")->name(), "coin");
}

TEST_F(GraphicsFilesTest, ATemplateBringsItsSpriteMaterialAndShaderIntoItsBundle) {
    Write("Glow.vert", "void main() {}");
    Write("Glow.shader", R"({"name": "Fx/Glow", "vertex": {"asset": "Glow.vert"}, "fragment": ["a", "b"]})");
    Write("Glow.mat", R"({"shader": {"asset": "Glow.shader"}, "color": "#00FF00", "keywords": ["HOT"],
                          "textures": {"_MainTex": {"builtIn": "Dot"}}, "floats": {"_Power": 2}})");
    // The chain runs from the prefab to the material, the shader and the vertex file, all by
    // "asset", so packing the prefab alone must take them all in. Dot is named by "builtIn"
    // instead: it stays out of the bundle and is found in Resources.
    Write("Coin.prefab", R"({"components": [{"type": "SpriteRenderer", "sprite": {"asset": "Icons.png#frame"},
                                             "material": {"asset": "Glow.mat"}, "sortingOrder": -3}]})");
    const Ref<Bundle> bundle = Pack({{"Coin.prefab"}});
    EXPECT_FALSE(bundle->Contains("Dot.png"));

    const auto coin = Await(bundle->LoadAsync<SceneObject>("Coin.prefab"))->Instantiate();
    // The sprite and the material are now used only through the instance and the bundle, and must
    // survive this.
    UnloadUnusedAssets();
    const auto renderer = coin->GetComponent<SpriteRenderer>();
    EXPECT_EQ(renderer->sprite()->name(), "frame");
    EXPECT_EQ(renderer->sortingOrder, -3);
    const Material& material = *renderer->material;
    EXPECT_TRUE(material.drawable() && material.IsKeywordEnabled("HOT"));
    EXPECT_EQ(material.color, (Color{0, 1, 0, 1}));
    EXPECT_EQ(material.GetFloat("_Power"), 2);
    EXPECT_EQ(material.mainTexture(), Resources::Load("Dot"));
    EXPECT_EQ(material.shader, Shader::Find("Fx/Glow"));
    // A source given as a list is joined with a line break after each entry, while one taken from
    // a file stays as it is.
    EXPECT_EQ(material.shader->vertexSource() + material.shader->fragmentSource(), "void main() {}a\nb\n");
}

TEST_F(GraphicsFilesTest, AtlasesMeshesAndFontsLoad) {
    // Icons.png without "#name" contributes all its sprites, here coin and frame.
    Write("Ui.spriteatlasv2", R"({"sprites": [{"asset": "Icons.png"}, {"asset": "Dot.png"}]})");
    Write("Tri.mesh", R"({"positions": [[0, 0, 0], [1, 0, 0], [0, 1, 0]], "indices": [0, 1, 2]})");
    const auto atlas = Pack({{"Ui.spriteatlasv2"}})->Load<SpriteAtlas>("Ui.spriteatlasv2");
    EXPECT_TRUE(atlas->GetSprite("coin") && atlas->GetSprite("frame") && atlas->GetSprite("Dot"));
    EXPECT_TRUE(Resources::Load<Mesh>("Tri")->drawable());

    Testing::InstallDefaultFont();
    const auto font = Await(Bundle::OverFolder(folder / "app")->LoadAsync<Font>(std::string(Font::kDefaultFile)));
    EXPECT_TRUE(font->HasCharacter(u'汉'));
    // Loading the font by its address must give the very object that Font::Default returns, not a
    // second copy.
    EXPECT_EQ(FirstOf<Font>(*Resources::LoadObjects(std::string(Font::kDefaultFile))), Font::Default());
}

TEST_F(GraphicsFilesTest, ThePipelineAssetRunsItsFeaturesFromTheStart) {
    TypeTable::Current().Add<CountingFeature>("Counting");
    Write("Pipeline.asset",
          R"({"type": "PipelineAsset", "renderScale": 0.1, "features": [{"type": "Counting", "step": 5}]})");
    Write("Scenes/Start.scene", R"({"objects": [{"components": [{"type": "Camera", "orthographicSize": 8}]}]})");

    // Dot exists but is a picture, so the start has to fail with a message and not run without a
    // pipeline.
    EXPECT_THAT((AppDescription{"id", "1", "Start", "Dot"}.Start().error()), HasSubstr("must name a PipelineAsset"));
    ASSERT_EQ((AppDescription{"id", "1", "Start", "Pipeline"}.Start().error()), "");
    // No test variable holds the pipeline, so being the active one has to be enough to keep it.
    UnloadUnusedAssets();
    StepFrames(2);
    // The feature runs once in each of the two frames and adds 5 each time, which gives 10.
    EXPECT_EQ(PipelineAsset::Active()->features.at(0).As<CountingFeature>()->count, 10);
    EXPECT_EQ(World::Current().Find<Camera>()->orthographicSize, 8);
}

TEST_F(GraphicsFilesTest, AMalformedFileIsAnErrorThatNamesIt) {
    // An empty third text means that only the file name in the message is checked. The rectangle
    // in the third case starts at 5 and is 4 wide, so it ends at 9 in a picture 8 pixels wide.
    const std::tuple<std::string, std::string, std::string> cases[] = {
        {"x.png", "not a picture", ""},
        {"x.ttf", "not a font", ""},
        {"Dot.png.json", R"({"sprites": [{"name": "a", "rect": [5, 0, 4, 4]}]})", "sprites[0].rect must lie within"},
        {"Dot.png.json", R"({"pixelsPerUnit": 0})", "pixelsPerUnit must be 0.001 to"},
        {"x.mat", R"({"shader": "Nope"})", R"(shader must be a known shader, not "Nope")"},
        {"x.shader", R"({"name": "x", "vertex": null, "fragment": []})", "vertex must not be null"},
        {"x.mesh", R"({"positions": [[0, 0, 0]], "indices": [0, 0, 1]})", "indices[2] must be 0 to 0, not 1"},
        {"x.mesh", R"({"positions": [[0, 0, 0]], "uv": [], "indices": []})", "uv must have 1 values"},
        {"x.spriteatlasv2", R"({"sprites": [{"asset": "Icons.png#gem"}]})",
         R"(sprites[0] refers to Icons.png, which has no sprite "gem")"},
        {"x.asset", R"({"type": "PipelineAsset", "features": [{"type": "PipelineAsset"}]})",
         "features[0] must be a RendererFeature"},
    };
    for (const auto& [file, content, error] : cases) {
        Write(file, content);
        // Settings are not loaded by themselves: loading Dot.png reads them, and the error must
        // name the settings file and not the picture.
        EXPECT_FALSE(Await(Resources::LoadAsync(file.ends_with(".json") ? "Dot.png" : file)));
        EXPECT_THAT(console.TakeErrors(), ElementsAre(HasSubstr(fmt::format("{}: {}", file, error))));
    }
}

using AssetUtilityTest = GraphicsFilesTest;

TEST_F(AssetUtilityTest, ReadsTheMainAssetOrElseTheFirstListed) {
    Write("A.txt", "first");
    Write("B.bytes", "main");

    // The main asset is a picture and the first one listed is a text, so each of the two loaders
    // finds its kind in a different place.
    const Ref<Bundle> mixed = Pack({{"A.txt", "Dot.png"}, "Dot.png"});
    const Ref<Texture> texture = AssetUtility::LoadTexture(mixed);
    EXPECT_TRUE(texture && mixed);
    std::string text;
    EXPECT_TRUE(AssetUtility::LoadText(text, mixed));
    EXPECT_EQ(text, "first");
    // LoadText has unloaded the bundle together with its objects, so the texture is gone too.
    // LoadTexture before it left the bundle open.
    EXPECT_FALSE(texture || mixed);

    Bytes bytes;
    // Both files are texts here, and the main asset wins over the first one listed.
    EXPECT_TRUE(AssetUtility::LoadBinText(bytes, Pack({{"A.txt", "B.bytes"}, "B.bytes"})));
    EXPECT_EQ(AsText(bytes), "main");
    EXPECT_TRUE(AssetUtility::LoadTexture(Pack({{"Dot.png", "A.txt"}})));
    // Without a main asset only the first one listed counts; the picture in second place is not
    // searched for.
    EXPECT_FALSE(AssetUtility::LoadTexture(Pack({{"A.txt", "Dot.png"}})));
}

TEST_F(AssetUtilityTest, WithoutATextTheVariableStaysAndTheBundleStillGoes) {
    // The three cases are a bundle without a text, an empty bundle and a null reference.
    for (const Ref<Bundle>& bundle : {Pack({{"Dot.png"}, "Dot.png"}), Pack({}), Ref<Bundle>()}) {
        std::string text = "kept";
        EXPECT_FALSE(AssetUtility::LoadText(text, bundle));
        EXPECT_EQ(text, "kept");
        EXPECT_FALSE(bundle);
        // By now the reference is null in all three cases, which must give a null texture.
        EXPECT_FALSE(AssetUtility::LoadTexture(bundle));
    }
}

}  // namespace
