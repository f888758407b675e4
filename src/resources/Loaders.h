#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/base/RunLocal.h"
#include "platform/packages/PackageHandle.h"
#include "resources/IQelLoader.h"

// A loader lives in a shared_ptr, and its pending operations keep it alive.
namespace QelEngine::Manager::Model {

/// Keeps one package request alive until Release().
template <class T, class Interface = QelInterface::IQelLoader<T>>
class BaseLoader : public Interface, public std::enable_shared_from_this<BaseLoader<T, Interface>> {
public:
    using Asset = typename Interface::Asset;

    /// How many loaders of this type are live for each address. For diagnosis.
    static inline RunLocal<std::map<std::string, int>> LoadedHandles;

    Task<Asset> GetAsset(bool release) override {
        const auto self = this->shared_from_this();
        co_await WaitForHandle();
        Asset asset = Read();
        if (release) Release();
        co_return asset;
    }

    Asset GetAssetForce() override { return Read(); }

    void Release() override {
        if (std::exchange(_isRelease, true)) return;
        if (m_handle) m_handle->Release();
        // A loader may be released while the run ends, when the table is gone.
        if (auto* counts = LoadedHandles.Peek()) --(*counts)[m_path];
    }

    Task<> WaitForHandle() override { return _isRelease || !m_handle ? Platform::CompletedTask() : m_handle->task(); }

    const std::string& Path() const { return m_path; }
    const Ref<Platform::PackageHandle>& Handle() const { return m_handle; }

protected:
    BaseLoader(std::string path, Ref<Platform::PackageHandle> handle)
        : m_path(std::move(path)), m_handle(std::move(handle)) {
        ++(*LoadedHandles)[m_path];
    }

    /// What the handle holds now.
    Asset Read() const {
        if (!m_handle) return {};
        if constexpr (std::is_same_v<T, QelInterface::SubAssets>) {
            return m_handle->objects();
        } else {
            return m_handle->object().template As<T>();
        }
    }

private:
    std::string m_path;
    Ref<Platform::PackageHandle> m_handle;
    bool _isRelease = false;
};

/// Answers null for an asset that is not a T.
template <class T>
class AssetLoader final : public BaseLoader<T> {
public:
    AssetLoader(std::string path, Ref<Platform::PackageHandle> handle)
        : BaseLoader<T>(std::move(path), std::move(handle)) {}
};

class GameObjectLoader final : public BaseLoader<Platform::SceneObject, QelInterface::IQelGameObjectLoader> {
public:
    GameObjectLoader(std::string path, Ref<Platform::PackageHandle> handle)
        : BaseLoader(std::move(path), std::move(handle)) {}

    Task<Ref<Platform::SceneObject>> InstantiateAsync(Ref<Platform::Transform> parent) override;
    Task<Ref<Platform::SceneObject>> GetGameObject() override;

private:
    Task<Ref<Platform::SceneObject>> m_getGoTask;
};

class SubAssetLoader final : public BaseLoader<QelInterface::SubAssets> {
public:
    SubAssetLoader(std::string path, Ref<Platform::PackageHandle> handle)
        : BaseLoader(std::move(path), std::move(handle)) {}

    /// After a failed load the loader releases itself.
    Task<QelInterface::SubAssets> GetAsset(bool release) override;
    QelInterface::SubAssets GetAssetForce() override;
};

/// Releasing it leaves the scene loaded.
class SceneLoader final : public BaseLoader<Platform::Scene> {
public:
    SceneLoader(std::string path, Ref<Platform::PackageHandle> handle)
        : BaseLoader(std::move(path), std::move(handle)) {}

    Ref<Platform::Scene> GetAssetForce() override;
};

}  // namespace QelEngine::Manager::Model
