/*
 * Draws small scenes into an offscreen picture of 200 x 200 pixels and compares single pixels,
 * pixel counts and driver objects with exact expected values. The fixture's camera and Show place
 * sprites of a known size, a test then changes a property, and Render draws a frame and returns
 * its picture, whose row 0 is the bottom one. Pipeline settings, the default font and the render
 * device are shared state reached through static accessors, so a test sets them before the frame
 * that should show their effect.
 */
#include <GLES3/gl3.h>

#include "platform/graphics/Immediate.h"
#include "platform/graphics/Renderer.h"
#include "platform/graphics/SpriteRenderer.h"
#include "platform/scene/SceneObject.h"
#include "support/PixelTest.h"

namespace {

using namespace Platform;
using namespace Testing;
using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

constexpr Color32 kBlack{0, 0, 0, 255}, kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255};

/// A camera that shows a world unit as 20 pixels, with the origin at (100, 100).
class DrawingTest : public PixelTest {
protected:
    // The camera looks towards larger z, so of two sprites the one with the smaller z is nearer.
    // Members are initialised before this body runs, so the camera exists here.
    DrawingTest() { camera->transform()->position({0, 0, -10}); }

    /// Four units wide and high.
    static Ref<SpriteRenderer> Show(Bitmap picture, Vector3 at = {}) {
        const auto texture = Make<Texture>(std::move(picture));
        // Point filtering keeps the edges of texels hard, which lets the tests count pixels
        // exactly: a 2 x 2 picture becomes four flat squares of 40 x 40 pixels.
        texture->filter = TextureFilter::Point;
        // The side is read from the texture because the picture has been moved from. It serves as
        // both width and height, so a picture must be square.
        const float side = float(texture->width());
        auto renderer = SceneObject::Create("sprite")->AddComponent<SpriteRenderer>();
        // The last argument is texels per unit: 2 / 4 = 0.5 spreads a picture of 2 texels over 4
        // units, from pixel 60 to 139 on both axes when centred at the origin.
        renderer->sprite(Make<Sprite>(texture, Rect{0, 0, side, side}, Sprite::kCentre, side / 4));
        renderer->transform()->position(at);
        return renderer;
    }

    Ref<Camera> camera = SceneObject::Create("camera")->AddComponent<Camera>();
};

TEST_F(DrawingTest, ASpriteStandsUprightBlendsAndFollowsItsTexture) {
    Bitmap picture(2, 2);
    picture.at(0, 0) = kRed;
    picture.at(0, 1) = kGreen;
    picture.at(1, 1) = {255, 0, 0, 128};
    camera->backgroundColor = ToColor(kBlue);
    const auto renderer = Show(picture);

    Bitmap screen = Render();
    // Only the opaque red texel matches; the half-transparent one mixes with the blue behind it
    // and is checked below.
    EXPECT_EQ(CountPixels(screen, {0, 0, 200, 200}, IsColor(kRed)), 40 * 40);
    EXPECT_THAT(screen.at(60, 60), IsColor(kRed));
    EXPECT_THAT(screen.at(80, 120), IsColor(kGreen));
    // Alpha 128 keeps 128 of the red and lets 255 * 127 / 255 = 127 of the blue through.
    EXPECT_THAT(screen.at(120, 120), IsColor({128, 0, 127, 255}));
    // Texel (1, 0) was never set, so the background shows there.
    EXPECT_THAT(screen.at(120, 80), IsColor(kBlue));

    // Puts the opaque red texel (0, 0) over the half-transparent one at (1, 1). The texture has
    // been drawn already, so the change must reach the copy that the driver holds.
    renderer->sprite()->texture()->Copy(picture, {0, 0, 1, 1}, 1, 1);
    screen = Render();
    EXPECT_THAT(screen.at(120, 120), IsColor(kRed));
    EXPECT_EQ(RenderDevice::Current().lastFrame().uploads, 2);
}

