/*
 * Builds a battle view from a camera, a rig that drives it and a child camera, then checks how the
 * view is sized, published, shaken and confined. The sizing happens in the first frame, so most
 * tests step once before they look at positions or sizes. The current view and its size are
 * static, and the game clock is found through a global hub, so tests that set a clock there also
 * remove it.
 */
#include "camera/BattleMainCamera.h"
#include "camera/CameraTypes.h"
#include "core/Hub.h"
#include "core/TimelineMgr.h"
#include "platform/assets/Resources.h"
#include "platform/assets/TypeTable.h"
#include "platform/device/Device.h"
#include "platform/scene/SceneObject.h"
#include "support/EngineTest.h"

namespace {

using namespace Platform;
using QelEngine::Hub;
using QelEngine::Manager::TimelineMgr;

/// A battle view as the scenes hold it: the camera with its component, and a rig with confiner and noise that drives
/// it, apart from a child camera that must share its size.
class BattleCameraTest : public Testing::EngineTest {
protected:
    void Screen(int width, int height) {
        Device::Current().screenWidth = width;
        Device::Current().screenHeight = height;
    }

    /// The components are all in place before the first of them is created, as a scene holds them.
    Ref<BattleMainCamera> MakeBattleView(bool autoAdjust = true) {
        // Each call replaces the fixture's members, so after two calls the camera, rig and child
        // are those of the later view.
        rigObject = SceneObject::Create("Rig");
        rig = rigObject->AddComponent<VirtualCamera>();
        confiner = rigObject->AddComponent<Confiner2D>();
        confiner->boundingShape = {-50, -50, 100, 100};
        noise = rigObject->AddComponent<NoiseChannel>();
        child = SceneObject::Create("Child")->AddComponent<Camera>();

        const auto object = SceneObject::Create("BattleCamera");
        // The camera's object stays inactive until the fields below are set, so that its
        // components don't start up without their rig, confiner and child.
        object->active(false);
        camera = object->AddComponent<Camera>();
        rig->output = camera.get();
        const auto battle = object->AddComponent<BattleMainCamera>();
        battle->m_virtualCamera = rig;
        battle->m_confiner2D = confiner;
        battle->m_childCamera = {child};
        battle->AutoAdjustCameraSize = autoAdjust;
        object->active(true);
        return battle;
    }

