#pragma once

#include <memory>
#include <utility>

#include "platform/uipackage/AssetLease.h"
#include "resources/IQelLoader.h"

namespace QelEngine::Manager::Model {

/// Lends a loader's asset to a UI package: giving the lease back releases the loader.
template <class T>
class LoaderLease final : public Platform::AssetLease<T> {
public:
    explicit LoaderLease(QelInterface::LoaderPtr<T> loader) : m_loader(std::move(loader)) {}

    Ref<T> GetAssetForce() override { return m_loader->GetAssetForce(); }
    void Release() override { m_loader->Release(); }

    const QelInterface::LoaderPtr<T>& loader() const { return m_loader; }

private:
    QelInterface::LoaderPtr<T> m_loader;
};

/// Null for a null loader.
template <class T>
Platform::LeasePtr<T> LeaseOf(QelInterface::LoaderPtr<T> loader) {
    return loader ? std::make_shared<LoaderLease<T>>(std::move(loader)) : nullptr;
}

}  // namespace QelEngine::Manager::Model
