// The atlas manager's textures: queries and references, the three routes, the release pass and the hyperlink
// material.
#include "core/Hub.h"
#include "hud/atlas/BuiltInLoad.h"
#include "hud/atlas/CAtlasMng.h"
#include "hud/render/HUDAsset.h"
#include "platform/async/Time.h"
#include "platform/base/Text.h"
#include "platform/device/Device.h"
#include "resources/AssetUtility.h"

using namespace Platform;

// 0 is not measured yet, 1 is low memory and 2 is enough memory.
RunLocal<int> CAtlasMng::s_nLowQuality;
// Built-in main textures by atlas name. RealReleaseMaterial leaves this map alone, so an atlas
// that was released and is queried again gets its texture from here without a load.
RunLocal<tsl::ordered_map<std::string, Ref<Texture>>> CAtlasMng::m_altasTex;
RunLocal<tsl::ordered_map<std::string, Ref<Texture>>> CAtlasMng::m_altasTexAlpha;

namespace {

constexpr float kReleasePeriod = 5;
/// On a low-memory device, this many queued atlases are released at once.
constexpr int kLowMemoryQueue = 6;
constexpr float kLowMemoryPeriod = 0.1f;
constexpr int kLowMemoryMegabytes = 1024;
constexpr int kLowResolutionSide = 256;

/// A live texture of the map; a failed load leaves a null one, which the next query tries again.
Ref<Texture> LiveTexture(const tsl::ordered_map<std::string, Ref<Texture>>& textures, const std::string& name) {
    const auto found = textures.find(name);
    return found != textures.end() ? found->second : nullptr;
}

/// Counts a built-in load of the atlas's textures for as long as it lives, also when the load fails.
class BuiltInLoadUnderWay {
public:
    // The atlas is null when textures are loaded by name alone; nothing is counted then.
    explicit BuiltInLoadUnderWay(UITexAtlas* atlas) : m_atlas(atlas) {
        if (m_atlas) ++m_atlas->m_nBuiltInLoads;
    }
    BuiltInLoadUnderWay(const BuiltInLoadUnderWay&) = delete;
    BuiltInLoadUnderWay& operator=(const BuiltInLoadUnderWay&) = delete;
    ~BuiltInLoadUnderWay() {
        if (m_atlas) --m_atlas->m_nBuiltInLoads;
    }

private:
    UITexAtlas* m_atlas;
};

void SetAlpha(UITexAtlas& atlas, const Ref<Texture>& alpha) {
    // Kept on the atlas too, so the alpha is remembered while there is no material to put it in.
    atlas.m_MainAlpha = alpha;
    if (atlas.m_material) atlas.m_material->SetTexture(CAtlasMng::kMainAlphaSlot, alpha);
}

}  // namespace

float CAtlasMng::Now() {
    return static_cast<float>(Time::time());
}

void CAtlasMng::UnloadBundle(Ref<Bundle>& bundle) {
    if (bundle) bundle->Unload(true);
    bundle = nullptr;
}

void CAtlasMng::AddTextureRef(const std::string& name, int add, bool immRelease) const {
    if (m_lpFuncAddTextureRef && !name.empty()) m_lpFuncAddTextureRef(name, add, immRelease);
}

// An id that names no atlas takes no reference, and onLoad is dropped without a call.
void CAtlasMng::QueryAtlasByID(int atlasId, UITexAtlas::OnLoadAtlas onLoad) {
    if (UITexAtlas* atlas = GetAtlasByID(atlasId)) QueryByAtlas(atlas, std::move(onLoad));
}

void CAtlasMng::QueryAtlasBySpriteID(int spriteId, UITexAtlas::OnLoadAtlas onLoad) {
    if (UITexAtlas* atlas = FastGetAtlasBySpriteID(spriteId)) QueryByAtlas(atlas, std::move(onLoad));
}

