#pragma once

#include <string_view>
#include <vector>

#include "platform/scene/Scene.h"

namespace Platform {

/// All loaded scenes and their components. Main thread only.
class World {
public:
    static World& Current();

    World();

    /// First the scene of the objects that are kept across scene loads, then the loaded ones, oldest first.
    const std::vector<Ref<Scene>>& scenes() const { return m_scenes; }

    /// Every running T, oldest first.
    template <class T>
    std::vector<Ref<T>> FindAll() const {
        std::vector<Ref<T>> found;
        for (const Ref<Component>& component : m_components) {
            if (Ref<T> match = component->running() ? component.As<T>() : nullptr) found.push_back(std::move(match));
        }
        return found;
    }

    /// The oldest T on an active object, or null.
    template <class T>
    Ref<T> Find() const {
        for (const Ref<Component>& component : m_components) {
            if (Ref<T> match = component.As<T>(); match && match->sceneObject()->activeInHierarchy()) return match;
        }
        return nullptr;
    }

private:
    friend class Component;
    friend class Engine;
    friend class Scene;
    friend class SceneObject;

    void StartNewComponents();
    /// Calls the callback of each running component that has had its first frame; the name is for error lines.
    void Step(void (Component::*callback)(), std::string_view name);
    /// Calls each running component, in the callback of that name.
    void Tell(std::string_view callback, const Delegate<void(Component&)>& call);
    void ForgetDestroyed();
    void DestroyEverything();

    Ref<Scene> m_kept;
    std::vector<Ref<Scene>> m_scenes;
    std::vector<Ref<Component>> m_components;  // Those that have had their OnCreate.
};

}  // namespace Platform
