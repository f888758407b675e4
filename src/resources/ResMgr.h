#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <tsl/ordered_map.h>

#include "core/BaseMgr.h"
#include "platform/base/MainThread.h"
#include "platform/base/Subscription.h"
#include "resources/AsyncLoadAssetModel.h"
#include "resources/VersionModel.h"

namespace Platform {
class SpriteAtlas;
class UiPackage;
struct UiPackageItem;
}  // namespace Platform

namespace QelEngine::Manager {

/// Loads assets by address, along two routes that never mix. Offered as GameManager::Res(). Main thread only.
///
/// The package route answers a new loader for every call, whose request is already under way. It throws before Init
/// and after Dispose. The built-in route answers the asset itself, and works from construction until Dispose.
///
/// Called from another thread, an operation does nothing but write an error line, and answers null or no task.
class ResMgr final : public Base::BaseMgr {
public:
    ResMgr();

    /// The front of the asset package; null between Dispose and the next Init, which makes a fresh one.
    Model::VersionModel* Version() const { return m_versionModel.get(); }

    template <class T>
    QelInterface::LoaderPtr<T> LoadAsset(const std::string& path) {
        if (!Platform::CalledOnMainThread("ResMgr::LoadAsset")) return nullptr;
        return loadModel().CreateLoader<T>(path);
    }

    /// The sprites that are cut from one texture.
    QelInterface::LoaderPtr<QelInterface::SubAssets> LoadSubAsset(const std::string& path);
    std::shared_ptr<QelInterface::IQelGameObjectLoader> LoadGameObject(const std::string& path);
    QelInterface::LoaderPtr<Platform::Scene> LoadScene(const std::string& path, Platform::SceneMode sceneMode);

    /// A built-in resource; null when it is missing or not a T.
    template <class T>
    Task<Ref<T>> LoadAssetAsync(std::string path) {
        if (!Platform::CalledOnMainThread("ResMgr::LoadAssetAsync")) return {};
        return loadModel().LoadAsset<T>(std::move(path), nullptr);
    }

    /// Hands a built-in resource to the callback, null when it is missing.
    template <class T>
    Task<> LoadAssetOnCompleted(std::string path, QelConst::Delegate::OnAssetLoadCompleted completed) {
        if (!Platform::CalledOnMainThread("ResMgr::LoadAssetOnCompleted")) return {};
        return [](ResMgr* self, std::string address, QelConst::Delegate::OnAssetLoadCompleted done) -> Task<> {
            co_await self->loadModel().LoadAsset<T>(std::move(address), std::move(done));
        }(this, std::move(path), std::move(completed));
    }

    /// Destroys the assets of the package that no live loader holds.
    Task<> UnloadUnusedAssets();
    /// Releases the sprite atlases that were loaded at the engine's request.
    void UnloadAllAtlas();

    /// The address prefix of a UI package's folder, by the package's name: its files lie under prefix + name + "/".
    using UIPackagePath = std::function<std::string(const std::string&)>;

    /// Loads a UI package of the asset package, and the textures of its atlases, whose loaders the package holds.
    /// Calls for one name share one load; after a release, the next call loads the atlases again. A missing or faulty
    /// descriptor fails every call that waits for that load, and the next call starts afresh.
    Task<> LoadUIPackage(std::string packageName, UIPackagePath uiPackagePath);
    /// Destroys the package's textures and gives their loaders back; the package stays known.
    void ReleaseUIPackage(const std::string& packageName);
    /// As ReleaseUIPackage for every loaded package but those named.
    void ReleaseUIPackages(const std::vector<std::string>& excludes = {});

private:
    using AtlasCallback = Delegate<void(Ref<Platform::SpriteAtlas>)>;

    void Init() override;
    /// Also starts clearing the download cache. The atlas loaders stay.
    void Dispose() override;

    void CreateMissingModels();
    Model::AsyncLoadAssetModel& loadModel() const;
    Task<> AnswerAtlasRequest(std::string tag, AtlasCallback callback);

    static void JoinTextureDestroyHook();
    void ForgetRemovedUIPackage(const std::string& packageName);
    Task<> LoadNewUIPackage(std::string packageName, UIPackagePath uiPackagePath);
    Task<> LoadUIPackageAtlases(std::string packageName, UIPackagePath uiPackagePath, Ref<Platform::UiPackage> package);
    Task<> LoadUIPackageTexture(std::string address, Ref<Platform::UiPackage> package, Platform::UiPackageItem* item);

    std::unique_ptr<Model::VersionModel> m_versionModel;
    std::unique_ptr<Model::AsyncLoadAssetModel> m_asyncLoader;
    tsl::ordered_map<std::string, QelInterface::LoaderPtr<Platform::SpriteAtlas>> m_atlasLoaderMap;
    Platform::Subscription m_atlasRequests;
    tsl::ordered_map<std::string, Task<>> m_packLoadHandle;
    tsl::ordered_map<std::string, Ref<Platform::UiPackage>> m_unloadPackage;
};

}  // namespace QelEngine::Manager
