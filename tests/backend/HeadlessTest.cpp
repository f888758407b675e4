/*
 * Runs frames without a display and checks the device's counts of draws, triangles and uploads,
 * along with camera projections and the growth of a font's texture. The fixture sets up two
 * cameras and registers a render feature that draws a list of meshes for one of them. A test edits
 * the meshes or the material, steps a frame and reads the counts of that last frame, so each
 * reading must come before the next step.
 */
#include <glm/geometric.hpp>

#include "platform/base/Files.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Renderer.h"
#include "platform/graphics/SpriteRenderer.h"
#include "platform/scene/SceneObject.h"
#include "support/DefaultFontFile.h"
#include "support/EngineTest.h"

namespace {

using namespace Platform;
using testing::ElementsAre;

/// Records a draw of each of its meshes for the camera that it is given, and draws them after the camera's sprites.
struct Overlay : RendererFeature, RenderPass {
    Overlay() { passEvent = PassEvent::AfterRendering; }

    void Create() override { ++creations; }
    void AddRenderPasses(Renderer& renderer, const RenderingData& data) override {
        // The object is both the feature and the pass that it enqueues, so enqueuing depends on
        // the camera being rendered.
        if (data.camera == only) renderer.EnqueuePass(*this);
    }
    void OnCameraCleanup(CommandBuffer&) override {}
    void Execute(RenderContext& context, const RenderingData&) override {
        // The buffer is kept from frame to frame. Without clearing it, two meshes would be drawn
        // as four in the second frame.
        commands.Clear();
        for (const Ref<Mesh>& mesh : meshes) commands.DrawMesh(mesh, {}, material);
        context.ExecuteCommandBuffer(commands);
    }

    Ref<Camera> only;
    std::vector<Ref<Mesh>> meshes;
    Ref<Material> material = Make<Material>(Shader::Find(Shader::kFillSolid));
    CommandBuffer commands;
    int creations = 0;
};

Ref<Mesh> Quad() {
    const auto mesh = Make<Mesh>();
    mesh->positions(std::vector<Vector3>{{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}});
    // Four zero pairs, present so that a test can edit them in place later.
    mesh->uv2(std::vector<Vector2>(4));
    mesh->indices(std::vector{0, 1, 2, 2, 3, 0});
    return mesh;
}

/// On the display-less device, which counts what a frame draws and uploads.
class HeadlessTest : public Testing::EngineTest {
protected:
    HeadlessTest() {
        PipelineAsset::Active() = Make<PipelineAsset>();
        // Members are initialised before this body, so the overlay and the cameras exist here.
        PipelineAsset::Active()->features.push_back(overlay);
        overlay->only = battle;
    }

    static const RenderStats& Counted() { return RenderDevice::Current().lastFrame(); }

    static Ref<Camera> MakeCamera(const std::string& name) {
        const auto camera = SceneObject::Create(name)->AddComponent<Camera>();
        camera->transform()->position({0, 0, -10});
        return camera;
    }

