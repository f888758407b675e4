#include "platform/scene/Scene.h"

#include "platform/base/MainThread.h"
#include "platform/scene/World.h"

namespace Platform {

Ref<Scene> Scene::Open(std::string name, SceneMode mode, const std::vector<Ref<SceneObject>>& roots) {
    if (!CalledOnMainThread("Scene::Open")) return nullptr;
    World& world = World::Current();
    const std::vector<Ref<Scene>> older = world.m_scenes;
    Ref<Scene> scene = Make<Scene>();
    scene->name(std::move(name));
    world.m_scenes.push_back(scene);

    if (mode == SceneMode::Single) {
        for (const Ref<Scene>& old : older) {
            if (old != world.m_kept) DestroyNow(old);
        }
    }
    for (const Ref<SceneObject>& root : roots) root->MoveTo(nullptr, scene.get());
    for (const Ref<SceneObject>& root : roots) root->RefreshComponents();
    return scene;
}

Ref<Scene> Scene::Active() {
    const World& world = World::Current();
    for (const Ref<Scene>& scene : world.m_scenes) {
        if (scene != world.m_kept) return scene;
    }
    return Open("Untitled", SceneMode::Additive);
}

void Scene::Teardown() {
    // First out of the list, so that an object which an OnDestroy creates does not land in this scene.
    const Ref<Scene> held = this;
    std::erase(World::Current().m_scenes, held);
    while (!m_roots.empty()) {
        const Ref<SceneObject> root = m_roots.front();
        DestroyNow(root);
        // Still here when its own destruction is what unloads the scene.
        root->MoveTo(nullptr, nullptr);
    }
}

}  // namespace Platform
