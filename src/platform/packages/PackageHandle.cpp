#include "platform/packages/PackageHandle.h"

#include <algorithm>

#include <fmt/core.h>

#include "platform/base/Console.h"
#include "platform/packages/TimeBudget.h"

namespace Platform {

bool SharedBundle::inUse() const {
    return handles > 0 || !opening.done() || std::ranges::any_of(scenes, &Weak<Scene>::get);
}

PackageHandle::PackageHandle(std::string address, std::shared_ptr<SharedBundle> bundle, Extract extract)
    : m_bundle(std::move(bundle)) {
    name(std::move(address));
    ++m_bundle->handles;
    Follow(Load(std::move(extract)));
}

Task<Result<>> PackageHandle::Load(Extract extract) {
    const std::shared_ptr<SharedBundle> shared = m_bundle;
    const Result<Ref<Bundle>> bundle = co_await shared->opening;
    if (!bundle) co_await NextFrame();
    const Result<Objects> loaded =
        bundle ? co_await (*bundle)->LoadObjectsAsync(name(), TimeBudget::Turn) : bundle.failure();
    if (!m_bundle) co_return Failure{"the handle was released"};

    Result<Objects> objects = loaded ? extract(*loaded) : loaded.failure();
    if (!objects) {
        Console::Warning(fmt::format("{} cannot be loaded: {}", name(), objects.error()));
        co_return objects.failure();
    }
    if (const Ref<Scene> scene = FirstOf<Scene>(*objects)) shared->scenes.emplace_back(scene.get());
    // Opening a scene runs its components, and one of them may have released this handle.
    if (m_bundle) m_objects = *std::move(objects);
    co_return {};
}

Task<Ref<SceneObject>> PackageHandle::Instantiate(Ref<Transform> parent) {
    co_await task();
    co_await TimeBudget::Turn();
    const Ref<SceneObject> original = object().As<SceneObject>();
    if (!original) co_return nullptr;
    const Ref<SceneObject> instance = original->Instantiate(parent.get());
    if (instance) instance->active(true);
    co_return instance;
}

void PackageHandle::Release() {
    if (const auto shared = std::exchange(m_bundle, nullptr)) --shared->handles;
    m_objects.clear();
}

}  // namespace Platform