// Takes one reference, which the caller gives back through a release. The callback is for textures
// that are still to come: when the material has its texture and no download runs, or when the
// preload already holds the main texture, onLoad is dropped and the caller can use the atlas on
// return.
void CAtlasMng::QueryByAtlas(UITexAtlas* atlas, UITexAtlas::OnLoadAtlas onLoad) {
    if (!atlas) return;
    if (!atlas->m_material || !atlas->mainTexture() || atlas->m_bLoading) QueryAltasTex(atlas, std::move(onLoad));
    // The id may still wait in the release queue from an earlier release. It is not searched for
    // here: ReleaseLogic drops an entry whose count is above 0 without touching its textures.
    ++atlas->m_nRef;
    m_QueryAtlas[atlas->m_nAtlasID] = atlas;
}

void CAtlasMng::QueryAtlasBySpriteName(const std::string& name) {
    if (name.empty()) return;
    const UISpriteInfo* sprite = GetSprite(name);
    UITexAtlas* atlas = sprite ? GetAtlasByID(sprite->m_nAtlasID) : nullptr;
    if (!atlas) return;
    if (!atlas->m_material) QueryAltasTex(atlas, nullptr);
    ++atlas->m_nRef;
    m_QueryAtlas[atlas->m_nAtlasID] = atlas;
}

bool CAtlasMng::QueryAltasTex(UITexAtlas* atlas, UITexAtlas::OnLoadAtlas onLoad) {
    if (!atlas) return true;
    if (atlas->m_bLoading) {
        // A download is under way, so the callback joins its list. CallAndClear runs it when the
        // download is reported, also when that failed.
        if (onLoad) atlas->m_lpOnLoadAtlas.push_back(std::move(onLoad));
        return true;
    }
    const Ref<Texture> main = LiveTexture(*m_altasTex, atlas->m_szAtlasName);
    if (!main) {
        LoadAltasTexByName(atlas->m_szAtlasName, atlas, std::move(onLoad));
        return true;
    }
    // The preload has finished: the caller finds both textures as soon as this returns.
    atlas->m_material = MakeAtlasMaterial(*atlas);
    if (m_altasTexAlpha->contains(atlas->m_szAtlasName)) SetAlpha(*atlas, (*m_altasTexAlpha)[atlas->m_szAtlasName]);
    atlas->m_material->mainTexture(main);
    return true;
}

void CAtlasMng::LoadAltasTexByName(const std::string& atlasName, UITexAtlas* atlas, UITexAtlas::OnLoadAtlas onLoad) {
    const std::string& name = atlas ? atlas->m_szAtlasName : atlasName;
    if (LiveTexture(*m_altasTex, name)) return;
    // The coroutine gets its own copy of the name and a shared record of the atlas, because it
    // goes on after this call has returned and a reload of the configuration may drop the atlas
    // meanwhile.
    LoadBuiltInTextures(name, RecordOf(atlas), std::move(onLoad));
}

Task<> CAtlasMng::LoadBuiltInTextures(std::string name, std::shared_ptr<UITexAtlas> atlas,
                                      UITexAtlas::OnLoadAtlas onLoad) {
    {
        // The inner block ends before onLoad is called, so the callback already sees this load as
        // finished. Until then the count keeps ReleaseLogic from emptying the material between the
        // two waits.
        const BuiltInLoadUnderWay underWay(atlas.get());
        const Ref<Texture> loaded = co_await HudDetail::LoadBuiltIn<Texture>("HUD/" + name + "_mini");
        // Two loads of one name may overlap; the texture of the first to arrive stays.
        Ref<Texture>& stored = (*m_altasTex)[name];
        if (!stored) stored = loaded;
        const Ref<Texture> main = stored;
        if (atlas) atlas->m_material = MakeAtlasMaterial(*atlas);
        // The key counts here, not the texture: an alpha that came back null is stored as well and
        // is not asked for again, unlike a null main texture.
        const bool alphaKnown = m_altasTexAlpha->contains(name);
        if (atlas && atlas->m_material) atlas->m_material->mainTexture(main);
        if (!alphaKnown) {
            const Ref<Texture> alpha = co_await HudDetail::LoadBuiltIn<Texture>("HUD/" + name + "_mini_alpha");
            Ref<Texture>& storedAlpha = (*m_altasTexAlpha)[name];
            // alphaKnown was read before the wait, so another load of this name may have stored
            // its alpha by now.
            if (!storedAlpha) storedAlpha = alpha;
        }
        if (atlas && m_altasTexAlpha->contains(name)) SetAlpha(*atlas, (*m_altasTexAlpha)[name]);
    }
    // Runs also when no texture came, so a callback has to check the atlas itself.
    if (onLoad) onLoad();
}

