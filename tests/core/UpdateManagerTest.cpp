/*
 * Registers callbacks with the static UpdateManager, steps frames and compares the order in which
 * they were called. Each callback adds one character to a shared string, so a single text shows
 * both which ones ran and in what sequence. Entries of equal order run newest first, which
 * explains expected texts that read backwards. The registry lives on a scene object named
 * "_UpdateManager", and several tests follow when that object goes away. Time passes only through
 * the steps, so delays are exact.
 */
#include <limits>

#include "core/UpdateManager.h"
#include "platform/scene/SceneObject.h"
#include "support/EngineTest.h"

namespace {

using namespace Platform;
using testing::ElementsAre;
using testing::FloatEq;

class UpdateManagerTest : public Testing::EngineTest {
protected:
    // The result is kept in a variable where a test removes it later, since DelUpdate finds an
    // entry by its callback.
    UpdateManager::OnUpdate Note(char mark) {
        return [this, mark](float) { calls += mark; };
    }

    std::string CallsOfAFrame() {
        Step();
        // Empties the string while returning it, so the calls of one frame do not leak into the
        // next.
        return std::exchange(calls, {});
    }

    std::string calls;
};

TEST_F(UpdateManagerTest, CallsLowOrdersFirstAndSurvivesAThrowingCallback) {
    const auto late = Note('L');
    UpdateManager::AddLateUpdate(nullptr, 0, late);
    UpdateManager::AddLateUpdate(nullptr, 5, late);
    UpdateManager::AddUpdate(nullptr, 1, Note('1'));
    UpdateManager::AddUpdate(nullptr, 3, Note('3'));
    UpdateManager::AddUpdate(nullptr, 2, [](float) { throw std::runtime_error("dropped"); });
    UpdateManager::AddUpdate(nullptr, -1, Note('-'));
    UpdateManager::AddUpdate(nullptr, 0, Note('0'));
    // Acts on the update list only, so the late callback still runs. It appears once although it
    // was registered twice.
    UpdateManager::DelUpdate(late);
    // The exception at order 2 does not keep order 3 from running. The order -1 does not put its
    // entry ahead of the 0 that was added later.
    EXPECT_EQ(CallsOfAFrame(), "0-13L");
}

TEST_F(UpdateManagerTest, AnEntryEndsWithItsOwnerOrItsDelAndCanBeRevived) {
    const Ref<Component> owner = SceneObject::Create("owner")->AddComponent<Component>();
    const auto revived = Note('r');
    UpdateManager::OnUpdate once = [&](float) {
        calls += '1';
        // Removes itself during its own call, so it is gone from the second frame on.
        UpdateManager::DelUpdate(once);
    };
    UpdateManager::AddUpdate(owner, 0, Note('o'));
    UpdateManager::AddUpdate(nullptr, 0, revived);
    UpdateManager::AddUpdate(nullptr, 0, once);
    UpdateManager::DelUpdate(revived);
    // Added again before a frame has passed, the entry keeps its old place: a new one would run
    // first and give "r1o".
    UpdateManager::AddUpdate(nullptr, 0, revived);
    Destroy(owner);
    // The owner is destroyed only at the end of the frame, so its callback runs once more.
    EXPECT_EQ(CallsOfAFrame(), "1ro");
    EXPECT_EQ(CallsOfAFrame(), "r");
}

TEST_F(UpdateManagerTest, AnEntryWithoutACallbackIsSkippedAndStaysWhereAnEndedOneGoes) {
    struct Target : Mortal {};
    auto target = std::make_unique<Target>();
    const auto each = Note('u');
    UpdateManager::AddUpdate(nullptr, 0, nullptr);
    UpdateManager::AddUpdate(nullptr, 0, each);
    // This callback is tied to the target's life and ends with it, without a DelUpdate.
    UpdateManager::AddUpdate(nullptr, 0, {target.get(), [this](float) { calls += 't'; }});
    UpdateManager::AddDestroy(SceneObject::Create("doomed"), 0.5f);
    const Ref<SceneObject> carrier = SceneObject::Find("_UpdateManager");
    EXPECT_EQ(CallsOfAFrame(), "tu");
    target.reset();
    UpdateManager::DelUpdate(each);
    StepFrames(3, 0.25);
    EXPECT_TRUE(carrier) << "the entry without a callback keeps the registry";
    // Removing nullptr ends the entry that has no callback. After the next delayed destroy nothing
    // is left, and the carrier goes.
    UpdateManager::DelUpdate(nullptr);
    UpdateManager::AddDestroy(SceneObject::Create("doomed"), 0.5f);
    StepFrames(3, 0.25);
    EXPECT_FALSE(carrier);
}

TEST_F(UpdateManagerTest, PeriodicCallbacksGetRealTimeAtMostEveryMillisecond) {
    std::vector<float> deltas;
    UpdateManager::AddCoroutine(nullptr, 0, [&](float delta) { deltas.push_back(delta); });
    Time::timeScale(0);
    Step(0);
    Step(0.25);
    // The first 0.0006 seconds are less than a millisecond and are held back; the second step
    // brings the sum to 0.0012, which is passed on whole. A time scale of 0 has no influence.
    StepFrames(2, 0.0006);
    EXPECT_THAT(deltas, ElementsAre(FloatEq(0.25f), FloatEq(0.0012f)));
}

TEST_F(UpdateManagerTest, DestroysAfterTheDelayAndThenRemovesItself) {
    const Ref<SceneObject> soon = SceneObject::Create("soon");
    const Ref<SceneObject> later = SceneObject::Create("later");
    UpdateManager::AddDestroy(soon, 0);
    UpdateManager::AddDestroy(later, 0.5f);
    const Ref<SceneObject> carrier = SceneObject::Find("_UpdateManager");
    // Even a delay of 0 leaves the object alive until a frame has run.
    EXPECT_TRUE(soon);
    StepFrames(2, 0.25);
    EXPECT_FALSE(soon);
    EXPECT_TRUE(later && carrier);
    Step(0.25);
    EXPECT_FALSE(later || carrier);
}

TEST_F(UpdateManagerTest, ADelayOfNaNSecondsDestroysAtTheEndOfTheFrame) {
    const Ref<SceneObject> doomed = SceneObject::Create("doomed");
    UpdateManager::AddDestroy(doomed, std::numeric_limits<float>::quiet_NaN());
    Step();
    EXPECT_FALSE(doomed);
    EXPECT_THAT(console.TakeWarnings(), ElementsAre("UpdateManager::AddDestroy was given NaN seconds; \"doomed\" is "
                                                    "destroyed at the end of the frame"));
}

TEST_F(UpdateManagerTest, ARegistrationInTheFrameOfItsRemovalIsNotLost) {
    struct RegistersLate : Component {
        // Empties the member before calling, so the action runs in one frame only.
        void OnLateFrame() override { std::exchange(action, nullptr)(); }
        Action action;
    };
    const auto latecomer = SceneObject::Create("latecomer")->AddComponent<RegistersLate>();
    UpdateManager::AddDestroy(SceneObject::Create("doomed"), 0.5f);
    Step();
    latecomer->action = [&] { UpdateManager::AddUpdate(nullptr, 0, Note('u')); };
    // One second is more than the delay of 0.5, so the last destroy falls into the very frame in
    // which the action registers. The single "u" afterwards shows that the new callback first runs
    // in the following frame.
    Step(1);
    EXPECT_EQ(CallsOfAFrame(), "u");
}

}  // namespace
