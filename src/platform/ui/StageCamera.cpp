/*
 * Hands out one shared camera through a weak reference, which does not keep it alive; once the
 * camera is gone, the next call builds and remembers another.
 */
#include "platform/ui/StageCamera.h"

#include "platform/base/RunLocal.h"
#include "platform/scene/SceneObject.h"

namespace Platform::StageCamera {

Ref<Camera> Get() {
    static RunLocal<Weak<Camera>> stage;
    if (*stage) return stage->get();

    const Ref<SceneObject> object = SceneObject::Create("UI Stage");
    object->KeepAcrossScenes();
    Ref<Camera> camera = object->AddComponent<Camera>();
    camera->depth = 100;
    camera->clear = false;
    camera->layers = {"UI"};
    stage = camera.get();
    return camera;
}

}  // namespace Platform::StageCamera
