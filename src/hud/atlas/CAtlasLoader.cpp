// The atlas manager's hidden components: the one that starts it and runs its release pass, and the one that runs its
// loads.
#include "hud/atlas/BuiltInLoad.h"
#include "hud/atlas/CAtlasMng.h"
#include "platform/assets/TextAsset.h"
#include "platform/async/Workers.h"
#include "platform/base/Text.h"
#include "platform/device/Device.h"
#include "platform/net/WebRequest.h"
#include "platform/scene/SceneObject.h"
#include "resources/AssetUtility.h"

using namespace Platform;

RunLocal<Weak<CAtlasMng::CAtlasLoader>> CAtlasMng::CAtlasLoader::s_pIns;

namespace {

/// The loader leaves this long after its last task.
constexpr float kIdleLife = 1;

/// The bundle in a downloaded body, or null when the request failed or the body is no bundle.
Task<Ref<Bundle>> OpenBundle(WebResponse response, std::string url) {
    if (!response.succeeded()) co_return nullptr;
    const Result<Ref<Bundle>> bundle = co_await Bundle::OpenAsync(BundleOrigin::Memory(std::move(response.body), url));
    co_return bundle ? *bundle : nullptr;
}

/// The texture of a downloaded body: a bundle's, or else a decoded picture's.
struct DownloadedTexture {
    Ref<Bundle> bundle;
    Ref<Texture> texture;
    // Set when the body opened as a bundle, whatever texture was found in it.
    bool fromAssets = false;
};

Task<DownloadedTexture> TakeTexture(WebResponse response, std::string url) {
    DownloadedTexture taken;
    if (!response.succeeded()) co_return taken;
    // The body is copied here and not moved, because it is needed again below when it turns out to
    // be no bundle.
    Result<Ref<Bundle>> bundle = co_await Bundle::OpenAsync(BundleOrigin::Memory(response.body, url));
    if (bundle) {
        taken.bundle = *bundle;
        taken.texture = AssetUtility::LoadTexture(taken.bundle);
        taken.fromAssets = true;
        co_return taken;
    }
    // Decoding goes to a worker, while the texture is made after the wait. If this fails too, the
    // result stays empty.
    Result<Bitmap> picture = co_await Workers::Run([body = std::move(response.body)] { return DecodeImage(body); });
    if (picture) {
        taken.texture = Make<Texture>(std::move(*picture));
        taken.texture->name(url);
    }
    co_return taken;
}

}  // namespace

CAtlasMng::CAtlasMngStart::CAtlasMngStart() {
    // The component that makes the manager is the one that gets m_pMng. A later one, for example
    // from a scene loaded again, keeps it null and removes its own object on the first frame.
    if (*s_pAltasMng) return;
    *s_pAltasMng = std::make_unique<CAtlasMng>();
    m_pMng = s_pAltasMng->get();
}

void CAtlasMng::CAtlasMngStart::OnFirstFrame() {
    if (CAtlasMng* mng = m_pMng.get()) {
        mng->AutoInit();
    } else {
        Destroy(sceneObject());
    }
}

void CAtlasMng::CAtlasMngStart::OnFixedStep() {
    // Called on each fixed step; ReleaseLogic itself decides whether its period has passed.
    if (CAtlasMng* mng = m_pMng.get()) mng->ReleaseLogic();
}

CAtlasMng::CAtlasLoader& CAtlasMng::CAtlasLoader::instance() {
    if (CAtlasLoader* loader = s_pIns->get()) return *loader;
    // OnFixedStep and OnQuit clear s_pIns themselves, so an object of this name may still exist
    // without being the current loader. It has to go before the new one takes the name.
    if (const Ref<SceneObject> stale = SceneObject::Find(kLoaderObjectName)) DestroyNow(stale);
    const Ref<SceneObject> object = SceneObject::Create(kLoaderObjectName);
    if (Device::Current().playing) object->KeepAcrossScenes();
    object->hideFlags = kHiddenFlags;
    const Ref<CAtlasLoader> loader = object->GetOrAddComponent<CAtlasLoader>();
    object->active(true);
    *s_nLowQuality = 0;
    // Called for its side effect: with the value just set to 0, it measures the memory anew. This
    // also ends an earlier SetQuality.
    IsLowQuality();
    *s_pIns = loader.get();
    return *loader;
}

// Counted before the coroutine starts, and matched by one EndTask on each of its ways out. While
// the count is above 0, OnFixedStep does not remove the loader, which the coroutine still uses
// after its waits.
void CAtlasMng::CAtlasLoader::BeginTask() {
    ++m_nTaskNumb;
    m_fStart = Now();
}

void CAtlasMng::CAtlasLoader::EndTask() {
    if (m_nTaskNumb > 0) --m_nTaskNumb;
    // The idle time starts anew with each task that ends.
    m_fLastTime = Now();
}

