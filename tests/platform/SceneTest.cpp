/*
 * Drives the engine step by step and checks the order of component callbacks, the lifetime of
 * scene objects and the maths of reparenting. Several tests attach a component whose callbacks
 * write a word to the console, so the captured lines form a timeline that can be compared as a
 * list. Reading the console also empties it, so an assertion sees only what was written since the
 * previous read.
 */
#include "platform/async/Mailbox.h"
#include "platform/async/Waits.h"
#include "platform/device/AppSettings.h"
#include "platform/scene/Scene.h"
#include "support/EngineTest.h"

namespace {

using namespace Platform;
using testing::ElementsAre;
using testing::IsEmpty;
using SceneTest = Testing::EngineTest;

/// Writes each callback to the console, and then does what the test has set for it.
struct Reporter : Component {
    void Report(const std::string& moment) {
        Console::Info(moment);
        // For a moment no test has set, the map adds an empty Action here, so this relies on an
        // empty Action doing nothing when called.
        on[moment]();
    }
    void OnCreate() override { Report("create"); }
    void OnEnable() override { Report("enable"); }
    void OnFirstFrame() override { Report("first"); }
    void OnFixedStep() override { Report("fixed"); }
    void OnFrame() override { Report("frame"); }
    void OnLateFrame() override { Report("late"); }
    void OnGui() override { Report("gui"); }
    void OnPause(bool paused) override { Report(paused ? "pause" : "resume"); }
    void OnQuit() override { Report("quit"); }
    void OnDestroy() override { Report("destroy"); }

    std::map<std::string, Action> on;
};

TEST_F(SceneTest, AFrameRunsItsStepsInOrderAndOutlivesAnException) {
    const auto reporter = SceneObject::Create("a")->AddComponent<Reporter>();
    // Destroy takes effect at the end of the frame: the object asks for its end in OnFirstFrame,
    // yet still gets its fixed steps, frame, late frame and GUI before "destroy".
    reporter->on["first"] = [&] { Destroy(reporter->sceneObject()); };
    reporter->on["frame"] = [] { throw std::runtime_error("broken"); };
    // Mail posted before the step arrives in that step, ahead of the first-frame callback.
    Mailbox::Main().Post([] { Console::Info("mail"); });
    // The coroutine runs at once up to NextFrame and resumes between OnFrame and OnLateFrame. The
    // lambda captures nothing, so the coroutine does not depend on the lambda object, which is
    // gone when it resumes.
    []() -> Task<> {
        co_await NextFrame();
        Console::Info("wait");
    }();
    // The 0.05 seconds cover two fixed steps, so "fixed" appears twice and "frame" once.
    Step(0.05);
    EXPECT_THAT(console.TakeInfos(), ElementsAre("create", "enable", "mail", "first", "fixed", "fixed", "frame", "wait",
                                                 "late", "gui", "destroy"));
    // The exception ends only the callback that threw it; the same component still reports "late"
    // and "gui".
    EXPECT_THAT(console.TakeErrors(), ElementsAre("Reporter on \"a\": OnFrame: broken"));
    EXPECT_FALSE(reporter);
}

TEST_F(SceneTest, AnErrorLineNamesTheComponentItsObjectAndTheCallback) {
    const auto reporter = SceneObject::Create("hero")->AddComponent<Reporter>();
    // The exceptions are thrown after the moment is written. "late" throws in every frame, so its
    // error line is expected once for each of the two steps.
    for (const char* moment : {"first", "late", "pause", "destroy"})
        reporter->on[moment] = [moment] { throw std::runtime_error(std::string(moment) + " failed"); };
    Step();
    engine->SetPaused(true);
    // Resuming also goes through OnPause, but the "resume" moment has no action, so only the pause
    // leaves an error line.
    engine->SetPaused(false);
    // The object lives through one more frame, which is why a second OnLateFrame error precedes
    // the OnDestroy one. OnFirstFrame is not repeated.
    Destroy(reporter->sceneObject());
    Step();
    EXPECT_THAT(console.TakeErrors(), ElementsAre("Reporter on \"hero\": OnFirstFrame: first failed",
                                                  "Reporter on \"hero\": OnLateFrame: late failed",
                                                  "Reporter on \"hero\": OnPause: pause failed",
                                                  "Reporter on \"hero\": OnLateFrame: late failed",
                                                  "Reporter on \"hero\": OnDestroy: destroy failed"));
}

TEST_F(SceneTest, NoFrameRunsInAPauseOrAfterAQuit) {
    SceneObject::Create("a")->AddComponent<Reporter>();
    engine->SetPaused(true);
    // A whole minute passes in the pause without a single callback.
    Step(60);
    engine->SetPaused(false);
    EXPECT_THAT(console.TakeInfos(), ElementsAre("create", "enable", "pause", "resume"));
    Step(0.01);
    // The paused minute is not made up for: the next frame sees only its own 0.01 seconds.
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.01f);