Ref<Material> CAtlasMng::MakeAtlasMaterial(const UITexAtlas& atlas) {
    Ref<Shader> shader;
    // The HUD asset's shader goes first; the search by name covers a run without a hub and a
    // shader that the asset lacks.
    if (const HUDAsset* hud = QelEngine::Hub::Get<HUDAsset>()) shader = hud->GetHUDShader(atlas.m_szShaderName);
    if (!shader) shader = Shader::Find(atlas.m_szShaderName);
    Ref<Material> material = Make<Material>(shader);
    material->name(atlas.m_szAtlasName);
    return material;
}

void CAtlasMng::ReleaseAtlasByID(int atlasId) {
    RelaaseByAtlas(GetAtlasByID(atlasId));
}

void CAtlasMng::ReleaseAtlasBySprteID(int spriteId) {
    RelaaseByAtlas(FastGetAtlasBySpriteID(spriteId));
}

void CAtlasMng::RelaaseByAtlas(UITexAtlas* atlas) {
    // A release without its query would otherwise take the count below 0 and block the queue behind it.
    if (!atlas || atlas->m_nRef <= 0) return;
    // With a count of 2, the first release ends here and the second queues the atlas. Its textures
    // stay until ReleaseLogic finds it due, so a query that comes soon after costs no load.
    if (--atlas->m_nRef > 0) return;
    PushReleaseAtlasID(atlas->m_nAtlasID);
    atlas->m_fReleaseTime = Now();
    ++atlas->m_nVersion;
    m_QueryAtlas.erase(atlas->m_nAtlasID);
    // The size includes the atlas just queued, so the sixth one triggers this. A time of 0 makes
    // the next ReleaseLogic call do its pass instead of waiting out the period.
    if (IsLowQuality() && m_NeedReleaseAtlas.size() >= kLowMemoryQueue) m_fNextUpdateTime = 0;
}

void CAtlasMng::PushReleaseAtlasID(int atlasId) {
    // An id that was queued, queried and released again keeps its old place, while its release
    // time is renewed by the caller.
    if (std::find(m_NeedReleaseAtlas.begin(), m_NeedReleaseAtlas.end(), atlasId) != m_NeedReleaseAtlas.end()) return;
    // New entries go to the front and ReleaseLogic takes from the back, which makes this a
    // first-in, first-out queue.
    m_NeedReleaseAtlas.push_front(atlasId);
}