void CAtlasMng::CAtlasLoader::StartInit(CAtlasMng* mng, bool reload) {
    BeginTask();
    LoadAtlasCfgData(mng, reload);
    // Counted twice and ended once: once a configuration has loaded, the loader stays for the run.
    ++m_nTaskNumb;
}

void CAtlasMng::CAtlasLoader::StartLoatAtlas(CAtlasMng* mng, int atlasId, bool reload) {
    if (mng) StartLoatAtlas(mng, mng->RecordOf(mng->GetAtlasByID(atlasId)), reload);
}

void CAtlasMng::CAtlasLoader::StartLoatAtlas(CAtlasMng* mng, std::shared_ptr<UITexAtlas> atlas, bool reload) {
    BeginTask();
    LoadAtlasMaterial(mng, std::move(atlas), reload);
}

void CAtlasMng::CAtlasLoader::StartLoadOtherTexture(CAtlasMng* mng, const std::string& url) {
    BeginTask();
    LoadOtherTexture(mng, url);
}

Task<> CAtlasMng::CAtlasLoader::LoadAtlasCfgData(Weak<CAtlasMng> mng, bool reload) {
    const Ref<TextAsset> asset = co_await HudDetail::LoadBuiltIn<TextAsset>("HUD/assets_byte");
    // The manager is held weakly, since it may end during the load; the task is then closed
    // without a configuration.
    if (CAtlasMng* manager = mng.get()) {
        if (!asset) {
            // A missing asset goes to InitCfg for a reload as well.
            manager->InitCfg(std::nullopt);
        } else if (reload) {
            manager->ReloadCfg(ByteView(asset->bytes()));
        } else {
            manager->InitCfg(ByteView(asset->bytes()));
        }
    }
    EndTask();
}

Task<> CAtlasMng::CAtlasLoader::LoadAtlasMaterial(Weak<CAtlasMng> mng, std::shared_ptr<UITexAtlas> atlas, bool reload) {
    if (!atlas || !mng) {
        // Balances the BeginTask of StartLoatAtlas, which has counted before the atlas was
        // checked.
        EndTask();
        co_return;
    }
    const bool separateAlpha = atlas->m_szShaderName == kMainAlphaShader;
    const bool low = TakesLowResolution(*atlas);
    const std::string base = "res_texture_" + atlas->m_szAtlasName;
    const std::string extension(kAssetBundleExtension);
    // For an atlas named Icons the name is res_texture_Icons, or res_texture_Icons_l at low
    // resolution, plus the extension. Its alpha is res_texture_Icons_alpha or
    // res_texture_Icons_alpha_l.
    const std::string mainUrl = mng->GetUIResURL(base + (low ? "_l" : "") + extension);
    const Task<WebResponse> mainRequest = WebRequest{.url = mainUrl}.Send();
    Task<WebResponse> alphaRequest;
    std::string alphaUrl;
    if (separateAlpha) {
        alphaUrl = mng->GetUIResURL(base + (low ? "_alpha_l" : "_alpha") + extension);
        // Sent before the main request is awaited, so that the two downloads overlap.
        alphaRequest = WebRequest{.url = alphaUrl}.Send();
    }
    const Ref<Bundle> mainBundle = co_await OpenBundle(co_await mainRequest, mainUrl);
    const Ref<Bundle> alphaBundle = separateAlpha ? co_await OpenBundle(co_await alphaRequest, alphaUrl) : nullptr;
    if (CAtlasMng* manager = mng.get()) {
        if (mainBundle) {
            manager->OnQueryAtlasTex(mainBundle, alphaBundle, atlas.get(), reload);
        } else {
            // Reported without bundles, so the atlas keeps its present textures but stops loading
            // and its callbacks run. An alpha that arrived without its main texture is of no use
            // and is unloaded.
            manager->OnQueryAtlasTex(nullptr, nullptr, atlas.get(), reload);
            if (alphaBundle) alphaBundle->Unload(true);
        }
    }
    EndTask();
}

Task<> CAtlasMng::CAtlasLoader::LoadOtherTexture(Weak<CAtlasMng> mng, std::string url) {
    std::string requestUrl = url;
    const std::string extension(kAssetBundleExtension);
    const std::size_t slash = url.rfind('/');
    if (IsLowQuality() && slash != std::string::npos && mng) {
        // For a file Back with the bundle extension this asks for Back_l. The address changes only
        // if the manager knows such an asset, so a picture without a small variant is loaded at
        // full size.
        const std::string lowName = ReplaceAll(url.substr(slash + 1), extension, "") + "_l";
        if (mng->IsHaveAsset(lowName)) requestUrl = ReplaceAll(url, extension, "_l" + extension);
    }
    const DownloadedTexture taken = co_await TakeTexture(co_await WebRequest{.url = requestUrl}.Send(), requestUrl);
    if (CAtlasMng* manager = mng.get()) {
        // Reports the address that was asked for, not the one that was loaded, so that the small
        // variant answers the request for the full one.
        manager->OnLoadOtherTexture(url, taken.bundle, taken.texture, taken.fromAssets);
    } else if (taken.bundle) {
        // With the manager gone nobody else would take the bundle.
        taken.bundle->Unload(true);
    }
    EndTask();
}

