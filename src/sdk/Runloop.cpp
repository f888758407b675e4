#include "sdk/Runloop.h"

#include <mutex>

#include "platform/Engine.h"
#include "platform/base/Console.h"
#include "platform/base/RunLocal.h"
#include "platform/scene/SceneObject.h"

using namespace Platform;

namespace {

RunLocal<Ref<Runloop>> s_instance;
RunLocal<bool> s_isDestroy;

/// All that other threads see. It belongs to no run and needs no destructor, so the library may call back at any time.
struct Door {
    /// Also guards the queue and the pools. Recursive, since an observer's Reset may add work.
    std::recursive_mutex lock;
    /// The run loop that takes work, if any.
    Runloop* open = nullptr;
} s_door;
static_assert(std::is_trivially_destructible_v<Door>);

/// Keeps the open run loop from being closed for as long as the answer is held.
std::unique_lock<std::recursive_mutex> HoldDoor() {
    if (Engine::RunsOnThisThread() && !*s_isDestroy) Runloop::Instance();
    return std::unique_lock(s_door.lock);
}

Runloop::Observer TakeOldest(std::queue<Runloop::Observer>& queue) {
    if (queue.empty()) return nullptr;
    Runloop::Observer oldest = std::move(queue.front());
    queue.pop();
    return oldest;
}

}  // namespace

Runloop::~Runloop() {
    // One that is made while the run ends gets no OnDestroy.
    Close();
}

Ref<Runloop> Runloop::Instance() {
    if (!*s_instance) {
        const Ref<SceneObject> object = SceneObject::Create("Runloop");
        object->AddComponent<Runloop>();
        object->KeepAcrossScenes();
    }
    return *s_instance;
}

void Runloop::Add(Observer observer) {
    if (const auto held = HoldDoor(); s_door.open) {
        s_door.open->AddObserver(std::move(observer));
        return;
    }
    Console::Info("Runloop Is Destroy");
}

Runloop::Observer Runloop::Reuse(std::type_index type, Observer (*make)()) {
    auto held = HoldDoor();
    if (!s_door.open) return nullptr;
    Observer observer = s_door.open->CreateObserverFromRecycle(type);
    held.unlock();

    if (!observer) observer = make();
    observer->recycle = true;
    return observer;
}

void Runloop::AddObserver(Observer observer) {
    const std::lock_guard held(s_door.lock);
    if (observer) m_queue.push(std::move(observer));
}

Runloop::Observer Runloop::Pop() {
    const std::lock_guard held(s_door.lock);
    return TakeOldest(m_queue);
}

Runloop::Observer Runloop::CreateObserverFromRecycle(std::type_index type) {
    const std::lock_guard held(s_door.lock);
    const auto pool = m_recycleDict.find(type);
    return pool == m_recycleDict.end() ? nullptr : TakeOldest(pool->second);
}

void Runloop::RecycleObserver(Observer observer) {
    if (!observer) return;
    RunloopObserver& spent = *observer;
    const std::lock_guard held(s_door.lock);
    auto& pool = m_recycleDict[typeid(spent)];
    if (pool.size() >= MaxRecycle) return;
    spent.Reset();
    pool.push(std::move(observer));
}

void Runloop::OnCreate() {
    s_instance = this;
    const std::lock_guard held(s_door.lock);
    if (!*s_isDestroy) s_door.open = this;
}

void Runloop::OnFrame() {
    while (Observer observer = Pop()) {
        observer->Operate();
        if (observer->recycle) RecycleObserver(std::move(observer));
    }
}

void Runloop::OnDestroy() {
    s_isDestroy = true;
    Close();
}

void Runloop::Close() {
    const std::lock_guard held(s_door.lock);
    if (s_door.open == this) s_door.open = nullptr;
}
