#pragma once

#include <string>

#include "core/Hub.h"
#include "platform/assets/Resources.h"
#include "resources/ResMgr.h"

namespace HudDetail {

/// A built-in resource through the hub's resource manager, or straight from the built-in resources without a hub.
template <class T>
Task<Ref<T>> LoadBuiltIn(std::string path) {
    if (auto* res = QelEngine::Hub::Get<QelEngine::Manager::ResMgr>()) co_return co_await res->LoadAssetAsync<T>(path);
    co_return co_await Platform::Resources::LoadAsync<T>(path);
}

}  // namespace HudDetail
