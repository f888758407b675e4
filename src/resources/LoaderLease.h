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

/// Releases a loader when it goes out of scope, unless it has been handed on. So a load that ends early, with an
/// error or because its owner has gone, gives its loader back.
template <class T>
class LoaderGuard {
public:
    explicit LoaderGuard(QelInterface::LoaderPtr<T> loader) : m_loader(std::move(loader)) {}
    LoaderGuard(const LoaderGuard&) = delete;
    LoaderGuard& operator=(const LoaderGuard&) = delete;
    ~LoaderGuard() {
        if (m_loader) m_loader->Release();
    }

    QelInterface::IQelLoader<T>* operator->() const { return m_loader.get(); }
    /// The loader is the caller's from now on.
    QelInterface::LoaderPtr<T> Hand() { return std::move(m_loader); }

private:
    QelInterface::LoaderPtr<T> m_loader;
};

}  // namespace QelEngine::Manager::Model