void CAtlasMng::ReleaseLogic() {
    const float now = Now();
    if (!(now > m_fNextUpdateTime)) return;
    m_fNextUpdateTime = now + kReleasePeriod;
    const bool lowMemory = IsLowQuality();
    // A crowded queue on a low-memory device lets every idle atlas go, whatever its age.
    const bool crowded = lowMemory && m_NeedReleaseAtlas.size() >= kLowMemoryQueue;

    // From the oldest entry on, up to the first that must wait.
    while (m_NeedReleaseAtlas.size() > 0) {
        const int last = m_NeedReleaseAtlas.size() - 1;
        UITexAtlas* atlas = GetAtlasByID(m_NeedReleaseAtlas[last]);
        // A reload may have left an id that names no atlas now.
        if (!atlas || atlas->m_nRef > 0) {
            m_NeedReleaseAtlas.Remove(last);
            continue;
        }
        // The two counts belong to different routes: m_bLoading to a download, m_nBuiltInLoads to
        // the built-in resources.
        const bool loading = atlas->m_bLoading || atlas->m_nBuiltInLoads > 0;
        if (!atlas->mainTexture() && !loading) {
            // Its texture failed to come and none is on its way: nothing is left to wait for, and an entry that
            // waited would hold up every atlas released after it.
            RealReleaseMaterial(atlas);
            m_NeedReleaseAtlas.Remove(last);
            continue;
        }
        // crowded was decided before the loop, so a queue of 6 is worked off to the end and does
        // not stop at 5.
        const bool due = crowded || atlas->m_fReleaseTime + kReleaseDelay < now;
        // A load under way would put its textures back into a material that was just emptied, so
        // even a crowded pass stops at it.
        if (loading || !due) break;
        atlas->m_fReleaseTime = now;
        RealReleaseMaterial(atlas);
        m_NeedReleaseAtlas.Remove(last);
    }

    if (!m_TexCache.empty()) ReleaseTextureCache(false);
    // Still crowded after the pass, for example with 4 atlases and 2 cached textures: the next
    // pass comes after 0.1 instead of 5.
    if (lowMemory && m_NeedReleaseAtlas.size() + static_cast<int>(m_TexCache.size()) >= kLowMemoryQueue)
        m_fNextUpdateTime = now + kLowMemoryPeriod;
}

void CAtlasMng::RealReleaseMaterial(UITexAtlas* atlas) {
    if (!atlas) return;
    // Gives back the references that LoadAtlasByBundle took, under the names it stored. The flag
    // makes this happen once per load, however often the atlas is released. An empty alpha name is
    // skipped by AddTextureRef.
    if (atlas->m_bAddAssetBundleRef) {
        atlas->m_bAddAssetBundleRef = false;
        AddTextureRef(atlas->m_szMainResName, -1, true);
        AddTextureRef(atlas->m_szAlphaResName, -1, true);
        atlas->m_szMainResName.clear();
        atlas->m_szAlphaResName.clear();
    }
    if (atlas->m_material) {
        // The material lets go of the textures before the bundles they came from are unloaded. The
        // material itself stays on the atlas.
        atlas->m_material->mainTexture(nullptr);
        SetAlpha(*atlas, nullptr);
        UnloadBundle(atlas->m_mainBundle);
        UnloadBundle(atlas->m_mainAlphaBundle);
    }
    ++atlas->m_nVersion;
}

void CAtlasMng::CallAndClear(std::vector<UITexAtlas::OnLoadAtlas>& callbacks) {
    // The list is emptied before the first call, since a callback may query the atlas again and
    // append to it during the loop. Such an addition waits for the next load.
    const std::vector<UITexAtlas::OnLoadAtlas> waiting = std::exchange(callbacks, {});
    for (const UITexAtlas::OnLoadAtlas& callback : waiting) callback();
}

void CAtlasMng::OnQueryAtlasTex(const Ref<Bundle>& bundle, const Ref<Bundle>& alphaBundle, UITexAtlas* atlas,
                                bool /*reload*/) {
    if (!atlas) return;
    // A failed download keeps the bundles whose textures are on screen.
    if (bundle) {
        UnloadBundle(atlas->m_mainBundle);
        UnloadBundle(atlas->m_mainAlphaBundle);
        atlas->m_mainBundle = bundle;
        atlas->m_mainAlphaBundle = alphaBundle;
        if (alphaBundle) SetAlpha(*atlas, AssetUtility::LoadTexture(alphaBundle));
        const Ref<Texture> main = AssetUtility::LoadTexture(bundle);
        if (main && atlas->m_material) atlas->m_material->mainTexture(main);
        ++atlas->m_nVersion;
    }
    // Cleared before the callbacks run; otherwise a query made by one of them would join the list
    // of a load that is already over.
    atlas->m_bLoading = false;
    CallAndClear(atlas->m_lpOnLoadAtlas);
}

