#pragma once

#include <utility>

#include "resources/IQelLoader.h"

namespace QelEngine::Manager::Model {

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
