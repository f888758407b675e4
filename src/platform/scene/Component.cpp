/*
 * Turns changes of a component's enabled flag and of its object's activity into callbacks. Refresh
 * compares the wanted state with the recorded one, so it may be called at any time and does
 * nothing when both agree. Teardown undoes the link to the object.
 */
#include "platform/scene/Component.h"

#include <typeinfo>

#include <fmt/core.h>

#include "platform/base/Console.h"
#include "platform/base/Text.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"

namespace Platform {

Ref<SceneObject> Component::sceneObject() const {
    return m_object;
}

Ref<Transform> Component::transform() const {
    return m_object ? m_object->transform() : nullptr;
}

void Component::enabled(bool enabled) {
    m_enabled = enabled;
    Refresh();
}

void Component::Refresh() {
    const Ref<Component> held = this;
    const auto objectIsActive = [this] { return m_object && m_object->activeInHierarchy(); };
    if (!m_created && objectIsActive()) {
        // Set before the callback, so that a Refresh from within OnCreate does not create the
        // component twice.
        m_created = true;
        World::Current().m_components.push_back(held);
        CallGuarded(*this, "OnCreate", [this] { OnCreate(); });
    }
    // Worked out after OnCreate, which may have disabled the component or its object.
    const bool wasRunning = std::exchange(m_running, m_enabled && objectIsActive());
    if (m_running && !wasRunning) CallGuarded(*this, "OnEnable", [this] { OnEnable(); });
}

void Component::Teardown() {
    // Runs while m_object is still set, so OnDestroy can reach its object.
    if (m_created) CallGuarded(*this, "OnDestroy", [this] { OnDestroy(); });
    m_running = false;
    if (SceneObject* object = std::exchange(m_object, nullptr)) std::erase(object->m_components, Ref<Component>(this));
}

void ReportCallbackFailure(const Component& component, std::string_view callback, const std::exception_ptr& exception) {
    const Ref<SceneObject> object = component.sceneObject();
    const std::string where = object ? fmt::format("\"{}\"", object->name()) : "no object";
    Console::Error(
        fmt::format("{} on {}: {}: {}", TypeName(typeid(component)), where, callback, Console::Describe(exception)));
}

}  // namespace Platform
