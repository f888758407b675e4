#include <thread>

#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "sdk/Runloop.h"
#include "support/EngineTest.h"

namespace {

using namespace Platform;
using testing::ElementsAre;
using RunloopTest = Testing::EngineTest;

struct Job : RunloopObserver {
    void Operate() override { work(); }
    void Reset() override { onReset(); }

    Action work;
    Action onReset;
};

struct OtherJob : Job {};

void Add(Action work, Action onReset = nullptr) {
    auto job = Runloop::Create<Job>();
    job->work = std::move(work);
    job->onReset = std::move(onReset);
    Runloop::Add(std::move(job));
}

TEST_F(RunloopTest, AFrameAlsoRunsWhatIsAddedMeanwhile) {
    std::string order;
    Add([&] { Add([&] { order += 'c'; }); }, [&] { Add([&] { order += 'd'; }); });
    Runloop::Add(nullptr);
    Add([&] { order += 'b'; });
    Step();
    EXPECT_EQ(order, "bcd");
}

TEST_F(RunloopTest, AnObserverThatThrowsIsNotRecycledAndTheRestWaitsAFrame) {
    bool ran = false;
    Add([] { throw std::runtime_error("boom"); }, [] { ADD_FAILURE() << "recycled"; });
    Add([&] { ran = true; });
    Step();
    EXPECT_THAT(console.TakeErrors(), ElementsAre("Runloop on \"Runloop\": OnFrame: boom"));
    EXPECT_FALSE(ran);
    Step();
    EXPECT_TRUE(ran);
}

TEST_F(RunloopTest, APoolKeepsSixtyFourOfItsExactType) {
    int resets = 0;
    for (int i = 0; i < 65; ++i) Add(nullptr, [&] { ++resets; });
    Runloop::Add(std::make_unique<OtherJob>());
    Step();
    EXPECT_EQ(resets, 64);
    EXPECT_EQ(Runloop::Instance()->CreateObserverFromRecycle(typeid(OtherJob)), nullptr);

    int reused = 0;
    while (Runloop::Create<Job>()->onReset) ++reused;
    EXPECT_EQ(reused, 64);
}

TEST_F(RunloopTest, AnotherThreadNeverMakesTheRunLoop) {
    std::jthread([] { Runloop::Add(std::make_unique<Job>()); }).join();
    EXPECT_FALSE(SceneObject::Find("Runloop"));
}

TEST_F(RunloopTest, ItOutlivesScenesAndRefusesForGoodOnceDestroyed) {
    const Ref<Runloop> first = Runloop::Instance();
    DestroyNow(Scene::Active());
    ASSERT_TRUE(first);

    DestroyNow(SceneObject::Find("Runloop"));
    EXPECT_TRUE(Runloop::Instance());
    EXPECT_EQ(Runloop::Create<Job>(), nullptr);
    Runloop::Add(std::make_unique<Job>());
    EXPECT_THAT(console.TakeInfos(), ElementsAre("Runloop Is Destroy"));
}

}  // namespace
