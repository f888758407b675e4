#pragma once

#include "platform/base/RunLocal.h"
#include "platform/base/Text.h"
#include "platform/scene/World.h"

namespace Mosk::Framework::Detail {
/// Hangs the object below the active object "Boot", which is made and kept across scene loads when there is none.
void PlaceUnderBoot(Platform::SceneObject& object);
}  // namespace Mosk::Framework::Detail

/// Base of a component with one instance that survives scene loads. A second component of the class is initialized
/// and kept as well, but does not become the instance.
template <class T>
class BootSingleton : public Platform::Component {
public:
    /// The instance; without one, the first active T of the loaded scenes, or else a new one below "Boot".
    static Ref<T> Instance() {
        if (!*s_mInstance) s_mInstance = Platform::World::Current().Find<T>().get();
        if (!*s_mInstance) Create();
        return s_mInstance->get();
    }

    /// Does nothing: `T::Instance()->Startup()` says that the instance shall exist from here on.
    void Startup() {}

    /// Runs OnDeinit now, and destroys the whole object at the end of the frame.
    void DestroySelf() {
        OnDeinit();
        Platform::Destroy(sceneObject());
    }

protected:
    BootSingleton() = default;

    virtual void OnInit() {}
    /// Only from DestroySelf.
    virtual void OnDeinit() {}

private:
    static void Create() {
        const auto object = Platform::SceneObject::Create(Platform::TypeName(typeid(T)));
        s_mInstance = object->template AddComponent<T>().get();
        if (object) Mosk::Framework::Detail::PlaceUnderBoot(*object);
    }

    void OnCreate() final {
        if (!*s_mInstance) s_mInstance = static_cast<T*>(this);
        sceneObject()->KeepAcrossScenes();
        OnInit();
    }

    static inline RunLocal<Platform::Weak<T>> s_mInstance;
};