Task<> CAtlasMng::CAtlasLoader::LoadAtlasMaterialByBundle(CAtlasMng* mng, int atlasId, bool reload) {
    if (!mng) return CompletedTask();
    BeginTask();
    // This method is no coroutine: it turns the raw pointers into a weak manager and a shared
    // atlas, which the coroutine can hold across its wait.
    return LoadAtlasByBundle(mng, mng->RecordOf(mng->GetAtlasByID(atlasId)), reload);
}

Task<> CAtlasMng::CAtlasLoader::LoadAtlasByBundle(Weak<CAtlasMng> mng, std::shared_ptr<UITexAtlas> atlas, bool reload) {
    if (!atlas || !mng) {
        EndTask();
        co_return;
    }
    const std::string main = "res_texture_" + ToLower(atlas->m_szAtlasName);
    const bool separateAlpha = atlas->m_szShaderName == kMainAlphaShader;
    const std::string alpha =
        separateAlpha ? ToLower(main + (TakesLowResolution(*atlas) ? "_mini_alpha_l" : "_mini_alpha")) : "";
    // Gives back the references of the previous load and clears m_bAddAssetBundleRef, so that the
    // new names can be counted below.
    mng->RealReleaseMaterial(atlas.get());
    if (mng->m_lpFuncDownUITexture) co_await mng->m_lpFuncDownUITexture(main, alpha);
    if (CAtlasMng* manager = mng.get()) {
        // Two loads of one atlas may overlap in the wait above. The flag lets the first to return
        // take the references, and the second adds none.
        if (!atlas->m_bAddAssetBundleRef) {
            atlas->m_bAddAssetBundleRef = true;
            atlas->m_szMainResName = main;
            // Empty when the shader needs no separate alpha; AddTextureRef then does nothing for
            // it.
            atlas->m_szAlphaResName = alpha;
            manager->AddTextureRef(main, 1, true);
            manager->AddTextureRef(alpha, 1, true);
        }
        const auto& textureOf = manager->m_lpFuncGetLoadTexture;
        const Ref<Texture> tex = textureOf ? textureOf(main) : nullptr;
        const Ref<Texture> texAlpha = textureOf && !alpha.empty() ? textureOf(alpha) : nullptr;
        manager->OnQueryAtlasTexByAssetBundle(tex, texAlpha, atlas.get(), reload);
    }
    EndTask();
}

Task<> CAtlasMng::CAtlasLoader::LoadOtherTextureByAssetBundle(CAtlasMng* mng, std::string url) {
    BeginTask();
    // Made before the wait, after which the raw pointer may no longer be valid.
    const Weak<CAtlasMng> owner = mng;
    std::string_view path = url;
    if (path.starts_with("file:///")) {
        path.remove_prefix(8);
    } else if (path.starts_with("file://")) {
        path.remove_prefix(7);
    }
    // Without a slash, rfind gives npos, and adding 1 wraps to 0, so the whole path is taken. The
    // name ends at its first dot: Back.v2.png becomes back.
    std::string name(path.substr(path.rfind('/') + 1));
    name = ToLower(name.substr(0, name.find('.')));
    if (owner && owner->m_lpFuncDownUITexture) co_await owner->m_lpFuncDownUITexture(name, "");
    if (CAtlasMng* manager = owner.get()) {
        const Ref<Texture> tex = manager->m_lpFuncGetLoadTexture ? manager->m_lpFuncGetLoadTexture(name) : nullptr;
        manager->OnLoadOtherTextureByAssetBundle(url, name, tex);
    }
    EndTask();
}

void CAtlasMng::CAtlasLoader::OnFixedStep() {
    if (m_nTaskNumb != 0 || !(Now() - m_fLastTime > kIdleLife)) return;
    // A newer loader may have taken the place already, and its entry must stay.
    if (s_pIns->get() == this) *s_pIns = nullptr;
    Destroy(sceneObject());
}

// Unlike OnFixedStep, this waits neither for running tasks nor for the idle time.
void CAtlasMng::CAtlasLoader::OnQuit() {
    if (s_pIns->get() == this) *s_pIns = nullptr;
    Destroy(sceneObject());
}
