#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Delegate.h"
#include "platform/base/MainThread.h"
#include "platform/scene/Component.h"
#include "platform/scene/Transform.h"

namespace Platform {

class Scene;

/// A named node of a scene, with a transform and components. Its scene or its parent holds it until it is destroyed,
/// which destroys its components and its children too.
///
/// An object outside every scene is dormant: its components get no callbacks. Templates are dormant for good. Other
/// objects are put together dormant, so that every field is set when the first OnCreate runs.
///
/// Main thread only: called from another thread, making an object or adding a component answers null and does
/// nothing but write an error line.
class SceneObject final : public Object {
public:
    /// Fills a dormant object with components and children.
    using Recipe = Delegate<void(SceneObject&)>;

    /// A new object below the parent, or else at the root of the active scene.
    static Ref<SceneObject> Create(std::string name, const Ref<Transform>& parent = nullptr);
    static Ref<SceneObject> CreateDormant(std::string name);
    /// A dormant object made by the recipe, which it keeps for Instantiate.
    static Ref<SceneObject> CreateTemplate(std::string name, Recipe recipe);

    /// The first active object of that name in the loaded scenes.
    static Ref<SceneObject> Find(std::string_view name);

    explicit SceneObject(std::string name);
    ~SceneObject() override;

    bool isTemplate() const { return static_cast<bool>(m_recipe); }
    /// A new object made as this template was, placed as Create places one. Throws on any other object.
    Ref<SceneObject> Instantiate(const Ref<Transform>& parent = nullptr) const;

    const Ref<Transform>& transform() const { return m_transform; }
    /// Null while dormant.
    Ref<Scene> scene() const;

    /// Moves the object's root, with all below it, to where scene loads do not destroy it.
    void KeepAcrossScenes();

    bool active() const { return m_active; }
    void active(bool active);
    /// Active, below active objects only, in a loaded scene.
    bool activeInHierarchy() const;

    /// For hit tests and cameras that look at some objects only.
    std::string layer = "Default";

    template <std::derived_from<Component> T, class... Args>
    Ref<T> AddComponent(Args&&... args) {
        if (!CalledOnMainThread("SceneObject::AddComponent")) return nullptr;
        Ref<T> component = Make<T>(std::forward<Args>(args)...);
        Attach(component);
        return component;
    }

    /// Adds a component that belongs to no object yet.
    void Attach(const Ref<Component>& component);

    const std::vector<Ref<Component>>& components() const { return m_components; }

    /// The first component that is a T, or null.
    template <class T>
    Ref<T> GetComponent() const {
        for (const Ref<Component>& component : m_components) {
            if (Ref<T> found = component.As<T>()) return found;
        }
        return nullptr;
    }

    template <class T>
    Ref<T> GetOrAddComponent() {
        Ref<T> found = GetComponent<T>();
        return found ? found : AddComponent<T>();
    }

    /// Every T on this object and below it, parents first. Inactive objects are left out with all below them.
    template <class T>
    std::vector<Ref<T>> GetComponentsInChildren() const {
        std::vector<Ref<T>> found;
        ForEachActive([&](const SceneObject& object) {
            for (const Ref<Component>& component : object.m_components) {
                if (Ref<T> match = component.As<T>()) found.push_back(std::move(match));
            }
        });
        return found;
    }

    /// Visits this object and those below it, as GetComponentsInChildren does. The visitor changes no hierarchy.
    template <class Visitor>
    void ForEachActive(const Visitor& visit) const {
        if (!m_active) return;
        visit(*this);
        for (const Ref<SceneObject>& child : m_transform->children()) child->ForEachActive(visit);
    }

private:
    friend class Component;
    friend class Scene;
    friend class Transform;

    void Teardown() override;

    /// Hangs the object below the parent, or else among the roots of the scene, or else nowhere. Makes no callback.
    void MoveTo(Transform* parent, Scene* scene);
    void Place(const Ref<Transform>& parent);
    void RefreshComponents();
    const SceneObject& root() const;

    Ref<Transform> m_transform;
    std::vector<Ref<Component>> m_components;
    Scene* m_scene = nullptr;  // Set on roots only.
    Recipe m_recipe;
    bool m_active = true;
};

}  // namespace Platform
