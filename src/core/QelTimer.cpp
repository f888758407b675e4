#include "core/QelTimer.h"

#include <cmath>
#include <string>

#include "core/Hub.h"
#include "core/TimelineMgr.h"
#include "platform/async/Waits.h"
#include "platform/base/Console.h"
#include "platform/base/MainThread.h"

namespace QelEngine::Manager {
namespace {

constexpr int kEndless = -1;

int TimesAfterTheFirst(int repeatTimes) {
    return repeatTimes > 0 ? repeatTimes - 1 : kEndless;
}

// What every entry point asks first. A NaN duration is refused: no accumulated time ever reaches it, so its timer
// would never fire and its wait never end. Zero, negative and infinite durations mean what they say.
bool Admits(const char* operation, float second) {
    if (!Platform::CalledOnMainThread(operation)) return false;
    if (!std::isnan(second)) return true;
    Platform::Console::Warning(std::string(operation) + " was given NaN seconds; nothing was started");
    return false;
}

}  // namespace

void QelTimer::TimerHandler::Cancel() const {
    if (!Platform::CalledOnMainThread("QelTimer::TimerHandler::Cancel")) return;
    if (auto* ticker = Hub::Get<TimelineMgr>()) ticker->Timer().Remove(m_timer);
}

QelTimer::Handle QelTimer::Interval(float second, OnTimelineCall onTimeCall, bool firstCallRightNow, bool ignoreScale) {
    if (!Admits("QelTimer::Interval", second)) return nullptr;
    return Add(kEndless, second, std::move(onTimeCall), {}, firstCallRightNow, ignoreScale);
}

QelTimer::Handle QelTimer::Interval(float second, OnTimelineCall2 onTimeCall2, bool firstCallRightNow,
                                    bool ignoreScale) {
    if (!Admits("QelTimer::Interval", second)) return nullptr;
    return Add(kEndless, second, {}, std::move(onTimeCall2), firstCallRightNow, ignoreScale);
}

QelTimer::Handle QelTimer::Delay(float second, OnTimelineCall onTimeCall, bool ignoreScale, std::uint32_t exIndex) {
    if (!Admits("QelTimer::Delay", second)) return nullptr;
    return Add(0, second, std::move(onTimeCall), {}, false, ignoreScale, exIndex);
}

QelTimer::Handle QelTimer::Delay(float second, OnTimelineCall2 onTimeCall2, bool ignoreScale, std::uint32_t exIndex) {
    if (!Admits("QelTimer::Delay", second)) return nullptr;
    return Add(0, second, {}, std::move(onTimeCall2), false, ignoreScale, exIndex);
}

QelTimer::Handle QelTimer::Repeat(int repeatTimes, float second, OnTimelineCall onTimeCall, bool ignoreScale) {
    if (!Admits("QelTimer::Repeat", second)) return nullptr;
    return Add(TimesAfterTheFirst(repeatTimes), second, std::move(onTimeCall), {}, true, ignoreScale);
}

QelTimer::Handle QelTimer::Repeat(int repeatTimes, float second, OnTimelineCall2 onTimeCall2, bool ignoreScale) {
    if (!Admits("QelTimer::Repeat", second)) return nullptr;
    return Add(TimesAfterTheFirst(repeatTimes), second, {}, std::move(onTimeCall2), true, ignoreScale);
}

QelTimer::Handle QelTimer::DelayRepeat(int repeatTimes, float second, OnTimelineCall onTimeCall, bool ignoreScale) {
    if (!Admits("QelTimer::DelayRepeat", second)) return nullptr;
    return Add(TimesAfterTheFirst(repeatTimes), second, std::move(onTimeCall), {}, false, ignoreScale);
}

Task<> QelTimer::WaitForSecond(float second, bool ignoreScale) {
    if (!Platform::CalledOnMainThread("QelTimer::WaitForSecond")) return {};
    if (std::isnan(second)) {
        Platform::Console::Warning("QelTimer::WaitForSecond was given NaN seconds; it ends at once");
        return Platform::CompletedTask();
    }
    return WaitForDelay(second, ignoreScale);
}

Task<> QelTimer::WaitForDelay(float second, bool ignoreScale) {
    Hub::Require<TimelineMgr>("QelTimer::WaitForSecond");
    const auto fired = std::make_shared<bool>();
    Delay(second, [fired](std::uint64_t) { *fired = true; }, ignoreScale);
    co_await Platform::WaitUntil([fired] { return *fired; });
}

QelTimer::Handle QelTimer::Add(int times, float interval, OnTimelineCall onTimeline, OnTimelineCall2 onTimeline2,
                               bool firstCallRightNow, bool ignoreScale, std::uint32_t exId) {
    auto* ticker = Hub::Get<TimelineMgr>();
    if (!ticker) return nullptr;
    QelTimer& timers = ticker->Timer();
    const std::uint32_t id = timers.m_index++;
    timers.m_addTimer.Add(id, std::make_shared<Timer>(Timer{
                                  .m_duration = firstCallRightNow ? interval : 0,
                                  .m_flagId = exId != 0 ? exId : id,
                                  .m_times = times,
                                  .m_interval = interval,
                                  .onTimelineCall = std::move(onTimeline),
                                  .onTimelineCall2 = std::move(onTimeline2),
                                  .ignoreTimeScale = ignoreScale,
                              }));
    return std::make_shared<TimerHandler>(id, exId);
}

void QelTimer::Remove(std::uint32_t index) {
    m_removeTimer.push_back(index);
    m_addTimer.Remove(index);
}

void QelTimer::Dispose() {
    m_addTimer.Clear();
    m_timers.Clear();
    m_removeTimer.clear();
    m_index = 0;
}

void QelTimer::Run(float deltaTime, float ignoreScaleDeltaTime) {
    // By index: what a removed timer's callback captured may cancel other timers as it dies.
    for (std::size_t i = 0; i < m_removeTimer.size(); ++i) m_timers.Remove(m_removeTimer[i]);
    m_removeTimer.clear();

    for (auto node = m_addTimer.First(); node; node = node->Next) m_timers.Add(node->Key, node->Value);
    m_addTimer.Clear();

    for (auto node = m_timers.First(); node; node = node->Next) {
        const std::shared_ptr<Timer> timer = node->Value;
        timer->m_duration += timer->ignoreTimeScale ? ignoreScaleDeltaTime : deltaTime;
        if (timer->m_interval <= timer->m_duration) Fire(node->Key, *timer);
    }
}

void QelTimer::Fire(std::uint32_t index, Timer& timer) {
    timer.m_duration = 0;
    // Counted before the callbacks, so that one that throws has still used its firing up.
    const bool last = timer.m_times == 0;
    if (last) {
        Remove(index);
    } else if (timer.m_times > 0) {
        --timer.m_times;
    }
    timer.onTimelineCall();
    timer.onTimelineCall2(timer.m_flagId);
    const bool ownerIsGone = !timer.onTimelineCall && !timer.onTimelineCall2;
    if (ownerIsGone && !last) Remove(index);
}

}  // namespace QelEngine::Manager
