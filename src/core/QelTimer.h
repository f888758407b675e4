#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/QelConst.h"
#include "core/containers/HashLinked.h"
#include "platform/async/Task.h"

namespace QelEngine::Manager {

/// Callbacks after or every so many seconds, advanced once a frame by the hub's TimelineMgr. A timer fires at most
/// once a frame and drops the time beyond its interval. With ignoreScale it does not follow the global time factor.
/// A timer whose callbacks were bound to objects that have ended is dropped once it fires. An exception of a callback
/// ends that frame's run; the firing counts all the same, so a delay whose callback throws does not fire again.
///
/// Main thread only: from another thread each operation does nothing but write an error line, and answers null or no
/// task. A duration of NaN seconds is refused with a warning: the shortcuts answer null, and WaitForSecond ends at
/// once. A duration of 0 or less fires in every run.
class QelTimer {
public:
    using OnTimelineCall = QelConst::Delegate::OnTimelineCall;
    /// Receives the timer's exIndex, or its id when that is 0.
    using OnTimelineCall2 = QelConst::Delegate::OnTimelineCall2;

    /// Names one timer. Dropping it does not cancel the timer.
    class TimerHandler {
    public:
        TimerHandler(std::uint32_t id, std::uint32_t exId) : m_timer(id), m_exIndex(exId) {}

        std::uint32_t Id() const { return m_timer; }
        std::uint32_t ExId() const { return m_exIndex; }

        /// Takes effect at the start of the next run: a timer that is due later in the running one still fires.
        void Cancel() const;

    private:
        std::uint32_t m_timer;
        std::uint32_t m_exIndex;
    };

    /// Null without a hub, and then no timer was created.
    using Handle = std::shared_ptr<TimerHandler>;

    /// Fires until it is cancelled.
    static Handle Interval(float second, OnTimelineCall onTimeCall, bool firstCallRightNow = true,
                           bool ignoreScale = false);
    static Handle Interval(float second, OnTimelineCall2 onTimeCall2 = {}, bool firstCallRightNow = true,
                           bool ignoreScale = false);

    /// Fires once.
    static Handle Delay(float second, OnTimelineCall onTimeCall, bool ignoreScale = false, std::uint32_t exIndex = 0);
    static Handle Delay(float second, OnTimelineCall2 onTimeCall2, bool ignoreScale = false, std::uint32_t exIndex = 0);

    /// Fires that many times, first in the next run. With 0 or less it fires until it is cancelled.
    static Handle Repeat(int repeatTimes, float second, OnTimelineCall onTimeCall, bool ignoreScale = false);
    static Handle Repeat(int repeatTimes, float second, OnTimelineCall2 onTimeCall2, bool ignoreScale = false);
    /// As Repeat, but first after one interval.
    static Handle DelayRepeat(int repeatTimes, float second, OnTimelineCall onTimeCall, bool ignoreScale = false);

    /// Fails without a hub.
    static Task<> WaitForSecond(float second, bool ignoreScale = false);

private:
    friend class TimelineMgr;

    struct Timer {
        float m_duration;
        std::uint64_t m_flagId;
        int m_times;  // Firings left after the next one; negative is endless.
        float m_interval;
        OnTimelineCall onTimelineCall;
        OnTimelineCall2 onTimelineCall2;
        bool ignoreTimeScale;
    };

    static Task<> WaitForDelay(float second, bool ignoreScale);
    /// Creates the timer in the hub's timer set.
    static Handle Add(int times, float interval, OnTimelineCall onTimeline, OnTimelineCall2 onTimeline2,
                      bool firstCallRightNow, bool ignoreScale, std::uint32_t exId = 0);
    void Remove(std::uint32_t index);
    void Dispose();
    void Run(float deltaTime, float ignoreScaleDeltaTime);
    void Fire(std::uint32_t index, Timer& timer);

    std::uint32_t m_index = 0;
    HashLinked<std::uint32_t, std::shared_ptr<Timer>> m_timers;
    std::vector<std::uint32_t> m_removeTimer;
    HashLinked<std::uint32_t, std::shared_ptr<Timer>> m_addTimer;
};

}  // namespace QelEngine::Manager
