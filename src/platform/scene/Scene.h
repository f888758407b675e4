#pragma once

#include <string>
#include <vector>

#include "platform/scene/SceneObject.h"

namespace Platform {

/// Single replaces the loaded scenes; Additive joins them.
enum class SceneMode { Single, Additive };

/// A set of objects that are loaded together. Destroy(scene) unloads it.
class Scene final : public Object {
public:
    /// Loads a scene of dormant objects: all are in place before the first OnCreate runs. Null from another thread
    /// than the main one, with an error line.
    static Ref<Scene> Open(std::string name, SceneMode mode, const std::vector<Ref<SceneObject>>& roots = {});

    /// Where new objects go: the oldest loaded scene, or a new empty one when none is loaded.
    static Ref<Scene> Active();

    const std::vector<Ref<SceneObject>>& roots() const { return m_roots; }

private:
    friend class SceneObject;

    void Teardown() override;

    std::vector<Ref<SceneObject>> m_roots;
};

}  // namespace Platform
