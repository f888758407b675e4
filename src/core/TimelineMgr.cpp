#include "core/TimelineMgr.h"

#include <cmath>

#include <fmt/core.h>

#include "core/Hub.h"
#include "platform/async/Time.h"
#include "platform/base/Console.h"
#include "platform/base/MainThread.h"

namespace QelEngine::Manager {

using Platform::Time;

std::shared_ptr<TimelineObj> TimelineObj::Create(QelConst::Delegate::OnTimelineCall call, std::uint32_t interval) {
    std::shared_ptr<TimelineObj> obj(new TimelineObj);
    obj->onTimelineCall = std::move(call);
    obj->interval = interval;
    return obj;
}

void TimelineObj::Start() {
    if (!Platform::CalledOnMainThread("TimelineObj::Start")) return;
    if (auto* ticker = Hub::Get<TimelineMgr>()) ticker->Add(shared_from_this());
}

void TimelineObj::Stop() {
    if (!Platform::CalledOnMainThread("TimelineObj::Stop")) return;
    if (auto* ticker = Hub::Get<TimelineMgr>()) ticker->Remove(shared_from_this());
}

void TimelineObj::Dispose() {
    if (!Platform::CalledOnMainThread("TimelineObj::Dispose")) return;
    Stop();
    onTimelineCall = nullptr;
}

void TimelineMgr::Add(const std::shared_ptr<TimelineObj>& obj) {
    if (obj->m_uuid != 0) return;
    obj->m_uuid = m_index++;
    m_timelineObjs.Add(obj->m_uuid, obj);
}

void TimelineMgr::Remove(const std::shared_ptr<TimelineObj>& obj) {
    if (obj->m_uuid == 0) return;
    m_removeObjIds.push_back(std::exchange(obj->m_uuid, 0));
    obj->m_frame = 0;
}

void TimelineMgr::timeScale(float factor) {
    m_factor.value(std::max(0.0f, factor));
}

float TimelineMgr::GetDeltaTime(QelConst::eTimeScale timeScale, int uuid) const {
    const bool unscaled = isRealyTime || timeScale == QelConst::eTimeScale::unscale;
    const float base = unscaled ? Time::unscaledDeltaTime() : Time::deltaTime();
    // The global factor first, then the id's own: the other order rounds differently in the last bit.
    const float scaled = base * m_factor.value();
    const auto own = uuid != 0 ? m_timeScaleFactor.find(uuid) : m_timeScaleFactor.end();
    return own != m_timeScaleFactor.end() ? scaled * own->second : scaled;
}

void TimelineMgr::SetTimeScaleFactor(int uuid, float timeScale) {
    if (std::isnan(timeScale)) {
        // Every time scaled by it would be NaN: a camera that stands nowhere, numbers and timers that never end.
        Platform::Console::Warning(
            fmt::format("TimelineMgr::SetTimeScaleFactor was given NaN for the id {}; its factor stays", uuid));
        return;
    }
    if (timeScale == 1) {
        m_timeScaleFactor.erase(uuid);
    } else {
        m_timeScaleFactor[uuid] = timeScale;
    }
}

float TimelineMgr::GetTimeScaleFactor(int uuid) const {
    const auto found = m_timeScaleFactor.find(uuid);
    return (found != m_timeScaleFactor.end() ? found->second : 1) * timeScale();
}

void TimelineMgr::Dispose() {
    // They are registered no more, so that a later Start, with this ticker or the next hub's, is not ignored.
    for (auto node = m_timelineObjs.First(); node; node = node->Next) {
        node->Value->m_uuid = 0;
        node->Value->m_frame = 0;
    }
    m_timelineObjs.Clear();
    m_removeObjIds.clear();
    m_timer.Dispose();
}

void TimelineMgr::Run() {
    ++m_frame;
    const float scaled = Time::deltaTime() * timeScale();
    m_interval += scaled;
    m_timer.Run(scaled, Time::deltaTime());

    // By index: what a removed object's callback captured may stop other objects as it dies.
    for (std::size_t i = 0; i < m_removeObjIds.size(); ++i) m_timelineObjs.Remove(m_removeObjIds[i]);
    m_removeObjIds.clear();

    if (isPuase()) return;
    for (auto node = m_timelineObjs.First(); node; node = node->Next) {
        const std::shared_ptr<TimelineObj> obj = node->Value;
        if (obj->m_frame++ >= obj->interval) {
            obj->m_frame = 0;
            obj->onTimelineCall();
        }
    }
}

}  // namespace QelEngine::Manager