    console.TakeInfos();
    AppSettings::Current().quitRequested = true;
    // With a quit requested, this step reports no frame callbacks, and together with Quit it gives
    // exactly one "quit".
    Step();
    Quit();
    EXPECT_THAT(console.TakeInfos(), ElementsAre("quit", "destroy"));
}

TEST_F(SceneTest, ComponentsSleepBelowAnInactiveObjectAndInATemplate) {
    const auto original =
        SceneObject::CreateTemplate("t", [](SceneObject& object) { object.AddComponent<Reporter>(); });
    const auto parent = SceneObject::Create("parent");
    parent->active(false);
    // The new object's parent is inactive, so its Reporter stays silent, without even a "create".
    // The template's own Reporter is silent too, and Find does not see the template.
    const auto instance = original->Instantiate(parent->transform());
    Step();
    EXPECT_THAT(console.TakeInfos(), IsEmpty());
    EXPECT_FALSE(SceneObject::Find("t"));

    // Leaving the inactive parent makes the object active in the hierarchy, and both callbacks run
    // inside SetParent, without a step.
    instance->transform()->SetParent(nullptr);
    EXPECT_THAT(console.TakeInfos(), ElementsAre("create", "enable"));
    // An instance keeps the name of its template unchanged.
    EXPECT_EQ(SceneObject::Find("t"), instance);
}

TEST_F(SceneTest, ASingleLoadSparesOnlyTheKeptObjects) {
    const auto dropped = SceneObject::Create("dropped");
    const auto kept = SceneObject::Create("kept");
    const auto child = SceneObject::Create("child", kept->transform());
    // Only the parent is marked; the child survives because it hangs below it.
    kept->KeepAcrossScenes();
    const auto scene = Scene::Open("next", SceneMode::Single);
    EXPECT_FALSE(dropped);
    EXPECT_TRUE(child->activeInHierarchy());
    EXPECT_EQ(SceneObject::Create("new")->scene(), scene);
}

TEST_F(SceneTest, AnOnDestroyMayDestroyItsParentAndCreateObjects) {
    const auto parent = SceneObject::Create("parent");
    const auto child = SceneObject::Create("child", parent->transform());
    Ref<SceneObject> latecomer;
    // The callback reenters destruction: while the child is being destroyed, it gains a new child
    // of its own and its parent is destroyed around it. All three must be gone when the outer
    // DestroyNow returns, with none left as a root.
    child->AddComponent<Reporter>()->on["destroy"] = [&] {
        latecomer = SceneObject::Create("latecomer", child->transform());
        DestroyNow(parent);
    };
    DestroyNow(child);
    EXPECT_FALSE(parent || child || latecomer);
    EXPECT_THAT(Scene::Active()->roots(), IsEmpty());
}

TEST_F(SceneTest, ReparentingKeepsTheWorldPoseAndRefusesALoop) {
    const Ref<Transform> parent = SceneObject::Create("parent")->transform();
    const Ref<Transform> child = SceneObject::Create("child")->transform();
    parent->localPosition = {1, 0, 0};
    parent->localScale = {2, 2, 2};
    parent->Rotate({0, 0, 90});
    child->localPosition = {1, 4, 0};
    child->SetParent(parent);
    // The child stands at (1, 4, 0) and the parent at (1, 0, 0), so the offset is (0, 4, 0).
    // Undoing the 90 degree turn gives (4, 0, 0), and dividing by the scale of 2 gives a local x
    // of 2.
    EXPECT_NEAR(child->localPosition.x, 2, 1e-5);
    EXPECT_NEAR(child->localToWorld()[3].y, 4, 1e-5);
    EXPECT_EQ(child->scale(), Vector3(1, 1, 1));
    // The parent is now above the child, so hanging it below the child would close a loop in the
    // hierarchy.
    EXPECT_THROW(parent->SetParent(child), std::invalid_argument);
}

}  // namespace