    Ref<Camera> camera, child;
    Ref<SceneObject> rigObject;
    Ref<VirtualCamera> rig;
    Ref<Confiner2D> confiner;
    Ref<NoiseChannel> noise;
};

TEST_F(BattleCameraTest, TheViewIsSizedSoThatTheUnitsSpanTheScreensWidth) {
    struct Case {
        int width, height;
        float ratio, size;
    };
    for (const Case shape :
         {Case{1080, 1920, 0.5625f, 7.4667f}, Case{1080, 2400, 0.45f, 9.3333f}, Case{1536, 2048, 0.545f, 7.7064f}}) {
        Screen(shape.width, shape.height);
        const auto battle = MakeBattleView();
        Step();
        SCOPED_TRACE(testing::Message() << shape.width << " x " << shape.height);
        EXPECT_FLOAT_EQ(battle->screenRadio(), shape.ratio);
        EXPECT_NEAR(BattleMainCamera::CurrentOrthoSize(), shape.size, 1e-4);
        EXPECT_EQ(rig->m_Lens.OrthographicSize, BattleMainCamera::CurrentOrthoSize());
        EXPECT_EQ(camera->orthographicSize, BattleMainCamera::CurrentOrthoSize());
        EXPECT_EQ(child->orthographicSize, BattleMainCamera::CurrentOrthoSize());
        // Takes down this view before the next shape's one is made.
        DestroyNow(battle->sceneObject());
    }
}

TEST_F(BattleCameraTest, ItPublishesItsCameraOnlyWhileItLives) {
    EXPECT_FALSE(BattleMainCamera::BattleCamera());
    // The size that is reported before a view has set one.
    EXPECT_EQ(BattleMainCamera::CurrentOrthoSize(), 7.5f);
    const auto battle = MakeBattleView();
    EXPECT_EQ(BattleMainCamera::Instance(), battle);
    EXPECT_EQ(BattleMainCamera::BattleCamera(), camera);

    DestroyNow(battle->sceneObject());
    EXPECT_FALSE(BattleMainCamera::Instance());
    EXPECT_FALSE(BattleMainCamera::BattleCamera());
}

TEST_F(BattleCameraTest, AnOldCameraDestroyedAfterItsSuccessorLeavesTheSuccessorPublished) {
    const auto old = MakeBattleView();
    const auto successor = MakeBattleView();
    // On its way out a view may clear the published one only if that is itself; otherwise the
    // successor would vanish here.
    DestroyNow(old->sceneObject());
    EXPECT_EQ(BattleMainCamera::Instance(), successor);
    EXPECT_EQ(BattleMainCamera::BattleCamera(), camera);
}

TEST_F(BattleCameraTest, WithoutAutomaticSizingTheFirstFrameOnlyFindsTheNoise) {
    const auto battle = MakeBattleView(false);
    // An authored size must survive the first frame when automatic sizing is off, and the child
    // keeps its own 5.
    rig->m_Lens.OrthographicSize = 3;
    Step();
    EXPECT_EQ(battle->noise(), noise);
    EXPECT_EQ(rig->m_Lens.OrthographicSize, 3);
    EXPECT_EQ(child->orthographicSize, 5);
    EXPECT_EQ(BattleMainCamera::CurrentOrthoSize(), 7.5f);
}

TEST_F(BattleCameraTest, AShakeMovesTheViewForItsGameTimeAndThenStops) {
    TimelineMgr ticker;
    // The hub is given the address of a local variable, so it must be cleared before the test
    // returns.
    Hub::Set(&ticker);
    const auto battle = MakeBattleView();
    Step();
    EXPECT_EQ(Vector2(camera->transform()->position()), Vector2());

    battle->ShakeCamera(0.5f, 2, 3);
    EXPECT_EQ(noise->amplitudeGain, 2);
    EXPECT_EQ(noise->frequencyGain, 3);
    // Takes 0.125 off the timer and leaves 0.375. The steps are binary fractions, so the sums are
    // exact and can be compared for equality.
    Step(0.125);
    EXPECT_NE(Vector2(camera->transform()->position()), Vector2());

    // Slow motion stretches the shake over more frames.
    ticker.timeScale(0.5f);
    // At half speed a step counts 0.0625: five of them take 0.3125 and leave 0.0625, which the
    // next step uses up.
    StepFrames(5, 0.125);
    EXPECT_EQ(battle->shakeTimer(), 0.0625f);
    EXPECT_EQ(noise->amplitudeGain, 2);
    Step(0.125);
    EXPECT_EQ(noise->amplitudeGain, 0);
    EXPECT_EQ(noise->frequencyGain, 0);
    EXPECT_EQ(Vector2(camera->transform()->position()), Vector2());
    Hub::Set<TimelineMgr>(nullptr);
}

TEST_F(BattleCameraTest, APausedGameClockEndsAShakeAtTheNextFrame) {
    TimelineMgr ticker;
    Hub::Set(&ticker);
    const auto battle = MakeBattleView();
    Step();
    battle->ShakeCamera(0.5f, 2, 3);
    // With the clock at a standstill the timer can't run down, so the shake is ended outright and
    // the timer keeps its 0.5.
    ticker.timeScale(0);
    Step();
    EXPECT_EQ(noise->amplitudeGain, 0);
    EXPECT_EQ(noise->frequencyGain, 0);
    EXPECT_EQ(battle->shakeTimer(), 0.5f);
    Hub::Set<TimelineMgr>(nullptr);
}

TEST_F(BattleCameraTest, WithoutAHubTheShakeRunsOnTheEnginesFrameTime) {
    const auto battle = MakeBattleView();
    Step();
    battle->ShakeCamera(0.25f, 1, 1);
    // Leaves 0.125 of the 0.25 seconds, so the shake is still on; the second step ends it.
    Step(0.125);
    EXPECT_EQ(noise->amplitudeGain, 1);
    Step(0.125);
    EXPECT_EQ(noise->amplitudeGain, 0);
}

TEST_F(BattleCameraTest, TheConfinerKeepsTheViewInsideForTheSizeItWasLastToldOf) {
    const auto battle = MakeBattleView();
    Step();
    const float halfWidth = BattleMainCamera::CurrentOrthoSize() * camera->aspect();
    // Far outside the shape, which spans -50 to 50. The view is 7.4667 high and 4.2 wide to each
    // side of its centre, so the camera stops at (45.8, -42.5333).
    rigObject->transform()->position({80, -80, 0});
    Step();
    EXPECT_NEAR(camera->transform()->position().x, 50 - halfWidth, 1e-4);
    EXPECT_NEAR(camera->transform()->position().y, -50 + BattleMainCamera::CurrentOrthoSize(), 1e-4);

    // A larger view has less room, which the confiner learns of through SetCameraSize alone.
    rig->m_Lens.OrthographicSize = 20;
    Step();
    EXPECT_NEAR(camera->transform()->position().y, -50 + BattleMainCamera::CurrentOrthoSize(), 1e-4);
    // The confiner now works with a half height of 20, so the lowest centre is -50 + 20 = -30.
    battle->SetCameraSize(20);
    Step();
    EXPECT_NEAR(camera->transform()->position().y, -30, 1e-4);
    // A view 120 units high doesn't fit into a shape of 100, so it is centred on the shape.
    battle->SetCameraSize(60);
    Step();
    EXPECT_EQ(camera->orthographicSize, 60);
    EXPECT_NEAR(camera->transform()->position().y, 0, 1e-4);
}

}  // namespace

