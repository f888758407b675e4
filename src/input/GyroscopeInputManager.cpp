/*
 * Turns the gyroscope's attitude into angles and hands them to subscribers. OnFirstFrame switches
 * the sensor on, and OnFrame reads it and calls the handlers when the angles differ from the last
 * ones. Adding or removing a handler replaces the whole list by a changed copy, so a list being
 * published never changes.
 */
#include "input/GyroscopeInputManager.h"

#include <algorithm>
#include <cmath>

#include "platform/assets/Fields.h"
#include "platform/base/RunLocal.h"
#include "platform/device/Gyroscope.h"
#include "platform/scene/SceneObject.h"

using namespace Platform;

Ref<GyroscopeInputManager> GyroscopeInputManager::Instance() {
    if (!*sInstance) {
        const auto object = SceneObject::Create("GyroscopeInputManager");
        *sInstance = object->AddComponent<GyroscopeInputManager>().get();
        object->KeepAcrossScenes();
    }
    return sInstance->get();
}

template <class Change>
void GyroscopeInputManager::Handlers::Swap(const Change& change) {
    std::shared_ptr<const List> old = std::atomic_load(&m_list);
    std::shared_ptr<const List> next;
    // A failed exchange loads the current list into old, so the change runs again on fresh
    // contents. An emptied list is stored as null, which is what empty() tests.
    do {
        List list = old ? *old : List();
        change(list);
        next = list.empty() ? nullptr : std::make_shared<const List>(std::move(list));
    } while (!std::atomic_compare_exchange_weak(&m_list, &old, next));
}

void GyroscopeInputManager::Handlers::Add(Handler handler) {
    if (!handler) return;
    // Copied, not moved, because Swap may run this more than once.
    Swap([&](List& list) { list.push_back(handler); });
}

void GyroscopeInputManager::Handlers::Remove(const Handler& handler) {
    Swap([&](List& list) {
        if (const auto last = std::ranges::find(list.rbegin(), list.rend(), handler); last != list.rend()) {
            // In [A, B, A] the search for A stops at index 2; base() of the next reverse position
            // points at that same entry, and [A, B] remains.
            list.erase(std::next(last).base());
        }
    });
}

void GyroscopeInputManager::OnCreate() {
    if (GyroscopeInputManager* other = sInstance->get(); other && other != this) Destroy(Ref(other));
    *sInstance = this;
}

void GyroscopeInputManager::OnFirstFrame() {
    mSupportsGyroscope = Gyroscope::supported();
    mGyro = &Gyroscope::Current();
    mGyro->enabled = true;
}

void GyroscopeInputManager::OnFrame() {
    // False until OnFirstFrame has run, which also keeps mGyro from being used while it is null.
    if (!mSupportsGyroscope) return;
    const Vector3 euler = ToEuler(mGyro->attitude());
    // fmod keeps the dividend's sign, so x and y land in (-360, 0].
    const Vector3 next(std::fmod(-euler.x, 360.0f), std::fmod(-euler.y, 360.0f), std::fmod(euler.z, 360.0f));
    if (next == mAngle) return;
    mAngle = next;
    // The loop runs over a snapshot: a handler removed meanwhile may still get these angles, and
    // one added waits for the next change.
    if (const auto handlers = std::atomic_load(&OnGyroscopeChg.m_list)) {
        for (const Handler& handler : *handlers) handler(*this, next.x, next.y, next.z);
    }
}

void MinMaxValue::Read(Fields& fields) {
    fields.Read("min", min);
    fields.Read("value", value);
    fields.Read("max", max);
}

void RotateByGyroscope::Read(Fields& fields) {
    fields.Read("x", x);
    fields.Read("y", y);
    fields.Read("z", z);
}

void RotateByGyroscope::OnFirstFrame() {
    GyroscopeInputManager::Instance()->OnGyroscopeChg.Add({this, &RotateByGyroscope::OnGyroscopeChg});
}

void RotateByGyroscope::OnGyroscopeChg(GyroscopeInputManager& /*sender*/, float /*x*/, float /*y*/, float /*z*/) {}
