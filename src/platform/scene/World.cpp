#include "platform/scene/World.h"

#include "platform/base/RunLocal.h"

// The loops go by index: a callback may create components, and they are appended.
namespace Platform {

World& World::Current() {
    static RunLocal<World> world;
    return *world;
}

World::World() : m_kept(Make<Scene>()), m_scenes{m_kept} {
    m_kept->name("KeptAcrossScenes");
}

void World::StartNewComponents() {
    Tell("OnFirstFrame", [](Component& component) {
        if (!std::exchange(component.m_started, true)) component.OnFirstFrame();
    });
}

void World::Step(void (Component::*callback)(), std::string_view name) {
    for (std::size_t i = 0; i < m_components.size(); ++i) {
        Component& component = *m_components[i];
        if (component.m_running && component.m_started) CallGuarded(component, name, [&] { (component.*callback)(); });
    }
}

void World::Tell(std::string_view callback, const Delegate<void(Component&)>& call) {
    for (std::size_t i = 0; i < m_components.size(); ++i) {
        Component& component = *m_components[i];
        if (component.m_running) CallGuarded(component, callback, [&] { call(component); });
    }
}

void World::ForgetDestroyed() {
    // Freed only when the list is whole again, as a destructor may look at it.
    std::vector<Ref<Component>> destroyed;
    std::erase_if(m_components, [&](const Ref<Component>& component) {
        if (!component) destroyed.push_back(component);
        return !component;
    });
}

void World::DestroyEverything() {
    // The kept objects go last, because the others lean on them. An OnDestroy may bring new ones of either kind.
    while (m_scenes.size() > 1 || !m_kept->roots().empty()) {
        if (m_scenes.size() > 1) {
            DestroyNow(m_scenes.back());
        } else {
            DestroyNow(m_kept->roots().back());
        }
    }
    ForgetDestroyed();
}

}  // namespace Platform