TEST_F(DrawingTest, LayerCountsBeforeOrderAndOrderBeforeDistance) {
    const auto front = Show({1, 1, kRed}, {0, 0, -1});
    const auto back = Show({1, 1, kGreen}, {0, 0, 1});
    EXPECT_THAT(Render().at(100, 100), IsColor(kRed));

    // The green sprite is still the farther one; the higher order alone brings it to the top.
    back->sortingOrder = 1;
    EXPECT_THAT(Render().at(100, 100), IsColor(kGreen));

    PipelineAsset::Active() = Make<PipelineAsset>();
    // Layers are drawn in the order of this list. "Ground" comes first, so the green sprite goes
    // below the red one although its order of 1 is still the higher.
    PipelineAsset::Active()->sortingLayers = {"Ground", "Default"};
    back->sortingLayerName = "Ground";
    EXPECT_THAT(Render().at(100, 100), IsColor(kRed));
}

TEST_F(DrawingTest, CamerasKeepToTheirViewportsAndLayersAtEveryRenderScale) {
    Show({1, 1, kRed});
    camera->backgroundColor = ToColor(kGreen);
    // The lower right quarter, pixels 100 to 199 across and 0 to 99 up. Ten units now fit into 100
    // pixels, so the sprite is 40 pixels wide around (150, 50).
    camera->viewport = {0.5f, 0, 0.5f, 0.5f};
    const auto below = SceneObject::Create("below")->AddComponent<Camera>();
    below->transform()->position({0, 0, -10});
    below->backgroundColor = ToColor(kBlue);
    // The lower depth draws this camera first; otherwise its full-screen background would cover
    // the other camera's quarter.
    below->depth = -1;
    // Leaves the sprite out of this camera. If it were drawn here too, it would span pixels 60 to
    // 139 and turn the probe at (95, 105) red.
    below->layers = {"UI"};

    PipelineAsset::Active() = Make<PipelineAsset>();
    // Returning to 1 after 2 also checks that a change of scale leaves nothing behind from the
    // sizes before it.
    for (const float scale : {1.0f, 0.5f, 2.0f, 1.0f}) {
        PipelineAsset::Active()->renderScale = scale;
        const Bitmap screen = Render();
        EXPECT_THAT(screen.at(150, 50), IsColor(kRed)) << scale;
        EXPECT_THAT(screen.at(105, 95), IsColor(kGreen)) << scale;
        EXPECT_THAT(screen.at(95, 105), IsColor(kBlue)) << scale;
        EXPECT_EQ(screen.at(100, 50) == kGreen, scale >= 1) << "only a low resolution blurs the edge";
    }
}

TEST_F(DrawingTest, AnAuthoredShaderGetsKeywordsValuesAndPixelOffsets) {
    // The vertex stage moves each corner by aUv2 pixels. A viewport is 2 clip units wide, so 30
    // pixels of 200 are 30 * 2 / 200 = 0.3, and the factor w cancels the later division by w.
    const auto material = Make<Material>(Make<Shader>("Offset", R"(
        uniform float _Sign;
        out vec4 vColor;
        void main() {
            gl_Position = uViewProjection * uModel * vec4(aPosition, 1.0);
            gl_Position.xy += aUv2 * vec2(1.0, _Sign) * 2.0 / uViewportSize * gl_Position.w;
            vColor = aColor;
        })",
                                                      R"(
        uniform sampler2D _MainTex, _Second;
        in vec4 vColor;
        void main() {
            outColor = vColor * texture(_MainTex, vec2(0));
        #ifdef SECOND
            outColor *= texture(_Second, vec2(0));
        #endif
        })"));
    material->SetFloat("_Sign", -1);
    material->mainTexture(Make<Texture>(Bitmap(1, 1, {255, 255, 0, 255})));
    // RGB24 drops the alpha of 0, so the texture reads as opaque. Yellow times cyan is then opaque
    // green.
    material->SetTexture("_Second", Make<Texture>(Bitmap(1, 1, {0, 255, 255, 0}), TextureFormat::RGB24));
    const auto mesh = Make<Mesh>();
    // The four corners share one point, pixel (120, 140), so the mesh gets its area from the
    // offsets alone. With _Sign at -1 they reach 30 pixels right and 10 down, which gives the
    // rectangle from (120, 130).
    mesh->positions(std::vector<Vector3>(4, {1, 2, 0}));
    mesh->uv2(std::vector<Vector2>{{0, 0}, {0, 10}, {30, 10}, {30, 0}});
    mesh->indices(std::vector{0, 1, 2, 2, 3, 0});
    Renderer::Current().drawCameraCanvases.Add([=](const Ref<Camera>&) { Immediate::DrawMesh(mesh, material, {}); });

    EXPECT_EQ(CountPixels(Render(), {120, 130, 30, 10}, IsColor({255, 255, 0, 255})), 300);
    // The keyword defines SECOND for the fragment stage, so the material must switch to another
    // variant of a shader that has already been drawn.
    material->EnableKeyword("SECOND");
    const Bitmap screen = Render();
    EXPECT_EQ(CountPixels(screen, {120, 130, 30, 10}, IsColor(kGreen)), 300);
    EXPECT_EQ(CountPixels(screen, {0, 0, 200, 200}, Not(IsColor(kBlack))), 300);
}

