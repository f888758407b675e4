#include "core/ExpendTimer.h"

#include "platform/scene/World.h"

namespace QelEngine {

using namespace Platform;

RunLocal<HashLinked<std::string, ExpendTimer::ExpendTimerData>> ExpendTimer::_timers;

void ExpendTimer::InitializeOnLoad() {
    if (World::Current().Find<ExpendTimer>()) return;
    const Ref<SceneObject> object = SceneObject::Create("ExpendTimer");
    object->AddComponent<ExpendTimer>();
    object->KeepAcrossScenes();
}

void ExpendTimer::S(const std::string& key) {
    _timers->Add(key, {});
    _timers->Find(key)->Stopwatch.Restart();
}

void ExpendTimer::E(const std::string& key) {
    ExpendTimerData* section = _timers->Find(key);
    if (!section) return;
    section->Stopwatch.Stop();
    section->ElapsedMilliseconds += section->Stopwatch.elapsedMilliseconds();
    section->ElapsedTicks += section->Stopwatch.elapsedTicks();
}

void ExpendTimer::OnLateFrame() {
    _timers->Clear();
}

}  // namespace QelEngine
