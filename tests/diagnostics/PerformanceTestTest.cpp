/*
 * Tests a benchmark component that times batches of draws, scores them as draws per millisecond
 * and keeps a running average in the preferences. Its first frame only prepares and each later one
 * measures, so a test steps one frame more than it wants measured. Results depend on real time:
 * expectations are computed from the totals the component recorded, and runs too fast or too slow
 * to judge are failed or skipped. SlowDevice makes the rounds long enough to show how their times
 * add up.
 */
#include <chrono>

#include "diagnostics/PerformanceTest.h"
#include "platform/backend/Backend.h"
#include "platform/device/Preferences.h"
#include "platform/graphics/RenderDevice.h"
#include "platform/scene/SceneObject.h"
#include "support/EngineTest.h"

namespace {

using namespace Platform;

const std::string kAverage(PerformanceTest::kAverageKey), kCount(PerformanceTest::kAverageCountKey);

/// A display-less device on which the first draw of every round of the benchmark lasts a little over a millisecond of
/// real time, so that every round measures at least one. It sums the time from the start of each round's first draw to
/// the end of its last, which the benchmark's stopwatch encloses.
class SlowDevice final : public Backend, private RenderDevice {
public:
    // The number must be positive and equal to the benchmark's testEachDrawTime, or the device
    // would mistake where rounds begin and end.
    explicit SlowDevice(int drawsPerRound) : m_drawsPerRound(drawsPerRound) {}

    // The rounds are summed at full precision and cut to whole milliseconds once, so less than one
    // millisecond is lost in total.
    std::int64_t wholeMillisecondsInRounds() const {
        return std::chrono::duration_cast<std::chrono::milliseconds>(m_inRounds).count();
    }

private:
    using Clock = std::chrono::steady_clock;

    // One object serves as both the backend and its render device.
    RenderDevice& renderDevice() override { return *this; }
    void BeginFrame(float /*renderScale*/) override {}
    void BeginOverlay() override {}
    void Clear(Color /*color*/) override {}
    void Present() override {}
    Result<Bitmap> Screenshot() override { return Failure{"the slow device makes no picture"}; }

    void Submit(const DrawCall& /*call*/) override {
        // The counter runs on across rounds and the remainder gives the place within one: at ten
        // draws a round, draws 0, 10 and 20 begin a round and 9, 19 and 29 end it.
        const int draw = m_draws++ % m_drawsPerRound;
        if (draw == 0) {
            m_roundStart = Clock::now();
            // A busy wait keeps close to 1.1 ms, where a sleep could last far longer and leave too
            // few rounds to compare.
            for (const auto until = m_roundStart + std::chrono::microseconds(1100); Clock::now() < until;) {
            }
        }
        if (draw == m_drawsPerRound - 1) m_inRounds += Clock::now() - m_roundStart;
    }

