#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "core/BaseMgr.h"
#include "core/QelTimer.h"
#include "platform/base/Observable.h"

namespace QelEngine::Manager {

/// A callback every so many frames. While it is started, the hub's TimelineMgr keeps it alive.
class TimelineObj : public std::enable_shared_from_this<TimelineObj> {
public:
    static std::shared_ptr<TimelineObj> Create(QelConst::Delegate::OnTimelineCall call, std::uint32_t interval = 0);

    /// Both do nothing without a hub. From another thread than the main one, these three do nothing but write an
    /// error line.
    void Start();
    void Stop();
    /// Stops, and forgets the callback.
    void Dispose();

    QelConst::Delegate::OnTimelineCall onTimelineCall;
    /// The frames skipped before each call.
    std::uint32_t interval = 0;

private:
    friend class TimelineMgr;

    TimelineObj() = default;

    std::uint64_t m_uuid = 0;  // 0 while not registered.
    std::uint32_t m_frame = 0;
};

/// The hub's frame ticker: it counts frames and game time, drives the timers and the interval objects, and owns the
/// global time factor for pause and slow motion. An exception of a callback ends that frame's run. Main thread only.
class TimelineMgr final : public Base::BaseMgr {
public:
    /// Ignored for an object that is already registered.
    void Add(const std::shared_ptr<TimelineObj>& obj);
    /// Takes effect in the next run: an object later in the running one is still visited.
    void Remove(const std::shared_ptr<TimelineObj>& obj);

    /// The runs so far.
    std::uint32_t frame() const { return m_frame; }
    /// The seconds so far, under the global factor.
    float PassTime() const { return static_cast<float>(m_interval); }

    /// The global factor. While it is 0, interval objects neither count nor fire.
    float timeScale() const { return m_factor.value(); }
    /// A negative factor counts as 0.
    void timeScale(float factor);
    bool isPuase() const { return timeScale() == 0; }
    const Platform::Observable<float>& OnTimeScale() const { return m_factor; }

    /// This frame's time under the global factor and, unless uuid is 0, that id's factor.
    float GetDeltaTime(QelConst::eTimeScale timeScale = QelConst::eTimeScale::scale, int uuid = 0) const;
    /// Stores the id's own factor, or removes it with 1. NaN is refused with a warning and changes nothing.
    void SetTimeScaleFactor(int uuid, float timeScale = 1);
    /// The id's factor times the global one.
    float GetTimeScaleFactor(int uuid) const;

    /// Makes GetDeltaTime always start from the engine's unscaled frame time.
    bool isRealyTime = false;

private:
    friend struct QelEngine::EngineLayer;
    friend class QelTimer;

    void Init() override {}
    void Dispose() override;
    void Run();

    QelTimer& Timer() { return m_timer; }

    std::uint64_t m_index = 1;
    HashLinked<std::uint64_t, std::shared_ptr<TimelineObj>> m_timelineObjs;
    std::unordered_map<int, float> m_timeScaleFactor;
    Platform::Observable<float> m_factor{1};
    std::vector<std::uint64_t> m_removeObjIds;
    QelTimer m_timer;
    std::uint32_t m_frame = 0;
    double m_interval = 0;  // A float sum would lose whole frames after some hours.
};

}  // namespace QelEngine::Manager
