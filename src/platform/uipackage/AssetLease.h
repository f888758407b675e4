#pragma once

#include <memory>

#include "platform/base/Object.h"

namespace Platform {

/// An asset that whoever loaded it lends to a UI package until Release. The package's wrappers hold their textures
/// and clips through one, so that unloading the package gives the asset back. Main thread only.
template <class T>
class AssetLease {
public:
    virtual ~AssetLease() = default;

    /// Does not wait: null while the load is under way, when it failed, and after Release.
    virtual Ref<T> GetAssetForce() = 0;
    /// Only the first call does anything.
    virtual void Release() = 0;
};

template <class T>
using LeasePtr = std::shared_ptr<AssetLease<T>>;

}  // namespace Platform
