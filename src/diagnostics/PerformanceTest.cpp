#include "diagnostics/PerformanceTest.h"

#include "platform/assets/Fields.h"
#include "platform/base/RunLocal.h"
#include "platform/base/Stopwatch.h"
#include "platform/device/Preferences.h"
#include "platform/graphics/Immediate.h"

using namespace Platform;

namespace {

RunLocal<float> s_testScore{[] { return -1.0f; }};

// About one frame at 60 frames a second.
constexpr std::int64_t kFrameBudgetMilliseconds = 16;
// Behind the camera, so that nothing of the test shows.
constexpr Vector3 kOutOfSight{0, 0, -10000};
// A count that would pass this starts again lower, so that new scores still move the average.
constexpr int kMostAveraged = 1000;
constexpr int kRestartedCount = 100;

}  // namespace

float PerformanceTest::TestScore() {
    return *s_testScore;
}

void PerformanceTest::OnFrame() {
    switch (m_state) {
        case TestState::Waiting:
            *s_testScore = 0;
            m_state = TestState::Testing;
            break;
        case TestState::Testing: RunTestingFrame(); break;
        case TestState::End: break;
    }
}

void PerformanceTest::RunTestingFrame() {
    Stopwatch stopwatch;
    int draws = 0;
    std::int64_t milliseconds = 0;
    for (int round = 0; round < testRound; ++round) {
        stopwatch.Start();
        for (int i = 0; i < testEachDrawTime; ++i, ++draws) Immediate::DrawMesh(mesh, mat, kOutOfSight);
        stopwatch.Stop();
        milliseconds += stopwatch.elapsedMilliseconds();
        if (milliseconds > kFrameBudgetMilliseconds) break;
    }

    m_totalDrawTimes += draws;
    m_totalDrawMilliseconds += milliseconds;
    // Until a whole millisecond has been measured there is no score, and the stored average stays as it is.
    if (m_totalDrawMilliseconds > 0) {
        float score = float(m_totalDrawTimes) / float(m_totalDrawMilliseconds);
        if (useAverage) score = FoldIntoAverage(score);
        *s_testScore = score;
    }
    if (++m_frameCount > testingFrameCount) {
        m_state = TestState::End;
        isComplete = true;
    }
}

float PerformanceTest::FoldIntoAverage(float score) {
    const std::string averageKey(kAverageKey), countKey(kAverageCountKey);
    const float average = Preferences::GetFloat(averageKey, 0);
    const int count = Preferences::GetInt(countKey, 0);
    const float folded = (score + average * float(count)) / float(count + 1);
    Preferences::SetFloat(averageKey, folded);
    Preferences::SetInt(countKey, count + 1 > kMostAveraged ? kRestartedCount : count + 1);
    return folded;
}

void PerformanceTest::Read(Fields& fields) {
    fields.Read("mesh", mesh);
    fields.Read("mat", mat);
    fields.Read("testRound", testRound, 1, 1'000'000);
    fields.Read("testEachDrawTime", testEachDrawTime, 1, 1'000'000);
    fields.Read("testingFrameCount", testingFrameCount, 0, 1'000'000);
    fields.Read("useAverage", useAverage);
}