    int m_drawsPerRound;
    int m_draws = 0;
    Clock::time_point m_roundStart;
    Clock::duration m_inRounds{};
};

class PerformanceTestTest : public Testing::EngineTest {
protected:
    /// A benchmark whose one round a frame is long enough to measure in whole milliseconds.
    Ref<PerformanceTest> MakeBenchmark() {
        const auto mesh = Make<Mesh>();
        const Vector3 corners[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
        const std::int32_t triangle[] = {0, 1, 2};
        mesh->positions(corners);
        mesh->indices(triangle);
        const auto benchmark = SceneObject::Create("Benchmark")->AddComponent<PerformanceTest>();
        benchmark->mesh = mesh;
        benchmark->mat = Material::Default();
        // One round of 100,000 draws a frame; tests that need another load change these fields
        // before they step.
        benchmark->testRound = 1;
        benchmark->testEachDrawTime = 100'000;
        return benchmark;
    }
};

TEST_F(PerformanceTestTest, AFreshInstallStoresTheFirstScoreAsTheAverage) {
    // The score is -1 before any benchmark has run, and 0 once one has started without a result.
    EXPECT_EQ(PerformanceTest::TestScore(), -1);
    const auto benchmark = MakeBenchmark();
    Step();
    EXPECT_EQ(PerformanceTest::TestScore(), 0);
    EXPECT_EQ(benchmark->m_state, PerformanceTest::TestState::Testing);

    Step();
    // Without a measured millisecond the division below would be by zero and nothing would have
    // been stored.
    ASSERT_GT(benchmark->m_totalDrawMilliseconds, 0) << "the device drew too fast to be measured";
    const float score = float(benchmark->m_totalDrawTimes) / float(benchmark->m_totalDrawMilliseconds);
    EXPECT_EQ(benchmark->m_totalDrawTimes, 100'000);
    EXPECT_FLOAT_EQ(PerformanceTest::TestScore(), score);
    EXPECT_FLOAT_EQ(Preferences::GetFloat(kAverage), score);
    EXPECT_EQ(Preferences::GetInt(kCount), 1);
}

TEST_F(PerformanceTestTest, EachTestingFrameFoldsItsScoreIntoTheStoredAverage) {
    struct Case {
        int stored, next;
    };
    // The old count weighs the average, and only then is the new count stored. From 1000 it falls
    // back to 100 instead of rising to 1001, so the next score weighs 1/101 and the average can
    // still move.
    for (const Case count : {Case{999, 1000}, Case{1000, 100}, Case{3, 4}}) {
        Preferences::SetFloat(kAverage, 1000);
        Preferences::SetInt(kCount, count.stored);
        const auto benchmark = MakeBenchmark();
        StepFrames(2);
        ASSERT_GT(benchmark->m_totalDrawMilliseconds, 0);
        const float score = float(benchmark->m_totalDrawTimes) / float(benchmark->m_totalDrawMilliseconds);
        const float expected = (score + 1000.0f * float(count.stored)) / float(count.stored + 1);
        EXPECT_FLOAT_EQ(Preferences::GetFloat(kAverage), expected);
        EXPECT_FLOAT_EQ(PerformanceTest::TestScore(), expected);
        EXPECT_EQ(Preferences::GetInt(kCount), count.next);
        // Destroyed before the next case, or its frames would fold further scores into the
        // preferences set there.
        DestroyNow(benchmark);
    }
}

TEST_F(PerformanceTestTest, TheTestEndsAfterOneMoreFrameThanItsCount) {
    const auto benchmark = MakeBenchmark();
    benchmark->testingFrameCount = 2;
    benchmark->useAverage = false;
    // One frame prepares and two measure. The test is not over until the measured frames exceed
    // the count of 2, which happens on the fourth step with m_frameCount at 3.
    StepFrames(3);
    EXPECT_FALSE(benchmark->isComplete);
    Step();
    EXPECT_TRUE(benchmark->isComplete);
    EXPECT_EQ(benchmark->m_frameCount, 3);
    const int draws = benchmark->m_totalDrawTimes;
    StepFrames(2);
    EXPECT_EQ(benchmark->m_totalDrawTimes, draws);
    // The fallback of -7 comes back, which shows that no count was stored with useAverage off.
    EXPECT_EQ(Preferences::GetInt(kCount, -7), -7);
}

TEST_F(PerformanceTestTest, AFrameWithoutAMeasuredMillisecondLeavesTheAverageAlone) {
    Preferences::SetFloat(kAverage, 12.5f);
    Preferences::SetInt(kCount, 4);
    const auto benchmark = MakeBenchmark();
    benchmark->testEachDrawTime = 1;
    StepFrames(2);
    // On a slow machine the single draw can reach a millisecond. The average would then rightly
    // change, so the case is skipped.
    if (benchmark->m_totalDrawMilliseconds > 0) GTEST_SKIP() << "one draw took a whole millisecond";
    EXPECT_EQ(PerformanceTest::TestScore(), 0);
    EXPECT_EQ(Preferences::GetFloat(kAverage), 12.5f);
    EXPECT_EQ(Preferences::GetInt(kCount), 4);
}

}  // namespace

// The stopwatch is not restarted between rounds, so each round adds all the time elapsed so far.
// At 1.1 ms a round the additions are 1, 2, 3, 4, 5 and 6, the sum runs 1, 3, 6, 10, 15, 21, and
// the rounds stop after the sixth because 21 is above 16.
TEST_F(PerformanceTestTest, EachRoundAddsTheTimeOfAllRoundsSoFarUntilTheSumPassesAFrame) {
    constexpr int kDrawsPerRound = 10;
    auto owned = std::make_unique<SlowDevice>(kDrawsPerRound);
    // Taken before ownership moves to the engine; the device keeps its address, so the reference
    // stays valid while the engine runs on it.
    const SlowDevice& device = *owned;
    Restart(std::move(owned));
    const auto benchmark = MakeBenchmark();
    // An upper bound that must not be reached, since the time limit is what should end the rounds.
    benchmark->testRound = 1000;
    benchmark->testEachDrawTime = kDrawsPerRound;
    benchmark->useAverage = false;
    StepFrames(2);

    const int rounds = benchmark->m_totalDrawTimes / kDrawsPerRound;
    const std::int64_t sum = benchmark->m_totalDrawMilliseconds;
    if (rounds < 3) GTEST_SKIP() << "the rounds took too long to tell a running sum from a sum of rounds";
    EXPECT_LT(rounds, benchmark->testRound);
    EXPECT_GT(sum, 16) << "the rounds stop once their sum passes a frame";
    // Each round lasts a millisecond or more, and adds the time of all so far: the k-th adds k at least.
    EXPECT_GE(sum, rounds * (rounds + 1) / 2);
    // The last round added the stopwatch's whole time, which encloses every round.
    EXPECT_LE(sum - device.wholeMillisecondsInRounds(), 16) << "before the last round the sum had not passed a frame";
}
