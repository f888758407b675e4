#include "core/SingletonsMgr.h"

#include "core/BaseSingleton.h"

namespace QelEngine::Manager {

void SingletonsMgr::Dispose() {
    // By index: a singleton's Dispose may be the first to ask for another.
    for (std::size_t i = 0; i < m_singletons.size(); ++i) std::shared_ptr(m_singletons.nth(i)->second)->Dispose();
    m_singletons.clear();
}

std::shared_ptr<Base::BaseSingleton> SingletonsMgr::Get(const std::string& key) const {
    const auto found = m_singletons.find(key);
    return found != m_singletons.end() ? found->second : nullptr;
}

void SingletonsMgr::Add(const std::string& key, std::shared_ptr<Base::BaseSingleton> singleton) {
    m_singletons.insert_or_assign(key, std::move(singleton));
}

}  // namespace QelEngine::Manager
