/*
 * Drives a TimelineMgr by hand and records in which runs its timers fire. Each run first advances
 * the platform's time and then lets the ticker work, so the expected numbers follow from the
 * seconds per run. The static QelTimer calls find the ticker through Hub, which the fixture sets
 * before each test. Callbacks usually note the ticker's frame number, and the lists of numbers are
 * then compared exactly. Other tests cover time factors, NaN input, exceptions and disposal in the
 * middle of a run.
 */
#include <limits>

#include "core/EngineLayer.h"
#include "core/Hub.h"
#include "core/TimelineMgr.h"
#include "support/EngineTest.h"

namespace {

using namespace QelEngine;
using namespace QelEngine::Manager;
using testing::ElementsAre;
using testing::IsEmpty;

class TimelineTest : public Testing::EngineTest {
protected:
    // Hub keeps a pointer to the fixture's own member, so each test begins with a new ticker and
    // new timer ids.
    TimelineTest() { Hub::Set(&ticker); }

    void Run(int frames, double secondsEach = 0.4) {
        for (int i = 0; i < frames; ++i) {
            Step(secondsEach);
            EngineLayer::Run(ticker);
        }
    }

    /// A callback that notes the runs in which it is called.
    Platform::Action NoteIn(std::vector<int>& runs) {
        // Holds the list by reference, so the list has to live as long as the timer may still
        // fire.
        return [this, &runs] { runs.push_back(static_cast<int>(ticker.frame())); };
    }

