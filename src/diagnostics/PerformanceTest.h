#pragma once

#include <cstdint>
#include <string_view>

#include "platform/graphics/Material.h"
#include "platform/graphics/Mesh.h"
#include "platform/scene/Component.h"

namespace Platform {
class Fields;
}

/// Measures how many simple draws the device makes per millisecond, over `testingFrameCount` + 1 frames, and folds
/// each frame's score into a running average kept in the preferences. GameManager::TestScore offers the result.
///
/// A frame draws `mesh` out of sight in rounds of `testEachDrawTime` draws until its summed milliseconds pass 16 or
/// `testRound` rounds are done. The stopwatch runs on across the rounds, so each round adds the time of all rounds so
/// far; the stored averages were made that way, and the sum bounds the frame's work.
class PerformanceTest : public Platform::Component {
public:
    enum class TestState { Waiting, Testing, End };

    static constexpr std::string_view kAverageKey = "MoskPerformanceTest.average";
    static constexpr std::string_view kAverageCountKey = "MoskPerformanceTest.averageCount";

    /// -1 before any test has run, 0 while one is starting, and the latest score after that.
    static float TestScore();

    Ref<Platform::Mesh> mesh;
    Ref<Platform::Material> mat;

    int m_totalDrawTimes = 0;
    std::int64_t m_totalDrawMilliseconds = 0;
    TestState m_state = TestState::Waiting;
    int m_frameCount = 0;
    int testRound = 1000;
    int testEachDrawTime = 100;
    int testingFrameCount = 10;
    bool isComplete = false;
    bool useAverage = true;

    void Read(Platform::Fields& fields);

private:
    void OnFrame() override;
    void RunTestingFrame();
    /// The score folded into the stored average, which it replaces.
    static float FoldIntoAverage(float score);
};
