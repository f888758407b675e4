// The atlas manager's textures by URL: a cache of counted entries, released by the pass once idle.
#include "hud/atlas/CAtlasMng.h"

using namespace Platform;

namespace {

/// On a low-memory device, a cache of this many entries releases its idle ones at once.
constexpr std::size_t kLowMemoryEntries = 3;
constexpr float kSceneSwitchPause = 60;

}  // namespace

CAtlasMng::CUITextureCache* CAtlasMng::CachedTexture(const std::string& url) const {
    const auto found = m_TexCache.find(url);
    return found != m_TexCache.end() ? found->second.get() : nullptr;
}

// Each call counts one reference, whether the texture is there yet or not, and needs one
// ReleaseNetTexture in return. A texture that is already loaded runs onLoad before this returns;
// otherwise onLoad waits in m_pOnLoadFunc, and the caller gets what the entry holds meanwhile.
Ref<Texture> CAtlasMng::QueryNetTexture(const std::string& url, OnLoadNetTexture onLoad, int /*callIndex*/) {
    if (CUITextureCache* entry = CachedTexture(url)) {
        ++entry->m_nRef;
        if (entry->m_bLoading) {
            if (onLoad) entry->m_pOnLoadFunc.push_back(std::move(onLoad));
            return entry->m_tex;
        }
        if (entry->m_bValidTexture) {
            if (onLoad) onLoad(url, entry->m_tex, false);
            return entry->m_tex;
        }
        // The last load failed: show the placeholder and try again.
        if (!entry->m_defTex) entry->m_defTex = CreateDefaultTexture();
        entry->m_tex = entry->m_defTex;
        entry->m_bLoading = true;
        if (onLoad) entry->m_pOnLoadFunc.push_back(std::move(onLoad));
        CAtlasLoader::instance().StartLoadOtherTexture(this, url);
        return entry->m_tex;
    }
    auto entry = std::make_shared<CUITextureCache>();
    entry->m_nRef = 1;
    entry->m_bLoading = true;
    entry->m_fTime = Now();
    if (onLoad) entry->m_pOnLoadFunc.push_back(std::move(onLoad));
    entry->m_defTex = CreateDefaultTexture();
    entry->m_tex = entry->m_defTex;
    // The entry must be in the map before the load starts, since OnLoadOtherTexture looks it up by
    // URL when the load ends.
    m_TexCache.emplace(url, entry);
    CAtlasLoader::instance().StartLoadOtherTexture(this, url);
    return entry->m_tex;
}

// An unknown URL is ignored, and the count stops at 0. Without immRelease the entry stays cached,
// and the time noted here starts its kReleaseDelay for ReleaseTextureCache.
void CAtlasMng::ReleaseNetTexture(const std::string& url, bool immRelease) {
    CUITextureCache* entry = CachedTexture(url);
    if (!entry) return;
    if (entry->m_nRef > 0) --entry->m_nRef;
    entry->m_fTime = Now();
    if (immRelease && entry->m_nRef == 0) {
        ImmReleaseCacheTexture(*entry);
        m_TexCache.erase(url);
    }
}

// The reference taken by the query is held while this URL is the one on show; OnLoadLoadingTexture
// gives it back when the load fails or a newer picture succeeds.
void CAtlasMng::PrepareLoadingTexture(const std::string& url) {
    if (url == m_szLoadingUrl) return;
    QueryNetTexture(url, {this, &CAtlasMng::OnLoadLoadingTexture});
}

void CAtlasMng::OnLoadLoadingTexture(const std::string& url, const Ref<Texture>& tex, bool /*delayLoad*/) {
    // A picture that failed arrives as the placeholder; the last one that came stays on the screen.
    const CUITextureCache* entry = CachedTexture(url);
    if (!tex || !entry || !entry->m_bValidTexture) {
        ReleaseNetTexture(url, false);
        return;
    }
    if (!m_szLoadingUrl.empty()) ReleaseNetTexture(m_szLoadingUrl, false);
    m_szLoadingUrl = url;
}

// Idle entries go at once, without waiting for their delay. The next update time moves as well: a
// switch at time 100 sets it to 160.
void CAtlasMng::OnSwitchScene() {
    m_fNextUpdateTime = Now() + kSceneSwitchPause;
    if (!m_TexCache.empty()) ReleaseTextureCache(true);
}

