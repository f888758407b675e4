// The UI package operations of ResMgr.
#include <algorithm>
#include <stdexcept>

#include <fmt/core.h>

#include "platform/assets/LoadedAsset.h"
#include "platform/assets/TextAsset.h"
#include "platform/uipackage/UiPackage.h"
#include "resources/LoaderGuard.h"
#include "resources/LoaderLease.h"
#include "resources/ResMgr.h"

namespace QelEngine::Manager {

using namespace Platform;
using Model::LeaseOf;
using Model::LoaderGuard;

namespace {

void UnloadTexture(const Ref<Texture>& texture) {
    UnloadAsset(texture);
}

}  // namespace

void ResMgr::JoinTextureDestroyHook() {
    *PackageTexture::CustomDestroyMethod = &UnloadTexture;
}

// Takes one of three ways: a released package gets its atlases again, a package loading or loaded
// shares its stored task, and an unknown one is loaded from its descriptor.
Task<> ResMgr::LoadUIPackage(std::string packageName, UIPackagePath uiPackagePath) {
    if (!CalledOnMainThread("ResMgr::LoadUIPackage")) return {};
    // A package that the toolkit has removed meanwhile is loaded afresh.
    ForgetRemovedUIPackage(packageName);
    // Has to come before the lookup in m_packLoadHandle. A released package still has its finished
    // task there, and answering that one would leave the package without its textures.
    if (const auto released = m_unloadPackage.find(packageName); released != m_unloadPackage.end()) {
        const Ref<UiPackage> package = released->second;
        // From here on the package counts as in use, so a later ReleaseUIPackage works on it
        // again.
        m_unloadPackage.erase(released);
        Task<> load = LoadUIPackageAtlases(packageName, std::move(uiPackagePath), package);
        // Replaces the task of the earlier load, so that further callers wait for the atlases that
        // are loading now.
        m_packLoadHandle.insert_or_assign(std::move(packageName), load);
        return load;
    }
    if (const auto loading = m_packLoadHandle.find(packageName); loading != m_packLoadHandle.end())
        return loading->second;

    // It runs to its first wait before it is stored, which no other call can come between. One that has already
    // failed is not stored, so that the next call starts afresh.
    Task<> load = LoadNewUIPackage(packageName, std::move(uiPackagePath));
    if (!load.failed()) m_packLoadHandle.emplace(std::move(packageName), load);
    return load;
}

void ResMgr::ReleaseUIPackage(const std::string& packageName) {
    if (!CalledOnMainThread("ResMgr::ReleaseUIPackage")) return;
    const Ref<UiPackage> package = UiPackage::GetByName(packageName);
    // A name that the toolkit does not know is ignored, and so is a second release before the
    // package is loaded again.
    if (!package || m_unloadPackage.contains(packageName)) return;
    m_unloadPackage.emplace(packageName, package);
    package->UnloadAssets();
}

void ResMgr::ReleaseUIPackages(const std::vector<std::string>& excludes) {
    if (!CalledOnMainThread("ResMgr::ReleaseUIPackages")) return;
    for (const Ref<UiPackage>& package : UiPackage::GetPackages()) {
        if (std::ranges::find(excludes, package->name()) == excludes.end()) ReleaseUIPackage(package->name());
    }
}

void ResMgr::ForgetRemovedUIPackage(const std::string& packageName) {
    const auto loading = m_packLoadHandle.find(packageName);
    // A load that is not done is kept, since the toolkit does not know its package before the
    // descriptor has arrived.
    if (loading == m_packLoadHandle.end() || !loading->second.done() || UiPackage::GetByName(packageName)) return;
    m_packLoadHandle.erase(loading);
    // Otherwise LoadUIPackage would find the removed package here and load atlases into it instead
    // of making a new one.
    m_unloadPackage.erase(packageName);
}

Task<> ResMgr::LoadNewUIPackage(std::string packageName, UIPackagePath uiPackagePath) {
    try {
        // If uiPackagePath answers "Assets/UI/" for "Main", the folder is "Assets/UI/Main/" and
        // the descriptor's address is "Assets/UI/Main/Main" with the suffix.
        const std::string folder = uiPackagePath(packageName) + packageName + "/";
        const std::string address = folder + packageName + std::string(UiPackage::kDescriptorSuffix);
        LoaderGuard<TextAsset> descriptorLoader(LoadAsset<TextAsset>(address));
        const Ref<TextAsset> descriptor = co_await descriptorLoader->GetAsset(false);
        if (!descriptor)
            throw std::runtime_error(fmt::format("the UI package {} has no descriptor at {}", packageName, address));

        // The callback holds copies of the name and the path function, because it may be called
        // after this coroutine has ended.
        const UiPackage::LoadResource loadResource{
            this, [this, packageName, uiPackagePath](const std::string& name, const std::string& extension,
                                                     const std::type_info& type, UiPackageItem& item) {
                // Sounds and the like are left unanswered.
                if (type != typeid(Texture)) return;
                const std::string file = uiPackagePath(packageName) + packageName + "/" + name + extension;
                LoadUIPackageTexture(file, item.owner, &item);
            }};
        const Ref<UiPackage> package = UiPackage::AddPackage(descriptor->bytes(), packageName, loadResource);
        // Never released once it has made a package: the descriptor stays loaded for the rest of the run.
        const auto keptForTheRun = descriptorLoader.Hand();
        // Packages are looked up by the requested name elsewhere, in ReleaseUIPackage for
        // instance, so one that carries another name would not be found again.
        if (package->name() != packageName)
            throw std::runtime_error(fmt::format("{}: names the package {}", address, package->name()));
        co_await LoadUIPackageAtlases(packageName, uiPackagePath, package);
    } catch (...) {
        // Takes away the stored task so that the next call loads anew. After a failure before the
        // first wait there is nothing to erase, as LoadUIPackage has not stored the task yet.
        m_packLoadHandle.erase(packageName);
        throw;
    }
}

// Starts the loads of all atlas items before it waits, so they run side by side. The package is
// taken by value and stays referenced while the tasks hold pointers to its items.
Task<> ResMgr::LoadUIPackageAtlases(std::string packageName, UIPackagePath uiPackagePath, Ref<UiPackage> package) {
    const std::string folder = uiPackagePath(packageName) + packageName + "/";
    std::vector<Task<>> loads;
    for (UiPackageItem& item : package->items()) {
        if (item.type == UiItemKind::Atlas) loads.push_back(LoadUIPackageTexture(folder + item.file, package, &item));
    }
    if (!loads.empty()) co_await WhenAll(std::move(loads));
}

Task<> ResMgr::LoadUIPackageTexture(std::string address, Ref<UiPackage> package, UiPackageItem* item) {
    // Noted before the wait and compared after it: a different count means that the package was
    // unloaded in between, even if it is in use again by then.
    const int unloadCount = package->unloadCount();
    LoaderGuard<Texture> loader(LoadAsset<Texture>(address));
    co_await loader->WaitForHandle();
    // A package that has been released or removed meanwhile takes no texture, and the loader goes back.
    if (!package || package->unloadCount() != unloadCount) co_return;
    // Hand takes the loader out of its guard, and the lease carries it to the item, so the texture
    // stays loaded beyond this call.
    item->owner->SetItemAsset(*item, LeaseOf(loader.Hand()), AssetDestroyMethod::None);
}

}  // namespace QelEngine::Manager
