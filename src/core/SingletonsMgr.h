#pragma once

#include <memory>
#include <string>

#include <tsl/ordered_map.h>

#include "core/BaseMgr.h"

namespace QelEngine::Base {
class BaseSingleton;
}

namespace QelEngine::Manager {

/// The hub's registry of keyed singletons. It disposes them, oldest first, when the hub is destroyed.
class SingletonsMgr final : public Base::BaseMgr {
private:
    friend class Base::BaseSingleton;

    void Init() override {}
    void Dispose() override;

    std::shared_ptr<Base::BaseSingleton> Get(const std::string& key) const;
    /// Replaces an entry under that key without disposing it.
    void Add(const std::string& key, std::shared_ptr<Base::BaseSingleton> singleton);

    tsl::ordered_map<std::string, std::shared_ptr<Base::BaseSingleton>> m_singletons;
};

}  // namespace QelEngine::Manager
