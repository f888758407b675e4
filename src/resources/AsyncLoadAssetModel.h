#pragma once

#include <memory>
#include <string>

#include "core/QelConst.h"
#include "platform/assets/Resources.h"
#include "resources/LoadAssetModelBase.h"
#include "resources/Loaders.h"

namespace QelEngine::Manager {
class ResMgr;
}

namespace QelEngine::Manager::Model {

/// Carries out the loads of ResMgr. Every Create call makes a new request, and throws when no package is bound.
class AsyncLoadAssetModel final : public Base::LoadAssetModelBase {
public:
    using LoadAssetModelBase::LoadAssetModelBase;

private:
    friend class Manager::ResMgr;

    template <class T>
    QelInterface::LoaderPtr<T> CreateLoader(const std::string& path) const {
        return std::make_shared<AssetLoader<T>>(path, BoundPackage().LoadAsset<T>(path));
    }

    QelInterface::LoaderPtr<QelInterface::SubAssets> CreateLoader(const std::string& path) const;
    QelInterface::LoaderPtr<Platform::Scene> CreateLoader(const std::string& path, Platform::SceneMode sceneMode) const;
    std::shared_ptr<QelInterface::IQelGameObjectLoader> CreateGameObjectLoader(const std::string& path) const;

    /// From the built-in resources. The callback gets what stands at the path even when it is not a T.
    template <class T>
    static Task<Ref<T>> LoadAsset(std::string path, QelConst::Delegate::OnAssetLoadCompleted completed) {
        const Ref<T> asset = co_await Platform::Resources::LoadAsync<T>(path);
        if (completed) completed(asset ? Ref<Platform::Object>(asset) : co_await Platform::Resources::LoadAsync(path));
        co_return asset;
    }

    Task<> UnloadUnusedAssets() const;

    Platform::Package& BoundPackage() const;
};

}  // namespace QelEngine::Manager::Model
