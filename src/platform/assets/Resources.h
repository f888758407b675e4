#pragma once

#include <string>

#include "platform/assets/AssetStore.h"

/// The built-in resources: the files below Resources/ of the app folder. A path may leave out the file's ending.
/// Each file is loaded once, and everybody shares its objects. Main thread only.
namespace Platform::Resources {

AssetStore& Store();

/// The addresses that a path may mean, sorted.
std::vector<std::string> AddressesOf(const std::string& path);

/// As AssetStore::LoadObjects, for the first of those addresses. Font::kDefaultFile gives the default font.
Result<Objects> LoadObjects(const std::string& path);

/// Null when there is no such T. A file that cannot be loaded also gives null, and an error on the console.
template <class T = Object>
Ref<T> Load(const std::string& path) {
    for (const std::string& address : AddressesOf(path)) {
        if (Ref<T> asset = Store().Load<T>(address)) return asset;
    }
    return nullptr;
}

/// Ends in a later frame, also when nothing is found.
template <class T = Object>
Task<Ref<T>> LoadAsync(std::string path) {
    std::vector<std::string> addresses = AddressesOf(path);
    if (addresses.empty()) addresses.push_back(path);
    for (const std::string& address : addresses) {
        if (Ref<T> asset = co_await Store().LoadAsync<T>(address)) co_return asset;
    }
    co_return nullptr;
}

/// Opens the packaged scene Resources/Scenes/<name>.scene.
Result<Ref<Scene>> OpenScene(const std::string& name, SceneMode mode);
Task<Result<Ref<Scene>>> OpenSceneAsync(const std::string& name, SceneMode mode);

}  // namespace Platform::Resources
