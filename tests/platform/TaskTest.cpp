/*
 * Checks how coroutine tasks deliver values, errors and cancellation, and how their waits follow
 * game time, object lifetime and the end of the run. The helper coroutines start as soon as they
 * are called, so a test can create a task, move the engine on by steps and then look at its state.
 * The cancellation test at the end needs no engine.
 */
#include <limits>
#include <thread>

#include "platform/async/Task.h"
#include "platform/async/Waits.h"
#include "platform/async/Workers.h"
#include "support/EngineTest.h"

namespace {

using namespace Platform;
using testing::ElementsAre;
using TaskTest = Testing::EngineTest;

// The input is taken by value, so the coroutine's frame keeps that task alive while it waits.
Task<int> AddOne(Task<int> input) {
    co_return co_await input + 1;
}

// The message is a copy in the coroutine's frame, because the caller's string may be gone by the
// next frame.
Task<> FailNextFrame(std::string message) {
    co_await NextFrame();
    throw std::runtime_error(message);
}

Task<> Sleep(float seconds, CancellationToken token = {}) {
    co_await Delay(seconds, token);
}

TEST_F(TaskTest, EveryWaiterGetsTheValueAndTheFirstOutcomeCounts) {
    const CompletionSource<int> source;
    const Task<int> first = AddOne(source.task());
    const Task<int> second = AddOne(source.task());
    EXPECT_FALSE(first.done());
    source.SetResult(1);
    // The first result stands: both waiters get 1 + 1 = 2, and so does a task that starts waiting
    // after completion.
    source.SetResult(7);
    EXPECT_EQ(first.Get(), 2);
    EXPECT_EQ(second.Get(), 2);
    EXPECT_EQ(AddOne(source.task()).Get(), 2);
}

TEST_F(TaskTest, ALongChainEndsOrIsAbandonedWithoutRecursion) {
    // The first pass resumes 100,000 waiting coroutines from one SetResult; the second drops the
    // unfinished chain at the end of the pass. One nested call per link would risk exhausting the
    // stack in either.
    for (const bool completes : {true, false}) {
        const CompletionSource<int> source;
        Task<int> last = source.task();
        for (int i = 0; i < 100'000; ++i) last = AddOne(last);
        if (!completes) continue;
        source.SetResult(0);
        EXPECT_EQ(last.Get(), 100'000);
    }
}

TEST_F(TaskTest, OnlyAFailureThatNobodyAwaitsReachesTheConsole) {
    FailNextFrame("dropped");
    // WhenAll can throw only one of the two errors, but both count as awaited, so neither reaches
    // the console.
    EXPECT_THROW(Await(WhenAll({FailNextFrame("awaited"), FailNextFrame("also awaited")})), std::runtime_error);
    CancellationSource cancellation;
    Sleep(5, cancellation.token());
    // A cancelled task that nobody awaits is not reported as a failure.
    cancellation.Cancel();
    Step();
    EXPECT_THAT(console.TakeErrors(), ElementsAre("dropped"));
}

TEST_F(TaskTest, DelayRunsOnScaledTime) {
    const Task<> task = Sleep(1);
    Time::timeScale(0);
    StepFrames(5, 1);
    Time::timeScale(0.5f);
    // The five frames at scale 0 add nothing. Nineteen frames of 0.1 seconds at half speed make
    // 0.95 seconds, and the twentieth completes the one second.
    StepFrames(19, 0.1);
    EXPECT_FALSE(task.done());
    Step(0.1);
    EXPECT_TRUE(task.done());
}

TEST_F(TaskTest, ADelayOfNaNSecondsEndsAtTheNextFrame) {
    // NaN compares false with every number, so a check for whether the time has been reached would
    // never succeed.
    const Task<> task = Sleep(std::numeric_limits<float>::quiet_NaN());
    EXPECT_THAT(console.TakeWarnings(),
                ElementsAre("Platform::Delay was given NaN seconds; it waits for the next frame"));
    EXPECT_FALSE(task.done());
    Step();
    EXPECT_TRUE(task.done());
}

TEST_F(TaskTest, AMemberCoroutineEndsWithItsObject) {
    struct Poller : Mortal {
        Task<> Poll() {
            // The condition reads a member through this, so it must not be evaluated once the
            // object is gone.
            co_await WaitUntil([this] { return ready; });
        }
        Task<> Follow(Task<> other) {
            co_await other;
            ready = true;
        }
        bool ready = false;
    };
    auto poller = std::make_unique<Poller>();
    const Task<> polling = poller->Poll();
    const Task<> following = poller->Follow(Sleep(0));
    // The object dies while both coroutines are suspended. Follow's awaited task ends in the next
    // step, and resuming it then would write to a destroyed member; both must end as cancelled
    // instead.
    poller.reset();
    Step();
    EXPECT_TRUE(polling.cancelled());
    EXPECT_TRUE(following.cancelled());
}

TEST_F(TaskTest, SuspendedCoroutinesAreFreedWhenTheRunEnds) {
    auto held = std::make_shared<int>();
    [](std::shared_ptr<int>) -> Task<> { co_await CompletionSource<>().task(); }(held);
    [](std::shared_ptr<int>) -> Task<> { co_await Delay(100); }(held);
    // One count is the local pointer, and each suspended coroutine holds another in its parameter.
    // Nothing ever completes the first one's source, so only the end of the run can free it.
    EXPECT_EQ(held.use_count(), 3);
    Quit();
    EXPECT_EQ(held.use_count(), 1);
}

TEST_F(TaskTest, WorkersAnswerOnTheMainThread) {
    EXPECT_NE(Await(Workers::Run([] { return std::this_thread::get_id(); })), std::this_thread::get_id());
    // A unique_ptr cannot be copied, so the result has to be moved all the way from the worker to
    // the caller.
    EXPECT_EQ(*Await(Workers::Run([] { return std::make_unique<int>(4); })), 4);
    EXPECT_THROW(Await(Workers::Run([] { throw std::out_of_range("far"); })), std::out_of_range);
    // Nobody awaits these results, so the run may end while some are still under way.
    for (int i = 0; i < 100; ++i) Workers::Run([] { return std::string(100, 'x'); });
}

TEST(CancellationTest, AThrowingCallbackStopsNoOtherAndReachesTheCaller) {
    CancellationSource source;
    std::vector<int> calls;
    source.token().Register([] { throw std::runtime_error("first"); });
    source.token().Register([&] { calls.push_back(1); });
    // The second callback runs although the first throws, and the exception leaves Cancel
    // afterwards.
    EXPECT_THROW(source.Cancel(), std::runtime_error);
    source.Cancel();
    // The source is already cancelled, so the callback runs during registration. The repeated
    // Cancel ran nothing again, or 1 would be listed twice.
    source.token().Register([&] { calls.push_back(2); });
    EXPECT_THAT(calls, ElementsAre(1, 2));
}

}  // namespace
