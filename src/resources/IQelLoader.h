#pragma once

#include <memory>
#include <type_traits>
#include <vector>

#include "platform/async/Task.h"

namespace Platform {
class SceneObject;
class Transform;
}  // namespace Platform

namespace QelInterface {

/// What a sub-asset loader answers: the sprites that are cut from one texture.
using SubAssets = std::vector<Ref<Platform::Object>>;

/// One load from the asset package. Its asset stays loaded until Release, which whoever asked for it must call;
/// dropping the loader does not release it. A failed load is no error: the asset is null, and sub-assets are none.
/// Main thread only.
template <class T>
class IQelLoader {
public:
    using Asset = std::conditional_t<std::is_same_v<T, SubAssets>, SubAssets, Ref<T>>;

    virtual ~IQelLoader() = default;

    /// Waits for the load, and releases the loader afterwards if asked to.
    virtual Task<Asset> GetAsset(bool release) = 0;
    /// Does not wait: null while the load is under way. Sub-asset and scene loaders throw.
    virtual Asset GetAssetForce() = 0;
    /// Only the first call does anything. A released loader has no asset.
    virtual void Release() = 0;
    /// Ends when the load has, successfully or not; at once on a released loader.
    virtual Task<> WaitForHandle() = 0;
};

/// The loader of an object template. Its instances belong to the caller and outlive Release.
class IQelGameObjectLoader : public IQelLoader<Platform::SceneObject> {
public:
    /// A new active instance below the parent, or at the scene's root when the parent is null or destroyed.
    virtual Task<Ref<Platform::SceneObject>> InstantiateAsync(Ref<Platform::Transform> parent) = 0;
    /// The one instance that all callers of this loader share, also after it has been destroyed. When making it
    /// fails, they all get that error.
    virtual Task<Ref<Platform::SceneObject>> GetGameObject() = 0;
};

template <class T>
using LoaderPtr = std::shared_ptr<IQelLoader<T>>;

}  // namespace QelInterface
