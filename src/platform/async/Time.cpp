/*
 * Turns the readings of a Clock into the engine's frame time. Start resets the per-run state, and
 * BeginFrame then measures each frame from the previous one, scales it and works out the fixed
 * steps. The getters answer what the last BeginFrame stored, except realTime, which asks the
 * clock.
 */
#include "platform/async/Time.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "platform/base/RunLocal.h"

namespace Platform {
namespace {

// After a stall the fixed steps do not all catch up, or the catching up would be the next stall.
constexpr double kMostFixedStepsPerFrame = 50;

struct State {
    const Clock* clock = nullptr;
    double startedAt = 0;
    double frameBeganAt = 0;
    double time = 0;
    double unsteppedTime = 0;
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    float scale = 1;
    std::int64_t frameCount = 0;
};

RunLocal<State> s_state;

}  // namespace

double SystemClock::Now() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void SystemClock::WaitUntil(double moment) {
    // A moment already past gives a negative duration, which does not sleep.
    std::this_thread::sleep_for(std::chrono::duration<double>(moment - Now()));
}

float Time::deltaTime() {
    return s_state->deltaTime;
}

float Time::unscaledDeltaTime() {
    return s_state->unscaledDeltaTime;
}

double Time::time() {
    return s_state->time;
}

double Time::realTime() {
    // Answers 0 until Start has set the clock, which is not owned and must outlive its use here.
    return s_state->clock ? s_state->clock->Now() - s_state->startedAt : 0;
}

std::int64_t Time::frameCount() {
    return s_state->frameCount;
}

float Time::timeScale() {
    return s_state->scale;
}

void Time::timeScale(float scale) {
    // With 0 as the first argument, std::max also turns NaN into 0.
    s_state->scale = std::max(0.0f, scale);
}

void Time::Start(const Clock& clock) {
    // Replaces the whole state, so the scale returns to 1 and the counts to 0. The first frame is
    // measured from this moment.
    s_state = State{.clock = &clock, .startedAt = clock.Now()};
}

void Time::SkipFrame() {
    s_state->frameBeganAt = realTime();
}

int Time::BeginFrame() {
    State& state = *s_state;
    const double now = realTime();
    const double elapsed = now - std::exchange(state.frameBeganAt, now);
    const double scaled = elapsed * state.scale;
    state.unscaledDeltaTime = static_cast<float>(elapsed);
    state.deltaTime = static_cast<float>(scaled);
    state.time += scaled;
    ++state.frameCount;

    state.unsteppedTime += scaled;
    // With 0.05 s unstepped, two steps of 0.02 s are due and about 0.01 s is carried over. After a
    // stall of 2 s, 100 steps are taken off but 50 are answered; the rest are dropped, not
    // postponed.
    const double steps = std::floor(state.unsteppedTime / kFixedStep);
    state.unsteppedTime -= steps * kFixedStep;
    return static_cast<int>(std::min(steps, kMostFixedStepsPerFrame));
}

}  // namespace Platform
