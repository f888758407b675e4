#include "core/BaseSingleton.h"

#include "core/Hub.h"
#include "core/SingletonsMgr.h"

namespace QelEngine::Base {

BaseSingleton::Shared BaseSingleton::FindOrCreate(const std::string& key, Shared (*create)()) {
    auto* registry = Hub::Get<Manager::SingletonsMgr>();
    if (!registry) return nullptr;
    Shared singleton = registry->Get(key);
    if (!singleton) {
        singleton = create();
        singleton->Init();
        registry->Add(key, singleton);
    }
    return singleton;
}

}  // namespace QelEngine::Base