TEST_F(DrawingTest, AFaultyShaderIsReportedOnceAndDrawsNothing) {
    Show({1, 1, kRed})->material = Make<Material>(Make<Shader>("Broken", "void main() {}", "\nnonsense"));
    // This frame and the one that Render draws both meet the broken shader, yet only one error may
    // be reported.
    Step();
    EXPECT_THAT(Render().at(100, 100), IsColor(kBlack));
    EXPECT_THAT(console.TakeErrors(), ElementsAre(AllOf(HasSubstr("\"Broken\""), HasSubstr("fragment stage: 0:2"))));
}

TEST_F(DrawingTest, ALabelHangsFromItsCornerAndSurvivesTheGrowthOfTheFontTexture) {
    struct Caption : Component {
        void OnGui() override {
            // The rectangle is measured from the top left: its top edge, 20 pixels down, is 200 -
            // 20 = 180 from the bottom, where the first line's region below ends.
            Immediate::Label({30, 20, 100, 100}, "FPS:60\n更新", {30, FontStyle::Bold, {1, 0, 0, 1}});
        }
    };
    SceneObject::Create("caption")->AddComponent<Caption>();

    const Bitmap before = Render();
    const int first = CountPixels(before, {30, 145, 110, 35}, IsColor(kRed));
    const int second = CountPixels(before, {30, 110, 65, 35}, IsColor(kRed));
    EXPECT_GT(first, 300);
    EXPECT_GT(second, 300);
    // No red pixel may lie outside the two regions.
    EXPECT_EQ(CountPixels(before, {0, 0, 200, 200}, IsColor(kRed)), first + second);

    Font::Default()->RequestCharacters(u"资源下载失败", 200);
    // Makes sure that the texture was rebuilt, since the comparison below would prove nothing
    // otherwise.
    ASSERT_GT(Font::Default()->textureVersion(), 0);
    EXPECT_TRUE(std::ranges::equal(Render().pixels(), before.pixels()));
}

TEST_F(DrawingTest, DriverObjectsGoWithTheirOwnersAndComeBackInTheNextRun) {
    // Asks the driver about names 1 to 99, which relies on it handing out small names. A name
    // counts as a texture or buffer only once it has been bound.
    const auto count = [](auto exists) {
        int found = 0;
        for (GLuint name = 1; name < 100; ++name) found += exists(name);
        return found;
    };
    const Ref<Sprite> kept = Show({1, 1, kRed})->sprite();
    const auto doomed = Show({1, 1, kGreen});
    Step();
    EXPECT_EQ(count(glIsTexture), 2);
    DestroyNow(doomed->sprite()->texture());
    EXPECT_EQ(count(glIsTexture), 1);
    EXPECT_THAT(Render().at(100, 100), IsColor(kRed));

    const int buffers = count(glIsBuffer);
    {
        // The scope ends the batch's life, and with it the life of the buffers that it made.
        QuadBatch batch;
        batch.Add(QuadBatch::CornersOf({0, 0, 1, 1}), {}, kRed, kept->texture());
        batch.Flush();
        EXPECT_GT(count(glIsBuffer), buffers);
    }
    EXPECT_EQ(count(glIsBuffer), buffers);
    EXPECT_EQ(glGetError(), GL_NO_ERROR);

    Quit();
    // The new run has a device of its own. The kept sprite outlives the old one, so its texture
    // must be uploaded again before it can be drawn.
    Restart(*Backend::OpenOffscreen(200, 200));
    SceneObject::Create("camera")->AddComponent<Camera>()->transform()->position({0, 0, -10});
    Show({1, 1, kGreen})->sprite(kept);
    EXPECT_THAT(Render().at(100, 100), IsColor(kRed));
}

}  // namespace