// Entries with references or a load under way always stay. The others go on a scene switch, once
// kReleaseDelay has passed since their last release, or when crowded. That is judged once, before
// the loop, so three idle entries on a low-quality device all go together.
void CAtlasMng::ReleaseTextureCache(bool switchScene) {
    const float now = Now();
    const bool crowded = IsLowQuality() && m_TexCache.size() >= kLowMemoryEntries;
    for (auto& [url, entry] : m_TexCache) {
        if (entry->m_nRef != 0 || entry->m_bLoading) continue;
        if (switchScene || entry->m_fTime + kReleaseDelay < now || crowded) {
            ImmReleaseCacheTexture(*entry);
            // Erasing here would invalidate the loop's iterator, so the URLs are collected and
            // erased afterwards.
            m_tempDelete.push_back(url);
        }
    }
    for (const std::string& url : m_tempDelete) m_TexCache.erase(url);
    m_tempDelete.ClearAnSetNull();
}

void CAtlasMng::ImmReleaseCacheTexture(CUITextureCache& entry) {
    if (entry.m_bQueryAssetBundleRef) {
        entry.m_bQueryAssetBundleRef = false;
        AddTextureRef(entry.m_szResName, -1, true);
    }
    UnloadBundle(entry.m_mainBundle);
    entry.m_tex = nullptr;
    entry.m_defTex = nullptr;
}

void CAtlasMng::InvokeWaiting(const std::string& url, CUITextureCache& entry) {
    // A callback may query or release this URL again, so the list is taken first and the entry not used after.
    const std::vector<OnLoadNetTexture> waiting = std::exchange(entry.m_pOnLoadFunc, {});
    const Ref<Texture> texture = entry.m_tex;
    const bool valid = entry.m_bValidTexture;
    for (const OnLoadNetTexture& callback : waiting) callback(url, texture, valid);
}

CAtlasMng::CUITextureCache& CAtlasMng::NewIdleEntry(const std::string& url, const Ref<Texture>& tex) {
    auto entry = std::make_shared<CUITextureCache>();
    entry->m_tex = tex;
    return *m_TexCache.emplace(url, std::move(entry)).first->second;
}

// Ends a load for an entry that is still cached. A null texture marks the entry as not valid but
// leaves m_tex alone, so the next query tries again. The waiting callbacks come last, since they
// may erase the entry.
void CAtlasMng::Arrive(const std::string& url, CUITextureCache& entry, const Ref<Texture>& tex,
                       const Ref<Bundle>& bundle) {
    entry.m_bLoading = false;
    entry.m_bValidTexture = static_cast<bool>(tex);
    if (tex) entry.m_tex = tex;
    if (entry.m_mainBundle != bundle) UnloadBundle(entry.m_mainBundle);
    entry.m_mainBundle = bundle;
    if (!entry.m_pOnLoadFunc.empty()) InvokeWaiting(url, entry);
}

void CAtlasMng::OnLoadOtherTexture(const std::string& url, const Ref<Bundle>& bundle, const Ref<Texture>& tex,
                                   bool fromAssets) {
    CUITextureCache* entry = CachedTexture(url);
    // Released while it loaded: an idle entry holds what came, and the next pass lets it go.
    if (!entry) {
        CUITextureCache& idle = NewIdleEntry(url, tex);
        idle.m_mainBundle = bundle;
        idle.m_bFromAssets = fromAssets;
        return;
    }
    entry->m_bFromAssets = fromAssets;
    Arrive(url, *entry, tex, bundle);
}

void CAtlasMng::OnLoadOtherTextureByAssetBundle(const std::string& url, const std::string& resName,
                                                const Ref<Texture>& tex) {
    // The new name is counted before the old one is dropped below, so a reload under the same name
    // goes from 1 to 2 and back to 1 rather than through 0.
    AddTextureRef(resName, 1, false);
    CUITextureCache* cached = CachedTexture(url);
    CUITextureCache& entry = cached ? *cached : NewIdleEntry(url, tex);
    if (cached && entry.m_bQueryAssetBundleRef) AddTextureRef(entry.m_szResName, -1, true);
    entry.m_szResName = resName;
    entry.m_bQueryAssetBundleRef = true;
    entry.m_bFromAssets = false;
    // A new idle entry has its texture already and nobody waiting, so only a cached one goes
    // through Arrive. The null bundle makes Arrive unload one left from an earlier load.
    if (cached) Arrive(url, entry, tex, nullptr);
}

Ref<Texture> CAtlasMng::CreateDefaultTexture() {
    Ref<Texture> texture = Make<Texture>(Bitmap(1, 1, Color32{0, 0, 0, 0}));
    texture->name("transparent");
    return texture;
}
