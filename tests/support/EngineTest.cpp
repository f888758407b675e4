/*
 * Runs an engine on a manual clock that each step advances before the engine does its frame. The
 * constructor starts the engine through Restart, so a first run and a later one are set up alike,
 * and the waiting helpers are loops over Step.
 */
#include "support/EngineTest.h"

#include <chrono>

#include "platform/async/Mailbox.h"

namespace Testing {

using namespace std::chrono_literals;

EngineTest::EngineTest() {
    Restart();
}

EngineTest::~EngineTest() {
    // The engine ends first, so that errors written during its shutdown are checked too.
    Quit();
    EXPECT_THAT(console.TakeErrors(), testing::IsEmpty());
}

void EngineTest::Step(double seconds) {
    clock.Advance(seconds);
    engine->Step();
}

void EngineTest::StepFrames(int count, double secondsEach) {
    for (int i = 0; i < count; ++i) Step(secondsEach);
}

void EngineTest::StepUntil(const Delegate<bool()>& condition, double secondsEach) {
    // The limit counts real time, because the engine's clock stands still with frames of 0
    // seconds.
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) throw std::runtime_error("the awaited condition never held");
        Platform::Mailbox::Main().WaitForPost(1ms);
        Step(secondsEach);
    }
}

void EngineTest::Restart(std::unique_ptr<Platform::Backend> backend) {
    // Does nothing on the first call, from the constructor, when no engine exists yet.
    Quit();
    Platform::Device device;
    device.model = "Test Phone";
    device.operatingSystem = "Test OS 1";
    device.uniqueId = "test-device";
    device.appIdentifier = "org.example.test";
    device.appVersion = "1.2.3";
    device.appFolder = folder / "app";
    device.dataFolder = folder / "data";
    engine.emplace(std::move(device), clock, std::move(backend));
}

}  // namespace Testing
