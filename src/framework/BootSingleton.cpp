/*
 * Gathers objects under one shared root, looked up by name on each call, so no stored pointer can
 * go stale.
 */
#include "framework/BootSingleton.h"

using namespace Platform;

void Mosk::Framework::Detail::PlaceUnderBoot(SceneObject& object) {
    constexpr const char* kBootName = "Boot";
    Ref<SceneObject> boot = SceneObject::Find(kBootName);
    if (!boot) {
        boot = SceneObject::Create(kBootName);
        boot->KeepAcrossScenes();
    }
    object.transform()->SetParent(boot->transform());
}
