#pragma once

#include <cstdint>

namespace Platform {

/// Where the Engine takes its time from, in seconds since any fixed moment.
class Clock {
public:
    virtual ~Clock() = default;
    virtual double Now() const = 0;
    virtual void WaitUntil(double moment) = 0;
};

class SystemClock final : public Clock {
public:
    double Now() const override;
    void WaitUntil(double moment) override;
};

/// A clock that moves only when it is told to, for stepping frames of chosen lengths.
class ManualClock final : public Clock {
public:
    double Now() const override { return m_now; }
    void WaitUntil(double moment) override { m_now = moment > m_now ? moment : m_now; }
    void Advance(double seconds) { m_now += seconds; }

private:
    double m_now = 0;
};

/// The engine's time, in seconds. Main thread only.
class Time {
public:
    static constexpr float kFixedStep = 0.02f;

    /// The time from the last frame to this one, multiplied by timeScale().
    static float deltaTime();
    static float unscaledDeltaTime();
    /// The sum of deltaTime() over all frames so far.
    static double time();
    /// The time since the engine started, read from the clock at each call.
    static double realTime();
    /// 1 in the first frame.
    static std::int64_t frameCount();

    static float timeScale();
    /// Takes effect from the next frame. A negative scale counts as 0.
    static void timeScale(float scale);

private:
    friend class Engine;

    static void Start(const Clock& clock);
    /// Moves on to the next frame, and answers how many fixed steps are due in it.
    static int BeginFrame();
    /// Keeps the time that has passed in a pause out of the next frame.
    static void SkipFrame();
};

}  // namespace Platform
