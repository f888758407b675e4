#pragma once

#include <optional>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "platform/async/Task.h"
#include "support/CapturedConsole.h"
#include "support/TempFolder.h"

namespace Testing {

inline constexpr double kFrame = 1.0 / 60;

/// A running engine whose frames the test steps. Its packaged files are `folder / "app"` and its data
/// `folder / "data"`; Device::Current() can be changed to describe another device. An error line on the console that
/// the test has not taken fails it.
class EngineTest : public testing::Test {
protected:
    EngineTest();
    ~EngineTest() override;

    /// One frame of that many seconds.
    void Step(double seconds = kFrame);
    void StepFrames(int count, double secondsEach = kFrame);

    /// Steps until the condition holds, giving other threads their turn. With frames of 0 seconds the engine's time
    /// stands still meanwhile. Throws when it does not come true.
    void StepUntil(const Delegate<bool()>& condition, double secondsEach = kFrame);

    /// Steps until the task is done, and answers its value or throws its exception.
    template <class T>
    T Await(const Task<T>& task, double secondsEach = kFrame) {
        StepUntil([&] { return task.done(); }, secondsEach);
        return task.Get();
    }

    /// Ends the run. A fixture calls it in its destructor when the engine's objects point to its members.
    void Quit() { engine.reset(); }
    /// Ends the run and starts another on the same folders.
    void Restart(std::unique_ptr<Platform::Backend> backend = Platform::Backend::Headless());

    TempFolder folder;
    CapturedConsole console;
    Platform::ManualClock clock;
    std::optional<Platform::Engine> engine;
};

}  // namespace Testing