    TimelineMgr ticker;
};

TEST_F(TimelineTest, TimersFireInTheirRunsAndDropTheExcess) {
    std::vector<int> delay, interval, repeat, delayRepeat, endless;
    QelTimer::Delay(1, NoteIn(delay));
    QelTimer::Interval(1, NoteIn(interval));
    QelTimer::Repeat(2, 1, NoteIn(repeat));
    QelTimer::DelayRepeat(2, 1, NoteIn(delayRepeat));
    QelTimer::Repeat(0, 1, NoteIn(endless));
    // At 0.4 seconds a run, one second is passed in the third run, at 1.2. The extra 0.2 is
    // dropped, so the gap stays three runs: 1, 4, 7, 10. Interval and Repeat fire in the first run
    // already, Delay and DelayRepeat wait first, and a count of 0 repeats without end.
    Run(10);
    EXPECT_THAT(delay, ElementsAre(3));
    EXPECT_THAT(interval, ElementsAre(1, 4, 7, 10));
    EXPECT_THAT(repeat, ElementsAre(1, 4));
    EXPECT_THAT(delayRepeat, ElementsAre(3, 6));
    EXPECT_EQ(endless, interval);
}

TEST_F(TimelineTest, ACancelTakesEffectFromTheNextRun) {
    std::vector<int> pending, later;
    QelTimer::Delay(0, NoteIn(pending))->Cancel();
    QelTimer::Handle victim;
    // The canceller was made first and so runs before its victim, yet the victim still fires in
    // run 1. The handle is captured by reference because it is assigned only afterwards.
    QelTimer::Delay(0, [&] { victim->Cancel(); });
    victim = QelTimer::Interval(0, NoteIn(later));
    Run(3);
    EXPECT_THAT(pending, IsEmpty());
    EXPECT_THAT(later, ElementsAre(1));
}

TEST_F(TimelineTest, TheSecondCallbackGetsTheExtraIdOrTheTimersOwn) {
    std::vector<std::uint64_t> flags;
    const auto note = [&](std::uint64_t flag) { flags.push_back(flag); };
    QelTimer::Delay(0, note, false, 7);
    QelTimer::Delay(0, note);
    Run(1);
    // Ids count from 0, so the second timer's own id is 1.
    EXPECT_THAT(flags, ElementsAre(7, 1));
}

TEST_F(TimelineTest, ACallbackMayDisposeTheTickerOrThrow) {
    std::vector<int> runs;
    QelTimer::Delay(1, [] { throw std::runtime_error("broken"); });
    QelTimer::Delay(1, NoteIn(runs));
    // The exception leaves the run at once, so the second timer, due in the same run, is not
    // called.
    EXPECT_THROW(Run(1, 1), std::runtime_error);
    EXPECT_THAT(runs, IsEmpty());

    EngineLayer::Dispose(ticker);
    // The id is 0 again although two timers were made before, so disposing restarts the count.
    // This callback disposes the ticker in the middle of its run, and the timer after it must not
    // fire any more.
    EXPECT_EQ(QelTimer::Interval(0, [&] { EngineLayer::Dispose(ticker); })->Id(), 0u);
    QelTimer::Interval(0, NoteIn(runs));
    Run(2);
    EXPECT_THAT(runs, IsEmpty());
}

TEST_F(TimelineTest, AFiringThatThrowsIsCountedAsAnyOther) {
    int delayed = 0, repeated = 0;
    QelTimer::Delay(1, [&] {
        ++delayed;
        throw std::runtime_error("broken");
    });
    QelTimer::Repeat(3, 1, [&] {
        ++repeated;
        throw std::runtime_error("broken");
    });
    // Far more runs than needed, so a firing that was not counted because of its exception would
    // show up as extra calls.
    for (int run = 0; run < 20; ++run) {
        try {
            Run(1, 1);
        } catch (const std::runtime_error&) {
            // The frame writes it and goes on.
        }
    }
    EXPECT_EQ(delayed, 1);
    EXPECT_EQ(repeated, 3);
}

TEST_F(TimelineTest, APauseStopsEverythingButTimersThatIgnoreIt) {
    std::vector<float> factors;
    // A subscriber gets the current factor 1 at once. -1 becomes 0, and the 0 set after it is no
    // change, so the list ends with a single 0.
    const auto subscription = ticker.OnTimeScale().Subscribe([&](float factor) { factors.push_back(factor); });
    std::vector<int> stopped;
    QelTimer::Delay(0.1f, NoteIn(stopped));
    TimelineObj::Create(NoteIn(stopped))->Start();
    const Task<> wait = QelTimer::WaitForSecond(1, true);
    ticker.timeScale(-1);
    ticker.timeScale(0);
    // Three runs make 1.2 seconds, but the wait of 1 second ends only in the fourth, one run later
    // than a Delay would fire.
    Run(3);
    EXPECT_FALSE(wait.done());
    Run(1);
    EXPECT_TRUE(wait.done());
    EXPECT_THAT(stopped, IsEmpty());
    EXPECT_EQ(ticker.PassTime(), 0);
    EXPECT_THAT(factors, ElementsAre(1, 0));
}

TEST_F(TimelineTest, AnIntervalObjectStartedBeforeInitCanBeStoppedAndRestarted) {
    std::vector<int> early, late;
    const auto first = TimelineObj::Create(NoteIn(early), 2);
    first->Start();
    // A second Start must not make the object fire twice. Init afterwards must not drop what was
    // started before it.
    first->Start();
    EngineLayer::Init(ticker);
    TimelineObj::Create(NoteIn(late), 4)->Start();
    // The number given is how many runs are left out between calls: 2 fires in every third run, 4
    // in every fifth. Restarting after run 7 counts afresh, so the next call comes in run 10 and
    // not in run 9.
    Run(7);
    first->Stop();
    first->Start();
    Run(3);
    first->Dispose();
    Run(5);
    EXPECT_THAT(early, ElementsAre(3, 6, 10));
    EXPECT_THAT(late, ElementsAre(5, 10, 15));
}

TEST_F(TimelineTest, AnObjectOfADisposedTickerCanBeStartedAgain) {
    std::vector<int> runs;
    const auto object = TimelineObj::Create(NoteIn(runs));
    object->Start();
    Run(1);
    EngineLayer::Dispose(ticker);
    // Nothing fires here, but the frame still counts, so the restarted object notes 3.
    Run(1);
    object->Start();
    Run(1);
    EXPECT_THAT(runs, ElementsAre(1, 3));
}

TEST_F(TimelineTest, DeltaTimeTakesTheGlobalAndTheOwnFactor) {
    Platform::Time::timeScale(0.5f);
    ticker.timeScale(0.5f);
    ticker.SetTimeScaleFactor(5, 2);
    ticker.SetTimeScaleFactor(0, 4);
    Run(1, 1);
    // One second times the platform's 0.5 and the ticker's 0.5 is 0.25; the id 5 doubles that to
    // 0.5, and unscaled time ignores all the factors.
    EXPECT_EQ(ticker.GetDeltaTime(), 0.25f);
    EXPECT_EQ(ticker.GetDeltaTime(QelConst::eTimeScale::scale, 5), 0.5f);
    EXPECT_EQ(ticker.GetDeltaTime(QelConst::eTimeScale::unscale, 5), 1);
    // The getter includes the ticker's own factor: 4 * 0.5 = 2.
    EXPECT_EQ(ticker.GetTimeScaleFactor(0), 2);
}

TEST_F(TimelineTest, AFactorOfNaNIsRefusedAndTheIdKeepsItsOwn) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    ticker.SetTimeScaleFactor(5, 2);
    ticker.SetTimeScaleFactor(5, nan);
    ticker.SetTimeScaleFactor(6, nan);
    ticker.timeScale(nan);
    Run(1, 1);
    EXPECT_EQ(ticker.GetDeltaTime(QelConst::eTimeScale::scale, 5), 0) << "the global factor of NaN is 0";
    // Set back to 1 before the factors are read, because the getter multiplies by it and 0 would
    // hide them. The id 6 was never given a valid factor and reports 1.
    ticker.timeScale(1);
    EXPECT_EQ(ticker.GetTimeScaleFactor(5), 2);
    EXPECT_EQ(ticker.GetTimeScaleFactor(6), 1);
    EXPECT_THAT(console.TakeWarnings(),
                ElementsAre("TimelineMgr::SetTimeScaleFactor was given NaN for the id 5; its factor stays",
                            "TimelineMgr::SetTimeScaleFactor was given NaN for the id 6; its factor stays"));
}

