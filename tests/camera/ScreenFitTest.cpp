/*
 * Sets a screen size, builds a camera or a canvas in the scene, runs one frame and checks what the
 * fitting components made of it. The size lives in the shared Device::Current(), so a test sets it
 * before it creates the object to be fitted. The expected numbers rest on a portrait design of
 * 9:16: a narrower screen enlarges the camera's view, while a wider one keeps the view and shrinks
 * the viewport. The last three tests do not depend on the screen size.
 */
#include "camera/ScreenFit.h"
#include "platform/device/Device.h"
#include "platform/graphics/SpriteRenderer.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/StageCamera.h"
#include "support/EngineTest.h"

namespace {

using namespace Platform;

class ScreenFitTest : public Testing::EngineTest {
protected:
    void Screen(int width, int height) {
        Device::Current().screenWidth = width;
        Device::Current().screenHeight = height;
    }

    /// The fit and the camera are both in place before either is created, as a scene holds them.
    template <class Fit>
    Ref<Fit> AddToCamera(Ref<Camera>& camera) {
        const auto object = SceneObject::Create("Camera");
        object->active(false);
        camera = object->AddComponent<Camera>();
        const auto fit = object->AddComponent<Fit>();
        object->active(true);
        // One whole frame passes before the fit is handed back, so the expectations see the camera
        // as the fit has left it.
        Step();
        return fit;
    }
};

TEST_F(ScreenFitTest, ANarrowScreenWidensTheDesignsViewAndAWideOneGetsBars) {
    Screen(1080, 2400);
    Ref<Camera> narrow;
    AddToCamera<BattleCameraFov>(narrow);
    EXPECT_FLOAT_EQ(narrow->orthographicSize, 56.25f);
    EXPECT_FALSE(narrow->sceneObject()->GetComponent<PadCameraFix>());

    // 1536 / 2048 is 0.75 and 9 / 16 is 0.5625, so the picture takes 0.5625 / 0.75 = 0.75 of the
    // width and (1 - 0.75) / 2 = 0.125 stays free on each side.
    Screen(1536, 2048);
    Ref<Camera> pad;
    AddToCamera<BattleCameraFov>(pad);
    EXPECT_EQ(pad->orthographicSize, 5);
    // The test adds only BattleCameraFov; on the wide screen that component brings in the
    // PadCameraFix itself, and on the narrow one it must not.
    const auto fix = pad->sceneObject()->GetComponent<PadCameraFix>();
    ASSERT_TRUE(fix);
    EXPECT_EQ(fix->m_mainCamera, pad);
    EXPECT_FLOAT_EQ(pad->viewport.width, 0.75f);
    EXPECT_FLOAT_EQ(pad->viewport.x, 0.125f);
    EXPECT_EQ(pad->viewport.height, 1);
}

TEST_F(ScreenFitTest, ALandscapeScreenGetsBarsAboveAndBelow) {
    Screen(2000, 900);
    Ref<Camera> camera;
    const auto fix = AddToCamera<PadCameraFix>(camera);
    // 16 * 2000 / 9 is about 3555.6, the height a 9:16 picture needs at the full width. The
    // viewport is then compared with the fix's own m_rectHight, which pins the centring but not
    // the share itself.
    EXPECT_FLOAT_EQ(fix->m_heightShoudSize, 16 * (2000.0f / 9));
    EXPECT_FLOAT_EQ(camera->viewport.height, fix->m_rectHight);
    EXPECT_FLOAT_EQ(camera->viewport.y, (1 - fix->m_rectHight) / 2);
    EXPECT_EQ(camera->viewport.width, 1);
}

TEST_F(ScreenFitTest, TheCanvasMatchesTheWidthOnlyOnScreensNarrowerThanTheDesign) {
    struct Case {
        int width, height;
        float match;
    };
    for (const Case shape : {Case{1080, 2400, 0}, Case{1080, 1920, 1}, Case{1536, 2048, 1}}) {
        Screen(shape.width, shape.height);
        const auto object = SceneObject::Create("Canvas");
        const auto scaler = object->AddComponent<CanvasScaler>();
        // Starts from a value that is neither 0 nor 1, so either result proves that PadUIFix wrote
        // it. The middle case has exactly the design's shape and counts as not narrower.
        scaler->match = 0.5f;
        object->AddComponent<PadUIFix>();
        Step();
        EXPECT_EQ(scaler->match, shape.match) << shape.width << " x " << shape.height;
    }
}

TEST_F(ScreenFitTest, AutoSetCameraDrawsTheCanvasThroughTheStageCamera) {
    const auto object = SceneObject::Create("Canvas");
    const auto canvas = object->AddComponent<Canvas>();
    object->AddComponent<AutoSetCamera>();
    Step();
    EXPECT_EQ(canvas->mode, Canvas::Mode::ThroughCamera);
    EXPECT_EQ(canvas->camera.get(), StageCamera::Get().get());
    EXPECT_FALSE(canvas->isOverlay());
}

TEST_F(ScreenFitTest, ChangeRenderLayerMovesTheSpritesOfActiveObjectsOnly) {
    const auto root = SceneObject::Create("Unit");
    const auto own = root->AddComponent<SpriteRenderer>();
    const auto shown = SceneObject::Create("Weapon", root->transform())->AddComponent<SpriteRenderer>();
    const auto hidden = SceneObject::Create("Shadow", root->transform())->AddComponent<SpriteRenderer>();
    // Switched off before the layer changes; a sprite hidden only afterwards would have moved with
    // the others.
    hidden->sceneObject()->active(false);

    root->AddComponent<ChangeRenderLayer>()->ChangeSortingLayer("Front");
    EXPECT_EQ(own->sortingLayerName, "Front");
    EXPECT_EQ(shown->sortingLayerName, "Front");
    EXPECT_EQ(hidden->sortingLayerName, "Default");
}

TEST_F(ScreenFitTest, SafetyCameraRemembersTheCameraOnItsObject) {
    Ref<Camera> camera;
    const auto safety = AddToCamera<Tolvane::SafetyCamera>(camera);
    EXPECT_EQ(Tolvane::SafetyCamera::Instance(), safety);
    EXPECT_EQ(safety->curCamera, camera);
}

}  // namespace