    Ref<Camera> battle = MakeCamera("Battle");
    Ref<Camera> menu = MakeCamera("Menu");
    Ref<Overlay> overlay = Make<Overlay>();
};

TEST_F(HeadlessTest, APassDrawsForItsOwnCameraAndUploadsOnlyWhatChanged) {
    overlay->meshes = {Quad(), Quad()};
    const auto sprite = SceneObject::Create("sprite")->AddComponent<SpriteRenderer>();
    sprite->sprite(Make<Sprite>(Make<Texture>(Bitmap(4, 4)), Rect{0, 0, 4, 4}));

    Step();
    EXPECT_EQ(overlay->creations, 1);
    // No mesh is drawn for the menu camera, because the overlay is tied to the battle camera.
    EXPECT_EQ(Counted().drawCalls, 2 + 2) << "the sprite in both cameras, the pass in one";
    EXPECT_EQ(Counted().triangles, 2 * 2 + 2 * 2);
    const int first = Counted().uploads;
    EXPECT_GE(first, 3) << "both meshes and the sprite's texture";

    Step();
    EXPECT_EQ(Counted().drawCalls, 4);
    // What a frame uploads with nothing changed. It need not be zero, so the checks below compare
    // with it.
    const int steady = Counted().uploads;
    const std::size_t steadyBytes = Counted().uploadedBytes;
    EXPECT_LE(steady, first - 3);

    // Four positions of three floats are 4 * 12 = 48 bytes more than in a steady frame; the uv2
    // and the indices must not go along.
    overlay->meshes[0]->positions(std::vector<Vector3>(4, {2, 2, 0}));
    Step();
    EXPECT_EQ(Counted().uploads, steady + 1);
    EXPECT_EQ(Counted().uploadedBytes, steadyBytes + 4 * sizeof(Vector3)) << "the positions alone";
    EXPECT_EQ(overlay->creations, 1);

    // Setting equal contents must not count as a change.
    overlay->meshes[1]->indices(std::vector{0, 1, 2, 2, 3, 0});
    Step();
    EXPECT_EQ(Counted().uploads, steady) << "the indices it has already";

    // Writing through the Edit methods must mark the data as changed as well: 4 * (12 + 8) = 80
    // bytes more.
    std::ranges::fill(overlay->meshes[1]->EditPositions(), Vector3(3, 3, 0));
    std::ranges::fill(overlay->meshes[1]->EditUv2(), Vector2(1, 1));
    Step();
    EXPECT_EQ(Counted().uploadedBytes, steadyBytes + 4 * (sizeof(Vector3) + sizeof(Vector2)));
}

TEST_F(HeadlessTest, ADestroyedMeshMaterialOrTextureDrawsNothing) {
    overlay->meshes = {Quad(), Quad(), Quad()};
    Step();
    ASSERT_EQ(Counted().drawCalls, 3);

    // The overlay's list still refers to the destroyed mesh, so the draw has to be skipped when
    // the commands are carried out.
    DestroyNow(overlay->meshes[0]);
    Step();
    EXPECT_EQ(Counted().drawCalls, 2);

    const auto texture = Make<Texture>(Bitmap(1, 1));
    overlay->material->mainTexture(texture);
    // The material still refers to the texture. That differs from having none: the fresh material
    // below has no texture set and draws both remaining meshes.
    DestroyNow(texture);
    Step();
    EXPECT_EQ(Counted().drawCalls, 0);

    overlay->material = Make<Material>(Shader::Find(Shader::kFillSolid));
    Step();
    EXPECT_EQ(Counted().drawCalls, 2);
    DestroyNow(overlay->material);
    Step();
    EXPECT_EQ(Counted().drawCalls, 0);
}

TEST_F(HeadlessTest, BothProjectionsMapTheWorldToTheViewportAndBack) {
    Device::Current().screenWidth = 800;
    Device::Current().screenHeight = 600;
    battle->viewport = {0.5f, 0, 0.5f, 1};  // 400 x 600 pixels from x = 400

    battle->orthographicSize = 3;  // 100 pixels to the unit
    // The viewport's centre is (600, 300), so the point lands at 600 + 1 * 100 and 300 - 2 * 100.
    // Its z is the distance from the camera at -10: 5 + 10 = 15.
    EXPECT_LT(glm::distance(battle->WorldToScreenPoint({1, -2, 5}), Vector3(700, 100, 15)), 1e-3f);

    battle->orthographic = false;
    battle->fieldOfView = 90;  // at a distance of 10, the viewport is 20 units high: 30 pixels to the unit
    const Vector3 seen = battle->WorldToScreenPoint({5, 10, 0});
    EXPECT_NEAR(seen.x, 600 + 150, 1e-3);
    EXPECT_NEAR(seen.y, 300 + 300, 1e-3);
    EXPECT_NEAR(seen.z, 10, 1e-4);

    for (const bool orthographic : {true, false}) {
        battle->orthographic = orthographic;
        // The z of a screen point is its distance from the camera, which a perspective camera
        // needs to find the point in the world.
        for (const Vector3& point : {Vector3(450, 20, 1), Vector3(780, 590, 40)}) {
            const Vector3 back = battle->WorldToScreenPoint(battle->ScreenToWorldPoint(point));
            EXPECT_LT(glm::distance(back, point), 1e-3f) << orthographic;
        }
    }
}

TEST_F(HeadlessTest, AFullGlyphTextureGrowsKeepingItsGlyphsAndThenStartsAfresh) {
    // Must come before the read below, which takes the file from the app folder.
    Testing::InstallDefaultFont();
    const auto file = ReadFile(Device::Current().appFolder / Font::kDefaultFile);
    // 512 is the longest side that the texture may reach.
    const auto font = Make<Font>(*Typeface::Open(*file), 512);
    // Holds the texture's area in pixels at each event, not the length of a side.
    std::vector<int> sides;
    const auto subscription = Font::textureRebuilt().Subscribe([&](const Ref<Font>& rebuilt) {
        // The event is shared by all fonts, so the handler checks which one it is told of.
        EXPECT_EQ(rebuilt, font);
        sides.push_back(rebuilt->texture()->width() * rebuilt->texture()->height());
    });

    font->RequestCharacters(u"A汉", 64);
    const GlyphInfo before = *font->FindGlyph(u'汉', 64);
    std::u16string many;
    // Forty glyphs of about 64 x 64 need some 164000 pixels: more than 256 x 512 offers, but less
    // than 512 x 512.
    for (char16_t character = u'一'; many.size() < 40; ++character) many.push_back(character);
    font->RequestCharacters(many, 64);
    ASSERT_THAT(sides, ElementsAre(512 * 512)) << "one event for the two times that it grew";
    const GlyphInfo after = *font->FindGlyph(u'汉', 64);
    // Halved coordinates on both axes mean that the sides doubled from 256 to 512 while the glyph
    // kept its pixels.
    EXPECT_EQ(after.uvBottomLeft * 2.0f, before.uvBottomLeft);
    EXPECT_EQ(after.advance, before.advance);

    font->RequestCharacters(u"AB", 200);
    EXPECT_THAT(sides, ElementsAre(512 * 512, 512 * 512));
    EXPECT_FALSE(font->FindGlyph(u'汉', 64)) << "the full texture was emptied for the new text";
    EXPECT_TRUE(font->FindGlyph(u'B', 200));
    // Two growths and one emptying each raised the version, although the two growths raised only
    // one event.
    EXPECT_EQ(font->textureVersion(), 3);
}

}  // namespace