TEST_F(TimelineTest, DeltaTimeTakesTheGlobalFactorBeforeTheOwnOne) {
    ticker.timeScale(0.3f);
    ticker.SetTimeScaleFactor(7, 0.7f);
    Run(1, 0.1);
    const float base = Platform::Time::deltaTime();
    const float globalFirst = base * 0.3f * 0.7f;
    ASSERT_NE(globalFirst, base * (0.7f * 0.3f)) << "factors whose order shows in the last bit";
    // Compared exactly on purpose: the two orders of multiplication differ only by rounding, which
    // a comparison with tolerance would let pass.
    EXPECT_EQ(ticker.GetDeltaTime(QelConst::eTimeScale::scale, 7), globalFirst);
}

TEST_F(TimelineTest, NaNSecondsMakeNoTimerAndAWaitThatEndsAtOnce) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<int> runs;
    EXPECT_EQ(QelTimer::Delay(nan, NoteIn(runs)), nullptr);
    // A callback that takes an id selects the other form of Delay, which needs the same check for
    // NaN.
    EXPECT_EQ(QelTimer::Delay(nan, [](std::uint64_t) {}), nullptr);
    EXPECT_EQ(QelTimer::Interval(nan, NoteIn(runs)), nullptr);
    EXPECT_EQ(QelTimer::Repeat(3, nan, NoteIn(runs)), nullptr);
    EXPECT_EQ(QelTimer::DelayRepeat(3, nan, NoteIn(runs)), nullptr);
    const Task<> wait = QelTimer::WaitForSecond(nan);
    EXPECT_TRUE(wait.done());
    EXPECT_FALSE(wait.failed());
    EXPECT_THAT(console.TakeWarnings(), ElementsAre("QelTimer::Delay was given NaN seconds; nothing was started",
                                                    "QelTimer::Delay was given NaN seconds; nothing was started",
                                                    "QelTimer::Interval was given NaN seconds; nothing was started",
                                                    "QelTimer::Repeat was given NaN seconds; nothing was started",
                                                    "QelTimer::DelayRepeat was given NaN seconds; nothing was started",
                                                    "QelTimer::WaitForSecond was given NaN seconds; it ends at once"));

    // Zero, negative and infinite durations are kept: the first two fire in every run, the last never.
    std::vector<int> zero, negative, never;
    QelTimer::Interval(0, NoteIn(zero), false);
    QelTimer::Interval(-1, NoteIn(negative), false);
    QelTimer::Delay(std::numeric_limits<float>::infinity(), NoteIn(never));
    Run(3);
    EXPECT_THAT(runs, IsEmpty());
    EXPECT_THAT(zero, ElementsAre(1, 2, 3));
    EXPECT_EQ(negative, zero);
    EXPECT_THAT(never, IsEmpty());
    EXPECT_THAT(console.TakeWarnings(), IsEmpty());
}

TEST_F(TimelineTest, WithoutAHubNoTimerIsMadeAndAWaitFails) {
    // The type is spelled out because nullptr alone does not tell which entry of Hub to clear.
    Hub::Set<TimelineMgr>(nullptr);
    EXPECT_EQ(QelTimer::Delay(1, [] {}), nullptr);
    // The failure is stored in the task and thrown by Get, unlike a wait for NaN seconds, which
    // ends without an error.
    EXPECT_THROW(QelTimer::WaitForSecond(1).Get(), std::logic_error);
}

}  // namespace
