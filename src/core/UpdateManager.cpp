/*
 * Static calls find or create one shared component and store work in its three callback lists and
 * its list of pending destructions. The frame events pass two of the lists, while a single
 * routine, started on demand, passes the third and destroys what has come due. Outside play the
 * late frame does that routine's work. A periodic pass that finds all four lists empty retires the
 * component.
 */
#include "core/UpdateManager.h"

#include <algorithm>
#include <cmath>

#include "platform/async/Time.h"
#include "platform/async/Waits.h"
#include "platform/base/Console.h"
#include "platform/base/MainThread.h"
#include "platform/device/Device.h"
#include "platform/scene/World.h"

using namespace Platform;

namespace {

constexpr double kShortestPeriod = 0.001;

bool IsPlaying() {
    return Device::Current().playing;
}

}  // namespace

RunLocal<Weak<UpdateManager>> UpdateManager::mInst;

void UpdateManager::AddUpdate(const Ref<Component>& mb, int updateOrder, OnUpdate func) {
    if (!CalledOnMainThread("UpdateManager::AddUpdate")) return;
    EnsureInstance().mOnUpdate.Add(mb, updateOrder, std::move(func));
}

void UpdateManager::DelUpdate(const OnUpdate& func) {
    if (!CalledOnMainThread("UpdateManager::DelUpdate")) return;
    if (*mInst) (*mInst)->mOnUpdate.Del(func);
}

void UpdateManager::AddLateUpdate(const Ref<Component>& mb, int updateOrder, OnUpdate func) {
    if (!CalledOnMainThread("UpdateManager::AddLateUpdate")) return;
    EnsureInstance().mOnLate.Add(mb, updateOrder, std::move(func));
}

void UpdateManager::DelLateUpdate(const OnUpdate& func) {
    if (!CalledOnMainThread("UpdateManager::DelLateUpdate")) return;
    if (*mInst) (*mInst)->mOnLate.Del(func);
}

void UpdateManager::AddCoroutine(const Ref<Component>& mb, int updateOrder, OnUpdate func) {
    if (!CalledOnMainThread("UpdateManager::AddCoroutine")) return;
    UpdateManager& self = EnsureInstance();
    self.mOnCoro.Add(mb, updateOrder, std::move(func));
    self.RunPeriodically();
}

void UpdateManager::DelCoroutine(const OnUpdate& func) {
    if (!CalledOnMainThread("UpdateManager::DelCoroutine")) return;
    if (*mInst) (*mInst)->mOnCoro.Del(func);
}

void UpdateManager::AddDestroy(const Ref<Object>& obj, float delay) {
    if (!CalledOnMainThread("UpdateManager::AddDestroy")) return;
    if (!obj || !IsPlaying()) return DestroyNow(obj);
    if (std::isnan(delay)) {
        // Real time never reaches NaN seconds; the object would outlive the run.
        Console::Warning("UpdateManager::AddDestroy was given NaN seconds; \"" + obj->name() +
                         "\" is destroyed at the end of the frame");
        delay = 0;
    }
    if (delay <= 0) return Destroy(obj);
    UpdateManager& self = EnsureInstance();
    self.mDest.Add({obj, Time::realTime() + delay});
    self.RunPeriodically();
}

void UpdateManager::Tool_Destroy(const Ref<Object>& obj) {
    if (!CalledOnMainThread("UpdateManager::Tool_Destroy")) return;
    if (!IsPlaying()) return DestroyNow(obj);
    if (const Ref<SceneObject> object = obj.As<SceneObject>()) object->transform()->SetParent(nullptr);
    Destroy(obj);
}

// The weak pointer reads null after Retire or once the component is destroyed. A component already
// in the world is then adopted before another is made.
UpdateManager& UpdateManager::EnsureInstance() {
    if (!*mInst) mInst = World::Current().Find<UpdateManager>().get();
    if (!*mInst) {
        const Ref<SceneObject> object = SceneObject::Create("_UpdateManager");
        if (IsPlaying()) object->KeepAcrossScenes();
        object->hideFlags = kRuntimeOnlyFlags;
        mInst = object->AddComponent<UpdateManager>().get();
    }
    return *mInst->get();
}

void UpdateManager::OnFirstFrame() {
    if (!IsPlaying()) return;
    mTime = Time::realTime();
    if (!mOnCoro.empty()) RunPeriodically();
}

