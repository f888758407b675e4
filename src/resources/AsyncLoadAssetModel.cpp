/*
 * Starts package requests and wraps each in the loader that fits what was asked for. The request
 * is issued while the loader is being made, so the load does not depend on anyone waiting for it.
 * All requests reach the package through BoundPackage.
 */
#include "resources/AsyncLoadAssetModel.h"

#include <stdexcept>

#include "platform/graphics/Sprite.h"

namespace QelEngine::Manager::Model {

using namespace Platform;
using namespace QelInterface;

LoaderPtr<SubAssets> AsyncLoadAssetModel::CreateLoader(const std::string& path) const {
    return std::make_shared<SubAssetLoader>(path, BoundPackage().LoadSubAssets<Sprite>(path));
}

LoaderPtr<Scene> AsyncLoadAssetModel::CreateLoader(const std::string& path, SceneMode sceneMode) const {
    return std::make_shared<SceneLoader>(path, BoundPackage().LoadScene(path, sceneMode));
}

std::shared_ptr<IQelGameObjectLoader> AsyncLoadAssetModel::CreateGameObjectLoader(const std::string& path) const {
    return std::make_shared<GameObjectLoader>(path, BoundPackage().LoadAsset<SceneObject>(path));
}

Task<> AsyncLoadAssetModel::UnloadUnusedAssets() const {
    constexpr int kPasses = 10;
    co_await BoundPackage().UnloadUnusedAssets(kPasses);
}

Platform::Package& AsyncLoadAssetModel::BoundPackage() const {
    // Null before Init, after Dispose, and also after an Init that found no package of that name.
    if (!Package()) throw std::logic_error("the asset package cannot be used before ResMgr is initialized");
    return *Package();
}

}  // namespace QelEngine::Manager::Model