namespace {

TEST_F(BattleCameraTest, AnAuthoredBattleViewDrivesItsCameraThroughItsRig) {
    // The prefab names its components by type, so the types must be registered before it is
    // loaded.
    QelEngine::AddCameraTypes(Platform::TypeTable::Current());
    // The rig stands beside the camera that it moves, never above it.
    folder.Write("app/Resources/Battle.prefab", R"({"children": [
        {"name": "BattleView", "components": [
            {"type": "Camera"},
            {"type": "BattleMainCamera", "virtualCamera": "#Rig", "confiner2D": "#Rig", "childCamera": ["#Overlay"],
             "UnitInScreen": 12}]},
        {"name": "Rig", "position": [100, 3, 0], "components": [
            {"type": "VirtualCamera", "output": "#BattleView", "orthographicSize": 2},
            {"type": "Confiner2D", "boundingShape": [-20, -20, 40, 40]},
            {"type": "NoiseChannel", "amplitude": [1, 1], "frequency": 4}]},
        {"name": "Overlay", "components": [{"type": "Camera"}]}]})");

    Platform::Resources::Load<SceneObject>("Battle")->Instantiate();
    Step();
    const auto view = SceneObject::Find("BattleView");
    const auto battle = view->GetComponent<BattleMainCamera>();
    EXPECT_EQ(BattleMainCamera::BattleCamera(), view->GetComponent<Camera>());
    // The view's 12 units give 12 / 1.125 = 10.6667, which replaces the 2 written for the rig.
    EXPECT_FLOAT_EQ(BattleMainCamera::CurrentOrthoSize(), 12 / (2 * 0.5625f));
    EXPECT_EQ(battle->noise()->frequency, 4);
    const float halfWidth = BattleMainCamera::CurrentOrthoSize() * 0.5625f;
    // Half the width is 6, so the rig's x of 100 is held at 20 - 6 = 14. Its y of 3 is below the
    // limit of 20 - 10.6667 = 9.3333 and stays.
    EXPECT_FLOAT_EQ(view->transform()->position().x, 20 - halfWidth);
    EXPECT_FLOAT_EQ(view->transform()->position().y, 3);
    EXPECT_EQ(SceneObject::Find("Overlay")->GetComponent<Camera>()->orthographicSize,
              BattleMainCamera::CurrentOrthoSize());
}

}  // namespace
