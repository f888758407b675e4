#include "platform/packages/Package.h"

#include <fmt/core.h>

#include "platform/assets/SceneAsset.h"
#include "platform/device/Device.h"
#include "platform/packages/PublishedContent.h"
#include "platform/packages/SourceContent.h"
#include "platform/packages/TimeBudget.h"

namespace Platform {
namespace {

namespace fs = std::filesystem;

template <class T>
Task<Result<T>> Failed(Failure failure) {
    co_return failure;
}

/// Null while it is being opened, and when that has failed.
Ref<Bundle> OpenedBundle(const SharedBundle& shared) {
    if (!shared.opening.done() || shared.opening.failed()) return nullptr;
    const Result<Ref<Bundle>> opened = shared.opening.Get();
    return opened ? *opened : nullptr;
}

}  // namespace

Package::Package(std::string packageName) {
    const fs::path& data = Device::Current().dataFolder;
    if (!data.empty()) m_cache = Cache(data / "packages" / packageName);
    name(std::move(packageName));
}

Ref<Operation> Package::Initialize(PackageSetup setup) {
    return Operation::Of(SetUp(std::move(setup)));
}

Task<Result<>> Package::SetUp(PackageSetup setup) {
    const Result<Ref<ContentSource>> source = SourceFor(std::move(setup));
    if (!source) co_return source.failure();
    const Result<> prepared = co_await (*source)->Prepare();
    if (m_closed) co_return NotReady();
    if (!prepared) co_return prepared;
    if (m_source) m_source->CancelDownloads();
    m_source = *source;
    co_return {};
}

Result<Ref<ContentSource>> Package::SourceFor(PackageSetup setup) const {
    const Device& device = Device::Current();
    PublishedContent::Places places{.shipped = BundleFolder(device.streamingAssetsFolder() / name()),
                                    .decryption = std::move(setup.decryption),
                                    .webDecryption = std::move(setup.webDecryption)};
    switch (setup.mode) {
        case PlayMode::EditorSimulation:
            return Make<SourceContent>((device.appFolder / ".." / "content").lexically_normal());
        case PlayMode::Offline: return Make<PublishedContent>(name(), std::move(places));
        case PlayMode::Host:
            if (!m_cache) return Failure{"the host mode needs a data folder"};
            places.cache = m_cache;
            [[fallthrough]];
        case PlayMode::Web:
            if (!setup.remote) return Failure{"the host mode and the web mode need a content server"};
            places.remote = std::move(setup.remote);
            return Make<PublishedContent>(name(), std::move(places));
        default: return Failure{fmt::format("the play mode must be 0 to 3, not {}", static_cast<int>(setup.mode))};
    }
}

Failure Package::NotReady() const {
    return {fmt::format("the package {} {}", name(), m_closed ? "is closed" : "has not been initialized")};
}

Ref<OperationOf<std::string>> Package::RequestVersion(float timeoutSeconds) {
    return Make<OperationOf<std::string>>(m_source ? m_source->RequestVersion(timeoutSeconds)
                                                   : Failed<std::string>(NotReady()));
}

Ref<Operation> Package::UpdateManifest(std::string version, float timeoutSeconds) {
    return Operation::Of(m_source ? m_source->UpdateManifest(std::move(version), timeoutSeconds)
                                  : Failed<void>(NotReady()));
}

Task<Ref<Downloader>> Package::CreateDownloader(std::vector<std::string> tags, DownloadLimits limits) {
    if (!m_source) throw std::logic_error(NotReady().message);
    return m_source->CreateDownloader(std::move(tags), limits);
}

Ref<PackageHandle> Package::LoadScene(const std::string& address, SceneMode mode) {
    return Request(address, [mode](const Objects& all) -> Result<Objects> {
        const Ref<SceneAsset> asset = FirstOf<SceneAsset>(all);
        if (!asset) return Failure{"it is not a scene"};
        const Result<Ref<Scene>> scene = asset->Open(mode);
        if (!scene) return scene.failure();
        return Objects{*scene};
    });
}

Result<Objects> Package::One(Ref<Object> asset) {
    if (!asset) return Failure{"it is not an asset of the type asked for"};
    return Objects{std::move(asset)};
}

Ref<PackageHandle> Package::Request(const std::string& address, PackageHandle::Extract extract) {
    return Make<PackageHandle>(address, BundleOf(address), std::move(extract));
}

std::shared_ptr<SharedBundle> Package::BundleOf(const std::string& address) {
    const Result<std::string> key = m_source ? m_source->BundleKeyOf(address) : NotReady();
    if (!key) return std::make_shared<SharedBundle>(SharedBundle{.opening = Failed<Ref<Bundle>>(key.failure())});

    std::shared_ptr<SharedBundle>& shared = m_bundles[*key];
    // A bundle that could not be opened gets another try.
    if (!shared || (shared->opening.done() && !OpenedBundle(*shared))) {
        shared = std::make_shared<SharedBundle>(SharedBundle{.opening = m_source->OpenBundleOf(address)});
    }
    return shared;
}

Task<> Package::PruneCache() {
    if (!m_source || m_closed) co_return;
    std::set<std::string> inUse;
    for (const auto& [key, bundle] : m_bundles) inUse.insert(key + std::string(BundleInfo::kSuffix));
    co_await m_source->PruneCache(std::move(inUse));
}

Task<> Package::UnloadUnusedAssets(int passes) {
    do {
        co_await TimeBudget::Turn();
    } while (UnloadUnusedBundles() && --passes > 0);
}

bool Package::UnloadUnusedBundles() {
    // Out of the table first, since what is destroyed may load something.
    std::vector<Ref<Bundle>> unused;
    std::erase_if(m_bundles, [&](const auto& entry) {
        if (entry.second->inUse()) return false;
        if (Ref<Bundle> bundle = OpenedBundle(*entry.second)) unused.push_back(std::move(bundle));
        return true;
    });
    for (const Ref<Bundle>& bundle : unused) bundle->Unload(true);
    return !unused.empty();
}

Task<> Package::Close() {
    m_closed = true;
    if (const Ref<ContentSource> source = std::exchange(m_source, nullptr)) source->CancelDownloads();
    co_await NextFrame();
    UnloadUnusedBundles();
    m_bundles.clear();
}

}  // namespace Platform
