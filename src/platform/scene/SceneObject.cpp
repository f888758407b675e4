/*
 * Builds, moves and destroys the object tree. An object starts dormant, may be filled by a recipe,
 * and enters a scene through Place, which first links it with MoveTo and then lets
 * RefreshComponents make the callbacks that are due. A parent's list of children or a scene's list
 * of roots holds the owning references, while the pointers back up are plain ones. These must
 * therefore be cleared whenever an object goes away, which both Teardown and the destructor do.
 */
#include "platform/scene/SceneObject.h"

#include <stdexcept>

#include "platform/base/MainThread.h"
#include "platform/scene/Scene.h"
#include "platform/scene/World.h"

namespace Platform {

Ref<SceneObject> SceneObject::Create(std::string name, const Ref<Transform>& parent) {
    if (!CalledOnMainThread("SceneObject::Create")) return nullptr;
    Ref<SceneObject> object = CreateDormant(std::move(name));
    object->Place(parent);
    return object;
}

Ref<SceneObject> SceneObject::CreateDormant(std::string name) {
    if (!CalledOnMainThread("SceneObject::CreateDormant")) return nullptr;
    return Make<SceneObject>(std::move(name));
}

Ref<SceneObject> SceneObject::CreateTemplate(std::string name, Recipe recipe) {
    if (!CalledOnMainThread("SceneObject::CreateTemplate")) return nullptr;
    Ref<SceneObject> object = CreateDormant(std::move(name));
    // Run once here to fill the template itself, and again in Instantiate for each new object, so
    // whatever the recipe captures is shared by all of them.
    recipe(*object);
    object->m_recipe = std::move(recipe);
    return object;
}

Ref<SceneObject> SceneObject::Find(std::string_view name) {
    const SceneObject* found = nullptr;
    for (const Ref<Scene>& scene : World::Current().scenes()) {
        for (const Ref<SceneObject>& root : scene->roots()) {
            root->ForEachActive([&](const SceneObject& object) {
                // The visit cannot be stopped early, so the check for an earlier find is what
                // keeps the first match.
                if (!found && object.name() == name) found = &object;
            });
        }
    }
    return const_cast<SceneObject*>(found);
}

SceneObject::SceneObject(std::string name) : m_transform(Make<Transform>()) {
    this->name(std::move(name));
    m_transform->m_object = this;
}

SceneObject::~SceneObject() {
    // A dormant object may be dropped without being destroyed; what outlives it must not point back to it.
    for (const Ref<Component>& component : m_components) component->m_object = nullptr;
    for (const Ref<SceneObject>& child : std::exchange(m_transform->m_children, {}))
        child->m_transform->m_parent = nullptr;
    m_transform->m_object = nullptr;
    DestroyNow(m_transform);
}

Ref<SceneObject> SceneObject::Instantiate(const Ref<Transform>& parent) const {
    if (!CalledOnMainThread("SceneObject::Instantiate")) return nullptr;
    if (!isTemplate()) throw std::logic_error("\"" + name() + "\" is not a template and cannot be instantiated");
    Ref<SceneObject> instance = CreateDormant(name());
    m_recipe(*instance);
    // Placed after the recipe has run, so that components see a complete object in their first
    // OnCreate.
    instance->Place(parent);
    return instance;
}

Ref<Scene> SceneObject::scene() const {
    return root().m_scene;
}

void SceneObject::KeepAcrossScenes() {
    const Ref<SceneObject> top = const_cast<SceneObject*>(&root());
    // A dormant root has no scene and is left as it is; moving it would put it into a scene
    // without its callbacks.
    if (top->m_scene) top->MoveTo(nullptr, World::Current().m_kept.get());
}

void SceneObject::active(bool active) {
    if (std::exchange(m_active, active) != active) RefreshComponents();
}

bool SceneObject::activeInHierarchy() const {
    const Transform* parent = m_transform->m_parent;
    // A child has no m_scene of its own, so the question climbs to the root, where a null scene
    // means dormant. One inactive ancestor is enough to make the answer false.
    return m_active && (parent ? parent->m_object->activeInHierarchy() : m_scene != nullptr);
}

void SceneObject::Attach(const Ref<Component>& component) {
    if (!CalledOnMainThread("SceneObject::Attach")) return;
    if (destroyed()) throw std::logic_error("\"" + name() + "\" is destroyed and takes no component");
    if (component->m_object) throw std::logic_error("the component already belongs to an object");
    component->m_object = this;
    m_components.push_back(component);
    // Does nothing on a dormant object; the callbacks then wait until Place refreshes it.
    component->Refresh();
}

void SceneObject::Teardown() {
    // From copies, since an OnDestroy may change both lists.
    for (const Ref<Component>& component : std::vector(m_components)) DestroyNow(component);
    for (const Ref<SceneObject>& child : std::vector(m_transform->m_children)) DestroyNow(child);
    // Comes after the callbacks above, so that each OnDestroy still finds the object in its scene.
    MoveTo(nullptr, nullptr);

    // Left now is what those callbacks added, and what is itself in the middle of its destruction.
    for (const Ref<Component>& component : std::exchange(m_components, {})) {
        DestroyNow(component);
        component->m_object = nullptr;
    }
    for (const Ref<SceneObject>& child : std::exchange(m_transform->m_children, {})) {
        child->m_transform->m_parent = nullptr;
        DestroyNow(child);
    }
    m_transform->m_object = nullptr;
    DestroyNow(m_transform);
    // Lets go of whatever the recipe captured; from here on isTemplate answers false.
    m_recipe = nullptr;
}

void SceneObject::MoveTo(Transform* parent, Scene* scene) {
    // The list that the object is erased from may hold the last other reference to it.
    const Ref<SceneObject> held = this;
    if (Transform* old = std::exchange(m_transform->m_parent, parent)) std::erase(old->m_children, held);
    // A parent overrules the scene, which keeps m_scene null on everything but roots.
    if (Scene* old = std::exchange(m_scene, parent ? nullptr : scene)) std::erase(old->m_roots, held);
    if (parent) parent->m_children.push_back(held);
    if (m_scene) m_scene->m_roots.push_back(held);
}

void SceneObject::Place(const Ref<Transform>& parent) {
    // Scene::Active opens an empty scene when none is loaded, so an object without a parent still
    // lands in one.
    MoveTo(parent.get(), parent ? nullptr : Scene::Active().get());
    RefreshComponents();
}

void SceneObject::RefreshComponents() {
    const Ref<SceneObject> held = this;
    // Copies, since callbacks may add or remove entries. A component destroyed meanwhile has no
    // object any more, so its Refresh makes no callback. Own components come before the children,
    // so parents are created first.
    for (const Ref<Component>& component : std::vector(m_components)) component->Refresh();
    for (const Ref<SceneObject>& child : std::vector(m_transform->m_children)) child->RefreshComponents();
}

const SceneObject& SceneObject::root() const {
    const Transform* parent = m_transform->m_parent;
    return parent ? parent->m_object->root() : *this;
}

}  // namespace Platform