void UpdateManager::OnFrame() {
    // A component that is not the current instance ends itself here instead of calling its
    // updates.
    if (mInst->get() != this) return Retire();
    mOnUpdate.Pass(Time::deltaTime());
}

void UpdateManager::OnLateFrame() {
    mOnLate.Pass(Time::deltaTime());
    if (!IsPlaying()) PeriodicPass();
}

void UpdateManager::OnQuit() {
    DestroyNow(sceneObject());
}

Task<> UpdateManager::RunPeriodically() {
    // While the loop is alive a further call returns here, so the list is not passed twice a
    // frame.
    if (std::exchange(mStartCoro, true)) co_return;
    while (IsPlaying() && PeriodicPass()) co_await NextFrame();
    mStartCoro = false;
}

bool UpdateManager::PeriodicPass() {
    const double now = Time::realTime();
    const double elapsed = now - mTime;
    // mTime stays untouched, so short frames add up: with passes 0.4 ms apart, two are skipped and
    // the third calls with 0.0012 s.
    if (elapsed < kShortestPeriod) return true;
    mTime = now;
    mOnCoro.Pass(static_cast<float>(elapsed));
    DestroyThoseDue();
    // Frame callbacks marked by Del still count until their own list's Pass erases them, so
    // retiring may come later.
    if (mOnUpdate.empty() && mOnLate.empty() && !HasPeriodicWork()) Retire();
    return HasPeriodicWork();
}

void UpdateManager::DestroyThoseDue() {
    // From the end, so that RemoveAt moves only entries already looked at.
    for (int i = mDest.size - 1; i >= 0; --i) {
        // An object added at 12.0 s with a delay of 2.5 is kept by a pass at exactly 14.5 and goes
        // in the first later one. Outside play the time is ignored.
        if (IsPlaying() && mDest[i].time >= mTime) continue;
        const Ref<Object> due = mDest[i].obj;
        mDest.RemoveAt(i);
        Tool_Destroy(due);
    }
}

void UpdateManager::Retire() {
    // A surplus component must leave the pointer to the current one alone.
    if (mInst->get() == this) mInst = nullptr;
    const Ref<SceneObject> object = sceneObject();
    if (!object) return;
    // Inactive at once, or a registration later in this frame would find the doomed object and be lost with it.
    object->active(false);
    Tool_Destroy(object);
}

void UpdateManager::Callbacks::Add(const Ref<Component>& mb, int order, OnUpdate func) {
    const auto known = std::ranges::find(m_entries, func, &UpdateEntry::func);
    // The flag tells an owner that has ended from one never given; mb is null in both cases.
    UpdateEntry entry{order, std::move(func), mb.get(), static_cast<bool>(mb)};
    // Replacing in place also revives an entry that Del marked but no Pass has erased yet. A
    // changed order moves it only at the next sort.
    if (known != m_entries.end()) {
        *known = std::move(entry);
        return;
    }
    m_entries.push_back(std::move(entry));
    // With orders 2 and -1 stored, a new 0 stays last and is called first. Adding a 1 then sorts
    // to 2, 1, 0, -1, called from the right.
    if (order != 0) std::ranges::stable_sort(m_entries, std::greater(), &UpdateEntry::index);
}

void UpdateManager::Callbacks::Del(const OnUpdate& func) {
    const auto known = std::ranges::find(m_entries, func, &UpdateEntry::func);
    if (known == m_entries.end()) return;
    // Only marks the entry as one whose owner has ended, since a callback may call this during a
    // Pass, and erasing would shift the entries under it.
    known->mb = nullptr;
    known->isComponent = true;
}

void UpdateManager::Callbacks::Pass(float delta) {
    // Walking backwards calls the lowest order first, and an erase shifts only entries already
    // visited.
    for (std::size_t i = m_entries.size(); i-- > 0;) {
        // A copy, since the callback may register others and so move the list.
        const OnUpdate func = m_entries[i].func;
        // An entry without a callback keeps its place, as a broken one does. One whose callback's object has ended
        // goes: it can neither be called nor be named by a Del any more.
        const bool none = func == OnUpdate();
        if ((m_entries[i].isComponent && !m_entries[i].mb) || (!none && !func)) {
            m_entries.erase(m_entries.begin() + i);
            continue;
        }
        if (none) continue;
        try {
            func(delta);
        } catch (...) {
            // One broken callback must not cost the others their frame.
        }
    }
}