void CAtlasMng::OnQueryAtlasTexByAssetBundle(const Ref<Texture>& tex, const Ref<Texture>& texAlpha, UITexAtlas* atlas,
                                             bool /*reload*/) {
    if (!atlas) return;
    // On this route the textures come from the game's own loader and the atlas owns no bundle, so
    // those left from an earlier download are let go and none takes their place.
    UnloadBundle(atlas->m_mainBundle);
    UnloadBundle(atlas->m_mainAlphaBundle);
    atlas->m_MainAlpha = texAlpha;
    if (texAlpha && atlas->m_material) atlas->m_material->SetTexture(kMainAlphaSlot, texAlpha);
    if (tex && atlas->m_material) atlas->m_material->mainTexture(tex);
    atlas->m_bLoading = false;
    ++atlas->m_nVersion;
    CallAndClear(atlas->m_lpOnLoadAtlas);
}

bool CAtlasMng::TakesLowResolution(const UITexAtlas& atlas) {
    // One long side is enough: 512 by 128 qualifies, 256 by 256 does not.
    return IsLowQuality() && atlas.IsCanLOD() &&
           (atlas.texWidth() > kLowResolutionSide || atlas.texHeight() > kLowResolutionSide);
}

std::string CAtlasMng::GetUIResURL(const std::string& fileName) const {
    // The game's own address is used once m_nLoadNumb is above 0, and gets the name as it stands.
    // Before that, the file comes from the streaming assets, where names are lower case.
    if (m_lpGetUIResURL && m_nLoadNumb > 0) return m_lpGetUIResURL(fileName);
    return GetStreamAssetsURL(ToLower(fileName));
}

std::string CAtlasMng::GetStreamAssetsURL(const std::string& fileName) {
    const std::filesystem::path folder = std::filesystem::absolute(Device::Current().streamingAssetsFolder());
    // An absolute path that begins with a slash gives three slashes after "file:", one that begins
    // with a drive letter gives two. LoadOtherTextureByAssetBundle strips both forms.
    return "file://" + folder.generic_string() + "/" + GetTargetPlatName() + "/" + fileName;
}

std::string CAtlasMng::GetTargetPlatName() {
    switch (Device::Current().platform) {
        case PlatformId::IPhone: return "Ios";
        case PlatformId::Android: return "Android";
        default: return "Windows";
    }
}

const Ref<Material>& CAtlasMng::GetHypelinkMaterial() {
    if (!m_hyperlinkMat) {
        m_hyperlinkMat = Make<Material>(Shader::Find(kHyperlinkShader));
        m_hyperlinkMat->name("hyperlink");
    }
    return m_hyperlinkMat;
}

const Ref<Material>& CAtlasMng::QueryHypelinkMaterial() {
    // Each call needs one ReleaseHypelinkMaterial. GetHypelinkMaterial does not count, so a
    // material obtained there can be destroyed by the last release of another user.
    ++m_hyperlinkMatRef;
    return GetHypelinkMaterial();
}

void CAtlasMng::ReleaseHypelinkMaterial() {
    // A surplus release is ignored, which keeps the count from going below 0.
    if (m_hyperlinkMatRef <= 0) return;
    if (--m_hyperlinkMatRef > 0) return;
    DestroyNow(m_hyperlinkMat);
    m_hyperlinkMat = nullptr;
}

bool CAtlasMng::IsLowQuality() {
    // Measured once and then kept: 1024 megabytes give 1, which is low, and 1025 give 2.
    if (*s_nLowQuality == 0) *s_nLowQuality = Device::Current().memoryMegabytes <= kLowMemoryMegabytes ? 1 : 2;
    return *s_nLowQuality == 1;
}

// Shifted by one to fit the stored values: 0 sets low quality, 1 sets normal quality, and -1 has
// the memory measured again.
void CAtlasMng::SetQuality(int n) {
    *s_nLowQuality = n + 1;
}
