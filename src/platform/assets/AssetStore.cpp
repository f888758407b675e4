#include "platform/assets/AssetStore.h"

#include <set>

#include "platform/assets/AssetBuilders.h"
#include "platform/assets/AssetFile.h"
#include "platform/assets/Json.h"
#include "platform/assets/SceneAsset.h"
#include "platform/async/Workers.h"
#include "platform/base/Console.h"

namespace Platform {
namespace {

/// Of files that each refer to the next: the loads recurse.
constexpr int kMaxChain = 32;

Failure Unloaded(const std::string& address) {
    return {address + ": its bundle has been unloaded"};
}

Objects Reported(Result<Objects> loaded) {
    if (loaded) return *std::move(loaded);
    Console::Error(loaded.error());
    return {};
}

/// The file and all that it refers to, except for those that are `known`.
auto ReadAhead(const AssetSource& source, const std::string& first, std::set<std::string> known) {
    std::map<std::string, Result<AssetFile>> files;
    for (std::vector<std::string> wanted{first}; !wanted.empty();) {
        const std::string address = std::move(wanted.back());
        wanted.pop_back();
        if (!known.insert(address).second) continue;
        const auto& file = files.emplace(address, AssetFile::ReadAndDecode(source, address)).first->second;
        if (file) std::ranges::move(file->References(), std::back_inserter(wanted));
    }
    return files;
}

Result<Ref<Scene>> Open(const std::string& address, const Result<Objects>& loaded, SceneMode mode) {
    if (!loaded) return loaded.failure();
    const Ref<SceneAsset> scene = FirstOf<SceneAsset>(*loaded);
    if (!scene) return Failure{address + ": not a scene"};
    return scene->Open(mode);
}

Task<Result<Ref<Scene>>> OpenWhenDone(std::string address, Task<Result<Objects>> load, SceneMode mode) {
    co_return Open(address, co_await std::move(load), mode);
}

}  // namespace

AssetStore::AssetStore(std::shared_ptr<const AssetSource> source) : m_source(std::move(source)) {}

AssetStore::~AssetStore() = default;

bool AssetStore::Contains(const std::string& address) const {
    return m_source && m_source->Contains(address);
}

Result<Objects> AssetStore::LoadObjects(const std::string& address) {
    if (!m_source) return Unloaded(address);
    if (const auto known = m_loaded.find(address); known != m_loaded.end() && known->second->intact())
        return known->second->Share();
    if (m_depth == kMaxChain) return Failure{address + ": the chain of references is too long"};
    return Build(address, TakeFile(address));
}

Task<Result<Objects>> AssetStore::LoadObjectsAsync(std::string address, Delegate<FrameWait()> turn) {
    return ReadThenBuild(this, std::move(address), std::move(turn));
}

Result<Ref<Scene>> AssetStore::OpenScene(const std::string& address, SceneMode mode) {
    return Open(address, LoadObjects(address), mode);
}

Task<Result<Ref<Scene>>> AssetStore::OpenSceneAsync(std::string address, SceneMode mode) {
    return OpenWhenDone(address, LoadObjectsAsync(address), mode);
}

void AssetStore::Unload(bool withObjects) {
    const Ref<AssetStore> held = this;
    const auto loaded = std::exchange(m_loaded, {});
    DestroyNow(held);
    if (!withObjects) return;
    for (const auto& [address, asset] : loaded) DestroyNow(asset);
}

Task<Result<Objects>> AssetStore::ReadThenBuild(Ref<AssetStore> store, std::string address,
                                                Delegate<FrameWait()> turn) {
    std::set<std::string> known;
    for (const auto& [other, asset] : store->m_loaded) {
        if (asset->intact()) known.insert(other);
    }
    Files files = co_await Workers::Run([source = store->m_source, address, known = std::move(known)]() mutable {
        return source ? ReadAhead(*source, address, std::move(known)) : Files();
    });
    if (turn) co_await turn();
    store->m_readAhead = std::make_unique<Files>(std::move(files));
    Result<Objects> loaded = store->LoadObjects(address);
    store->m_readAhead.reset();
    co_return loaded;
}

Task<Objects> AssetStore::LoadOrReportAsync(Ref<AssetStore> store, std::string address) {
    Result<Objects> loaded = co_await store->LoadObjectsAsync(address);
    co_return loaded || store->Contains(address) ? Reported(std::move(loaded)) : Objects();
}

void AssetStore::Teardown() {
    m_source.reset();
    m_loaded.clear();
}

Objects AssetStore::LoadOrReport(const std::string& address) {
    return Contains(address) ? Reported(LoadObjects(address)) : Objects();
}

Result<AssetFile> AssetStore::TakeFile(const std::string& address) {
    if (m_readAhead) {
        if (auto node = m_readAhead->extract(address)) return std::move(node.mapped());
    }
    return AssetFile::ReadAndDecode(*m_source, address);
}

Result<Objects> AssetStore::Build(const std::string& address, Result<AssetFile> file) {
    if (!file) return file.failure();

    // Entered before it is filled, so that a file which refers back to this one finds it.
    const Ref<LoadedAsset> asset = m_loaded[address] = LoadedAsset::Begin();
    const std::size_t firstBegun = m_begun.size();
    m_begun.push_back(asset);
    ++m_depth;
    const Result<> built = Attempt([&] { BuildAsset(*std::move(file), *this, asset->objects); });
    --m_depth;

    if (built) {
        asset->Settle();
    } else {
        // Those that were loaded on its behalf may refer to it.
        for (std::size_t i = firstBegun; i < m_begun.size(); ++i) DestroyNow(m_begun[i]);
    }
    if (m_depth == 0) m_begun.clear();
    if (!built) return built.failure();
    return asset->objects;
}

}  // namespace Platform
