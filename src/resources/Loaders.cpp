/*
 * Adds to the common loader what object templates, sub-assets and scenes do differently. Instances
 * are made from the handle once its load has ended, and GetGameObject builds on InstantiateAsync.
 */
#include "resources/Loaders.h"

#include <stdexcept>

namespace QelEngine::Manager::Model {

using namespace Platform;
using QelInterface::SubAssets;

Task<Ref<SceneObject>> GameObjectLoader::InstantiateAsync(Ref<Transform> parent) {
    // Keeps the loader alive while the coroutine is suspended, even if the caller drops it.
    const auto self = shared_from_this();
    co_await WaitForHandle();
    if (!Handle()) co_return nullptr;
    co_return co_await Handle()->Instantiate(std::move(parent));
}

Task<Ref<SceneObject>> GameObjectLoader::GetGameObject() {
    // Storing the task before it has finished lets callers that overlap share one instance.
    if (!m_getGoTask) m_getGoTask = InstantiateAsync(nullptr);
    return m_getGoTask;
}

Task<SubAssets> SubAssetLoader::GetAsset(bool release) {
    const auto self = shared_from_this();
    SubAssets assets = co_await BaseLoader::GetAsset(release);
    // Harmless when the base call has released already, as a second Release does nothing.
    if (!Handle() || !Handle()->succeeded()) Release();
    co_return assets;
}

SubAssets SubAssetLoader::GetAssetForce() {
    throw std::logic_error("SubAssetLoader cannot get asset force");
}

Ref<Scene> SceneLoader::GetAssetForce() {
    throw std::logic_error("SceneLoader cannot get asset force");
}

}  // namespace QelEngine::Manager::Model
