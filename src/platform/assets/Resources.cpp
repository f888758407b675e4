/*
 * Serves the app folder's Resources through one shared store, created together with its file
 * source. Object paths are first completed to addresses, while scene names are turned into
 * addresses directly.
 */
#include "platform/assets/Resources.h"

#include "platform/assets/AssetSource.h"
#include "platform/base/RunLocal.h"
#include "platform/device/Device.h"
#include "platform/graphics/Font.h"

namespace Platform::Resources {
namespace {

struct BuiltIn {
    // Must stay declared before the store, whose initializer uses it.
    std::shared_ptr<FolderSource> source = std::make_shared<FolderSource>(Device::Current().appFolder / "Resources");
    Ref<AssetStore> store = Make<AssetStore>(source);
};

RunLocal<BuiltIn> s_builtIn;

// "Intro" becomes "Scenes/Intro.scene".
std::string SceneAddress(const std::string& name) {
    return "Scenes/" + name + ".scene";
}

}  // namespace

AssetStore& Store() {
    return *s_builtIn->store;
}

std::vector<std::string> AddressesOf(const std::string& path) {
    return s_builtIn->source->Complete(path);
}

Result<Objects> LoadObjects(const std::string& path) {
    if (path == Font::kDefaultFile) return Objects{Font::Default()};
    const std::vector<std::string> addresses = AddressesOf(path);
    // A path that matches no file is passed on as it stands, so the store answers for it.
    return Store().LoadObjects(addresses.empty() ? path : addresses.front());
}

Result<Ref<Scene>> OpenScene(const std::string& name, SceneMode mode) {
    return Store().OpenScene(SceneAddress(name), mode);
}

Task<Result<Ref<Scene>>> OpenSceneAsync(const std::string& name, SceneMode mode) {
    return Store().OpenSceneAsync(SceneAddress(name), mode);
}

}  // namespace Platform::Resources
