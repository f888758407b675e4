/*
 * Loads sprite sheets, sorts their sprites into animations and keeps the result by address.
 * GetAllFrames goes through LoadSheet, which takes sprites from a preloaded slot or from ResMgr
 * and stores both the table and its loader. Methods suspend at each co_await, so the maps may
 * change in between; LoadingMark, m_loadings and m_dropOnArrival tell a load what happened while
 * it waited. Code that continues after a wait has to look things up again and not rely on older
 * iterators.
 */
#include "resources/SequenceFrameSingleton.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <stdexcept>

#include <fmt/core.h>

#include "core/Hub.h"
#include "core/Qel.h"
#include "platform/async/Waits.h"
#include "resources/LoaderGuard.h"
#include "resources/ResMgr.h"

namespace QelEngine::Singleton {

using namespace Platform;
using Manager::Model::LoaderGuard;
using QelInterface::SubAssets;

namespace {

constexpr const char* kKey = "SequenceFrameSingleton";
constexpr const char* kDeathSheet = "Assets/ResOnline/Textures/Battle/Skills/Common/Common_Die.png";

Manager::ResMgr& Res() {
    return Hub::Require<Manager::ResMgr>("SequenceFrameSingleton");
}

// Puts the part number before each ".png": "a/Run.png" with part 2 gives "a/Run_2.png". A path
// without ".png" comes back unchanged, as the loop finds nothing and the last append copies it
// whole.
std::string PartAddress(const std::string& path, int part) {
    const std::string from = ".png", to = fmt::format("_{}.png", part);
    std::string address;
    std::size_t start = 0;
    for (std::size_t found; (found = path.find(from, start)) != std::string::npos; start = found + from.size())
        address.append(path, start, found - start).append(to);
    return address.append(path, start);
}

/// The last two characters of the name, read as a decimal number.
std::optional<int> FrameNumberOf(std::string_view name) {
    if (name.size() < 2) return std::nullopt;
    const std::string_view digits = name.substr(name.size() - 2);
    int number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // Both characters have to be digits that are used up: "Dead_07" gives 7, while "Dead_7" ends
    // in "_7" and gives nothing.
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return number;
}

/// Sorts each list by frame number, until one holds a sprite without a number: that list and those after it keep
/// the order in which their sprites came.
void SortByFrameNumber(FrameTable& table) {
    for (auto entry = table.begin(); entry != table.end(); ++entry) {
        std::vector<std::pair<int, Ref<Sprite>>> numbered;
        for (const Ref<Sprite>& sprite : entry->second) {
            const std::optional<int> number = FrameNumberOf(sprite->name());
            if (!number) return;
            numbered.emplace_back(*number, sprite);
        }
        // Stable, so sprites with the same number keep the order in which they came.
        std::ranges::stable_sort(numbered, {}, &std::pair<int, Ref<Sprite>>::first);
        // The map's iterator shows its values as const; value() gives the list for writing. As
        // each sprite had a number, both lists have the same length and the transform overwrites
        // the frames in place.
        auto& frames = entry.value();
        std::ranges::transform(numbered, frames.begin(), &std::pair<int, Ref<Sprite>>::second);
    }
}

FrameTable SortIntoAnimations(const SubAssets& assets, const std::vector<std::string>& names) {
    FrameTable table;
    // Entering the names first fixes the order of the table and gives an animation without sprites
    // an empty list.
    for (const std::string& name : names) table.try_emplace(name);
    for (const Ref<Object>& asset : assets) {
        const Ref<Sprite> sprite = asset.As<Sprite>();
        if (!sprite) continue;
        // The order of the names decides: with "Run" before "RunFast", the sprite "RunFast_03"
        // goes to "Run". A sprite that matches no name is left out.
        const auto owner = std::ranges::find_if(
            names, [&](const std::string& name) { return sprite->name().find(name) != std::string::npos; });
        if (owner != names.end()) table[*owner].push_back(sprite);
    }
    SortByFrameNumber(table);
    return table;
}

// Frames of a part go behind those already there and are not sorted again, so numbering may start
// over in each part. An animation that is new to the table is added at its end.
void AppendFrames(FrameTable& into, FrameTable& part) {
    for (auto& [name, frames] : part) {
        auto& list = into[name];
        list.insert(list.end(), frames.begin(), frames.end());
    }
}

template <class Map>
void ReleaseAll(Map& loaders) {
    // The map is emptied before the first Release, so code that runs during a release finds no
    // loader that is about to go.
    for (auto& [path, loader] : std::exchange(loaders, {})) loader->Release();
}

}  // namespace

/// Marks an address as loading for as long as it lives, also when the load ends with an error or with the cache. A
/// release meanwhile concerns this load alone, so the mark takes it along as it goes.
class SequenceFrameSingleton::LoadingMark {
public:
    LoadingMark(SequenceFrameSingleton& cache, std::string path) : m_cache(&cache), m_path(std::move(path)) {
        cache.m_loadings.insert(m_path);
    }
    LoadingMark(const LoadingMark&) = delete;
    LoadingMark& operator=(const LoadingMark&) = delete;
    ~LoadingMark() {
        // The reference is weak because a load can outlive the cache; then there is nothing left
        // to unmark.
        if (SequenceFrameSingleton* cache = m_cache.get()) {
            cache->m_loadings.erase(m_path);
            cache->m_dropOnArrival.erase(m_path);
        }
    }

private:
    Weak<SequenceFrameSingleton> m_cache;
    std::string m_path;
};

std::shared_ptr<SequenceFrameSingleton> SequenceFrameSingleton::Instance() {
    return GetInstance<SequenceFrameSingleton>(kKey);
}

SequenceFrameSingleton::SequenceFrameSingleton() {
    m_preload.emplace(kDeathSheet, std::vector<std::string>{"Dead"});
}

void SequenceFrameSingleton::Init() {
    PreloadDefaults();
}

Task<> SequenceFrameSingleton::PreloadDefaults() {
    // Runs over a copy, so a change to m_preload during a wait cannot invalidate the loop. One
    // sheet is loaded after the other.
    for (const auto& [path, names] : tsl::ordered_map(m_preload)) co_await LoadSheet(path, names);
}

Task<std::shared_ptr<FrameTable>> SequenceFrameSingleton::GetAllFrames(FrameInfo request) {
    // Comes before the lookup, so that a request made during a load finds that load's result in
    // the cache.
    co_await WaitWhileLoading(request.path);
    if (request.path.empty()) co_return nullptr;
    // A cached table is answered as it is, whatever names the new request carries.
    if (const auto cached = m_seqFrameDict.find(request.path); cached != m_seqFrameDict.end()) co_return cached->second;
    if (request.frameNames.empty()) co_return nullptr;

    std::shared_ptr<FrameTable> frames = co_await LoadSheet(request.path, request.frameNames);
    for (int part = 1; part <= request.partCount; ++part) {
        const std::string address = PartAddress(request.path, part);
        co_await WaitWhileLoading(address);
        if (m_seqFrameDict.contains(address)) continue;
        // LoadSheet answers an empty table on failure, never null, so the result can be
        // dereferenced. If the first sheet was cached, the cache shares this table, and later
        // requests get the appended frames too.
        AppendFrames(*frames, *co_await LoadSheet(address, request.frameNames));
    }
    co_return frames;
}

Task<> SequenceFrameSingleton::PreloadFrames(std::vector<FrameInfo> requests) {
    for (FrameInfo& request : requests) co_await GetAllFrames(std::move(request));
}

Task<Ref<Sprite>> SequenceFrameSingleton::GetSingle(std::string path) {
    co_await WaitWhileLoading(path);
    if (const auto found = m_spriteLoaders.find(path); found != m_spriteLoaders.end()) {
        // A copy, because Dispose may clear the map while this call waits.
        const auto loader = found->second;
        co_return co_await loader->GetAsset(false);
    }
    // No wait lies between the check above and this mark, so no second load of the address can
    // slip in.
    const LoadingMark mark(*this, path);
    LoaderGuard<Sprite> loader(Res().LoadAsset<Sprite>(path));
    const Ref<Sprite> sprite = co_await loader->GetAsset(false);
    // If the address was released meanwhile, the loader stays with its guard, which gives it back
    // at the end.
    if (!m_dropOnArrival.contains(path)) m_spriteLoaders.insert_or_assign(path, loader.Hand());
    co_return sprite;
}

void SequenceFrameSingleton::ReleaseFrame(const FrameInfo& request) {
    ForgetSheet(request.path);
    for (int part = 1; part <= request.partCount; ++part) ForgetSheet(PartAddress(request.path, part));
}

void SequenceFrameSingleton::ReleaseFrames(const std::vector<FrameInfo>& requests) {
    for (const FrameInfo& request : requests) ReleaseFrame(request);
}

void SequenceFrameSingleton::PreloadSpritesFrame(std::string texPath, int pos) {
    PreloadSlot(std::move(texPath), pos, false);
}

void SequenceFrameSingleton::PreloadWeaponFrame(std::string texPath, int pos) {
    // Checked here and not in PreloadSlot, so that the exception reaches the caller directly
    // instead of ending up in a task. It also makes sure that the slot exists when PreloadSlot
    // looks it up.
    if (!m_preloadSeqLoaders.contains(pos))
        throw std::logic_error(
            fmt::format("PreloadWeaponFrame: slot {} has no unit sheet; PreloadSpritesFrame fills it", pos));
    PreloadSlot(std::move(texPath), pos, true);
}

void SequenceFrameSingleton::ReleasePreload() {
    for (auto& [pos, slot] : m_preloadSeqLoaders) ReleaseSlot(slot, false);
    m_preloadSeqLoaders.clear();
    m_preloadObjectDict.clear();
}

void SequenceFrameSingleton::PreloadCarObj(const std::string& /*skinPath*/) {}

void SequenceFrameSingleton::Dispose() {
    m_seqFrameDict.clear();
    ReleaseAll(m_spriteLoaders);
    ReleaseAll(m_seqLoaders);
    // Loads still under way would otherwise store their results after the clearing. LoadSheet and
    // GetSingle look into this set before they store anything.
    m_dropOnArrival.insert(m_loadings.begin(), m_loadings.end());
}

Task<std::shared_ptr<FrameTable>> SequenceFrameSingleton::LoadSheet(std::string path, std::vector<std::string> names) {
    const LoadingMark mark(*this, path);
    SubAssets sprites;
    if (const auto preloaded = m_preloadObjectDict.find(path); preloaded != m_preloadObjectDict.end()) {
        // No loader is kept for these sprites: it belongs to the slot, which releases it.
        sprites = preloaded->second;
    } else {
        LoaderGuard<SubAssets> loader(Res().LoadSubAsset(path));
        bool loaded = true;
        try {
            sprites = co_await loader->GetAsset(false);
        } catch (const std::exception& error) {
            QEL_LOG_WARNING(fmt::format("{} has not loaded: {}", path, error.what()), Qel::LOG_RES_TAG);
            // A failed load is logged and goes on with no sprites, so the caller gets an empty
            // table that is not cached, and the next request tries again.
            loaded = false;
        }
        if (loaded && !m_dropOnArrival.contains(path)) KeepSheetLoader(path, loader.Hand());
    }

    auto frames = std::make_shared<FrameTable>();
    if (!m_dropOnArrival.contains(path) && !sprites.empty()) {
        *frames = SortIntoAnimations(sprites, names);
        m_seqFrameDict.insert_or_assign(path, frames);
    }
    co_return frames;
}

void SequenceFrameSingleton::KeepSheetLoader(const std::string& path, SubAssetLoader loader) {
    // One live loader a sheet: the one stored before belongs to a load that failed or cached nothing.
    const auto [entry, added] = m_seqLoaders.try_emplace(path, loader);
    if (added) return;
    // If the stored loader is the very one being kept, releasing it would take away the sheet just
    // loaded.
    if (entry->second != loader) entry->second->Release();
    entry->second = std::move(loader);
}

Task<> SequenceFrameSingleton::WaitWhileLoading(std::string path) {
    co_await WaitUntil({this, [this, path] { return !m_loadings.contains(path); }});
}

Task<> SequenceFrameSingleton::PreloadSlot(std::string texPath, int pos, bool weapon) {
    // Leaves before the slot is touched, so the slot keeps its earlier sheets.
    if (m_loadings.contains(texPath)) co_return;
    const LoadingMark mark(*this, texPath);
    // The loader goes into the slot before the first wait, so ReleasePreload or a refill can give
    // it back while it is still loading.
    const SubAssetLoader loader = Res().LoadSubAsset(texPath);

    if (weapon) {
        PreloadLoader& slot = m_preloadSeqLoaders.at(pos);
        // Drops the earlier weapon sheet alone; the unit sheet stays. A new unit sheet, in the
        // other branch, drops both.
        ReleaseSlot(slot, true);
        slot.weaponLoader = loader;
        slot.weaponPath = texPath;
    } else {
        if (const auto earlier = m_preloadSeqLoaders.find(pos); earlier != m_preloadSeqLoaders.end())
            ReleaseSlot(earlier->second, false);
        PreloadLoader slot(texPath);
        slot.heroLoader = loader;
        m_preloadSeqLoaders.insert_or_assign(pos, std::move(slot));
    }

    SubAssets sprites = co_await loader->GetAsset(false);
    // A slot that has been filled anew or released meanwhile has given this loader back.
    const auto slot = m_preloadSeqLoaders.find(pos);
    // Comparing loaders tells whether the slot is still this call's. If slot 3 asks for sheet A
    // and then for B while A loads, it holds B's loader when A arrives, and A's sprites are not
    // stored.
    if (slot != m_preloadSeqLoaders.end() && (weapon ? slot->second.weaponLoader : slot->second.heroLoader) == loader)
        m_preloadObjectDict.insert_or_assign(texPath, std::move(sprites));
}

void SequenceFrameSingleton::ForgetSheet(const std::string& path) {
    m_seqFrameDict.erase(path);
    // Marked only while a load runs, because the LoadingMark of that load takes the entry away.
    // Without one the entry would stay until the next load of the sheet and keep it from being
    // cached.
    if (m_loadings.contains(path)) m_dropOnArrival.insert(path);
    if (const auto loader = m_seqLoaders.find(path); loader != m_seqLoaders.end()) {
        loader->second->Release();
        m_seqLoaders.erase(loader);
    }
}

void SequenceFrameSingleton::ReleaseSlot(PreloadLoader& slot, bool weaponOnly) {
    const auto drop = [this](SubAssetLoader& loader, const std::string& path) {
        // Cleared before the release, so dropping the same slot again does not release its loader
        // twice.
        if (loader) std::exchange(loader, nullptr)->Release();
        if (!path.empty()) m_preloadObjectDict.erase(path);
    };
    drop(slot.weaponLoader, slot.weaponPath);
    if (!weaponOnly) drop(slot.heroLoader, slot.path);
}

}  // namespace QelEngine::Singleton
