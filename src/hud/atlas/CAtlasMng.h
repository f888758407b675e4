#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <tsl/ordered_map.h>

#include "core/containers/CMyArray.h"
#include "hud/atlas/UITexAtlas.h"
#include "platform/async/Task.h"
#include "platform/base/Bytes.h"
#include "platform/base/RunLocal.h"
#include "platform/scene/Component.h"

class CSerialize;
class SerializeText;

/// The one texture-atlas manager of the HUD, reached as CAtlasMng::instance(). It knows every sprite and atlas of the
/// configuration "HUD/assets_byte" by name and by a 1-based id (0 meaning none), hands out atlas materials counted by
/// reference, fetches textures by URL, and releases what nobody has queried for 15 seconds (sooner on devices with
/// 1024 MB or less) in a pass at the engine's fixed-rate step. Main thread only.
///
/// Atlas records live as long as the manager: a reload updates them in place, so their materials and references
/// survive it. Sprite records live until the next reload. Lookups never wait for the configuration; before it has
/// arrived they answer null, 0 or the default records.
class CAtlasMng : public Platform::Mortal {
public:
    /// The file name of a downloadable atlas bundle, in its URL.
    using GetResURL = Delegate<std::string(const std::string& szFileName)>;
    /// Downloads one or two texture resources by name; the empty name asks for none.
    using LPFuncDownUITexture = Delegate<Task<>(const std::string& szResName1, const std::string& szResName2)>;
    using LPFuncGetLoadTexture = Delegate<Ref<Platform::Texture>(const std::string& szResName)>;
    using LPFuncAddTextureRef = Delegate<void(const std::string& szResName, int nAddRef, bool bImmRelease)>;
    using IsHaveAssetFunc = Delegate<bool(const std::string& szFileName)>;
    /// At the end of a load: the texture (the placeholder after a failure) and whether it is valid. A query that finds
    /// the texture there already calls back at once, with false.
    using OnLoadNetTexture = Delegate<void(const std::string& url, const Ref<Platform::Texture>& tex, bool bDelayLoad)>;

    using SpriteMap = tsl::ordered_map<std::string, std::shared_ptr<UISpriteInfo>>;
    using AtlasMap = tsl::ordered_map<std::string, std::shared_ptr<UITexAtlas>>;

    /// The name of the shader that marks an atlas with a separate alpha texture.
    static constexpr std::string_view kMainAlphaShader = "Unlit/Transparent Colored MainAlpha";
    static constexpr std::string_view kMainAlphaSlot = "_MainAlpha";
    static constexpr std::string_view kHyperlinkShader = "Unlit/FillSolid";
    /// The ending of every downloadable atlas and texture bundle file.
    static constexpr std::string_view kAssetBundleExtension = ".bundle";
    static constexpr const char* kStartObjectName = "_AltasMng_Start";
    static constexpr const char* kLoaderObjectName = "_AltasMng_Loader";
    /// Hidden, not editable, never saved and kept when unused assets are unloaded.
    static constexpr int kHiddenFlags = 61;

    /// One texture fetched by URL, shared by all who query that URL.
    class CUITextureCache {
    public:
        /// Handed out: the placeholder while loading or after a failure.
        Ref<Platform::Texture> m_tex;
        Ref<Platform::Texture> m_defTex;
        /// Engine time of the request or of the last release.
        float m_fTime = 0;
        int m_nRef = 0;
        bool m_bLoading = false;
        bool m_bValidTexture = false;
        bool m_bFromAssets = false;
        bool m_bQueryAssetBundleRef = false;
        std::string m_szResName;
        Ref<Platform::Bundle> m_mainBundle;
        std::vector<OnLoadNetTexture> m_pOnLoadFunc;
    };

    /// Creates the manager and drives its release pass; lives on the hidden object "_AltasMng_Start".
    class CAtlasMngStart final : public Platform::Component {
    public:
        CAtlasMngStart();

        /// Null when a manager already existed at construction, or once it has quit.
        Platform::Weak<CAtlasMng> m_pMng;

    private:
        void OnFirstFrame() override;
        void OnFixedStep() override;
    };

    /// Runs the loads of the manager; lives on the hidden object "_AltasMng_Loader" and removes itself 1 s after its
    /// last task, once no configuration load has ever run on it.
    class CAtlasLoader final : public Platform::Component {
    public:
        static CAtlasLoader& instance();

        /// Loads the configuration, for InitCfg or, with `reload`, for ReloadCfg.
        void StartInit(CAtlasMng* mng, bool reload);
        /// The URL route of one atlas; the id is resolved at once.
        void StartLoatAtlas(CAtlasMng* mng, int atlasId, bool reload);
        void StartLoadOtherTexture(CAtlasMng* mng, const std::string& url);

        /// The hook routes, offered to the gameplay code.
        Task<> LoadAtlasMaterialByBundle(CAtlasMng* mng, int atlasId, bool reload);
        Task<> LoadOtherTextureByAssetBundle(CAtlasMng* mng, std::string url);

        float m_fStart = 0;
        float m_fLastTime = 0;
        int m_nTaskNumb = 0;

    private:
        friend class CAtlasMng;

        void StartLoatAtlas(CAtlasMng* mng, std::shared_ptr<UITexAtlas> atlas, bool reload);
        Task<> LoadAtlasCfgData(Platform::Weak<CAtlasMng> mng, bool reload);
        Task<> LoadAtlasMaterial(Platform::Weak<CAtlasMng> mng, std::shared_ptr<UITexAtlas> atlas, bool reload);
        Task<> LoadOtherTexture(Platform::Weak<CAtlasMng> mng, std::string url);
        Task<> LoadAtlasByBundle(Platform::Weak<CAtlasMng> mng, std::shared_ptr<UITexAtlas> atlas, bool reload);
        void BeginTask();
        void EndTask();
        void OnFixedStep() override;
        void OnQuit() override;

        static RunLocal<Platform::Weak<CAtlasLoader>> s_pIns;
    };

    CAtlasMng();
    virtual ~CAtlasMng();
    CAtlasMng(const CAtlasMng&) = delete;
    CAtlasMng& operator=(const CAtlasMng&) = delete;

    /// Creates the manager, with its hidden object, on first use, and starts loading the configuration.
    static CAtlasMng* instance();
    /// Creates nothing.
    static CAtlasMng* instance_ptr();
    /// For application quit: destroys the hidden object and ends the manager.
    static void Quit();

    void AutoInit();
    virtual void InitAltasCfg();
    /// Only calls InitAltasCfg.
    void InitAtlasMng();
    void FirstLod();
    /// The first configuration; null bytes, or a configuration already in place, only end the loading state.
    void InitCfg(std::optional<Platform::ByteView> bytes);
    /// Reloads the configuration after a download of the gameplay code.
    virtual void OnAfterDown();
    /// Takes a configuration whose SaveCount is above the one in use.
    void ReloadCfg(std::optional<Platform::ByteView> bytes);
    /// Gives ids to the records; answers whether any record got a new one.
    bool MakeSpriteAtlasID();

    virtual void SaveAltasCfg() {}
    void OnAtlasLoad(int /*atlasId*/) {}
    virtual bool IsEditorMode() { return false; }
    bool IsForceOneTexture() { return false; }
    bool IsInitAssetManager() { return false; }
    virtual bool DeleteSprite(const std::vector<std::string>& /*names*/) { return true; }
    virtual Platform::Color GetAtlasPixelBilinear(int /*atlasId*/, float /*u*/, float /*v*/) {
        return Platform::Color::White();
    }

    /// The configuration record, binary or text.
    void Serialize(CSerialize& ar);
    void SerializeToTxt(SerializeText& ar);
    static void SerializeIterator(CSerialize& ar, std::string& key, std::shared_ptr<UISpriteInfo>& value);
    static void SerializeIterator(CSerialize& ar, std::string& key, std::shared_ptr<UITexAtlas>& value);
    static void SerializeIterator(SerializeText& ar, std::string& key, std::shared_ptr<UISpriteInfo>& value);
    static void SerializeIterator(SerializeText& ar, std::string& key, std::shared_ptr<UITexAtlas>& value);

    // The gameplay code's hooks. None is required.
    void SetUIResURLFunc(GetResURL func) { m_lpGetUIResURL = std::move(func); }
    void SetUIResPathFunc(GetResURL func) { m_lpGetUIResPath = std::move(func); }
    void SetDownUITextureFunc(LPFuncDownUITexture func) { m_lpFuncDownUITexture = std::move(func); }
    void SetGetLoadTextureFunc(LPFuncGetLoadTexture func) { m_lpFuncGetLoadTexture = std::move(func); }
    void SetFuncAddTextureRef(LPFuncAddTextureRef func) { m_lpFuncAddTextureRef = std::move(func); }
    void SetFindFunc(IsHaveAssetFunc func) { m_pHaveAssetFunc = std::move(func); }
    bool IsHaveAsset(const std::string& name) const { return m_pHaveAssetFunc && m_pHaveAssetFunc(name); }

    /// Where a downloadable atlas file is: the gameplay code's address once a configuration has been parsed, else
    /// the streaming-assets folder.
    std::string GetUIResURL(const std::string& fileName) const;
    /// A file URL of the streaming-assets folder, for the platform.
    static std::string GetStreamAssetsURL(const std::string& fileName);
    /// "Ios", "Android" or "Windows".
    static std::string GetTargetPlatName();

    // Lookups; none loads anything unless it says so.
    int GetAllSpriteNumb() const { return static_cast<int>(m_AllSprite.size()); }
    int GetAllAtlasNumb() const { return static_cast<int>(m_TexAtlas.size()); }
    bool FindSpriteByName(const std::string& name) const { return m_AllSprite.contains(name); }
    UISpriteInfo* GetSprite(const std::string& name) const;
    std::vector<UISpriteInfo*> GetAllSprite() const;
    UITexAtlas* GetAltas(const std::string& name) const;
    /// Null for an empty or unknown sprite.
    const std::string* GetAtlasNameBySpriteName(const std::string& name) const;
    int SpriteNameToID(const std::string& name) const;
    int GetSpriteAtlasID(const std::string& name) const;
    int AtlasNameToID(const std::string& name) const;
    /// Any integer is a valid argument; ids outside the tables answer null or 0.
    UISpriteInfo* GetSpriteByID(int id) const;
    /// The default record, with empty rectangles, for an unknown id.
    UISpriteInfo* GetSafeSpriteByID(int id) const;
    UITexAtlas* GetAtlasByID(int id) const;
    UITexAtlas* FastGetAtlasBySpriteID(int id) const;
    UITexAtlas* GetSafeAltasBySpriteID(int id) const;
    int GetAtlasIDBySpriteID(int id) const;
    int GetSpriteWidth(int id) const;
    int GetSpriteHeight(int id) const;
    bool IsLoadAtlasBySpriteID(int id) const;
    bool IsQueryAtlasBySpriteID(int id) const { return IsLoadAtlasBySpriteID(id); }
    int GetAtlasRefBySpriteID(int id) const;
    int GetSpriteAtlasVersion(int id) const;
    /// Also requests the atlas's texture when it has no material, without taking a reference.
    UITexAtlas* GetAltasBySpriteID(int id);
    UITexAtlas* GetAltasBySpriteName(const std::string& name);

    // Atlas references. Each query counts one reference and loads the texture when it is missing; the callback is
    // called once that load has set the textures, unless its owner has gone.
    void QueryAtlasByID(int atlasId, UITexAtlas::OnLoadAtlas onLoad);
    void QueryAtlasBySpriteID(int spriteId, UITexAtlas::OnLoadAtlas onLoad);
    void QueryByAtlas(UITexAtlas* atlas, UITexAtlas::OnLoadAtlas onLoad);
    void QueryAtlasBySpriteName(const std::string& name);
    /// Always true.
    virtual bool QueryAltasTex(UITexAtlas* atlas, UITexAtlas::OnLoadAtlas onLoad);
    /// A release without a query is ignored.
    void ReleaseAtlasByID(int atlasId);
    void ReleaseAtlasBySprteID(int spriteId);
    void RelaaseByAtlas(UITexAtlas* atlas);
    void PushReleaseAtlasID(int atlasId);
    /// Takes the textures off the atlas's material; a later query loads them again.
    virtual void RealReleaseMaterial(UITexAtlas* atlas);
    /// The release pass, at every fixed-rate step.
    void ReleaseLogic();
    /// Textures are dropped, never destroyed, by the manager.
    void DestroyTexture(const Ref<Platform::Texture>& /*texture*/, bool /*fromAssets*/) {}
    /// The built-in route: "HUD/<name>_mini" and "HUD/<name>_mini_alpha", kept for the whole run. Without an atlas,
    /// a preload that only fills the texture maps.
    void LoadAltasTexByName(const std::string& atlasName, UITexAtlas* atlas, UITexAtlas::OnLoadAtlas onLoad = {});
    /// Completions of the URL and the hook route. A URL load that failed keeps the atlas's bundles.
    void OnQueryAtlasTex(const Ref<Platform::Bundle>& bundle, const Ref<Platform::Bundle>& alphaBundle,
                         UITexAtlas* atlas, bool reload);
    void OnQueryAtlasTexByAssetBundle(const Ref<Platform::Texture>& tex, const Ref<Platform::Texture>& texAlpha,
                                      UITexAtlas* atlas, bool reload);

    // Textures by URL, counted by reference.
    /// The texture, or a transparent placeholder while it loads or after its load failed (which the next query
    /// retries). The callback is called once with the texture.
    Ref<Platform::Texture> QueryNetTexture(const std::string& url, OnLoadNetTexture onLoad, int callIndex = 0);
    void ReleaseNetTexture(const std::string& url, bool immRelease);
    /// The loading-screen picture: the previous one is released once the new one has arrived, and kept when the new
    /// one fails.
    void PrepareLoadingTexture(const std::string& url);
    const std::string& GetCurrentLoadingUrl() const { return m_szLoadingUrl; }
    void OnLoadLoadingTexture(const std::string& url, const Ref<Platform::Texture>& tex, bool delayLoad);
    /// Releases every idle URL texture, and puts the next pass a minute away.
    void OnSwitchScene();
    void ReleaseTextureCache(bool switchScene);
    void ImmReleaseCacheTexture(CUITextureCache& entry);
    void OnLoadOtherTexture(const std::string& url, const Ref<Platform::Bundle>& bundle,
                            const Ref<Platform::Texture>& tex, bool fromAssets);
    void OnLoadOtherTextureByAssetBundle(const std::string& url, const std::string& resName,
                                         const Ref<Platform::Texture>& tex);
    /// 1 x 1, transparent black.
    static Ref<Platform::Texture> CreateDefaultTexture();

    // The hyperlink material, on the shader "Unlit/FillSolid"; its count never goes below 0.
    const Ref<Platform::Material>& GetHypelinkMaterial();
    const Ref<Platform::Material>& QueryHypelinkMaterial();
    void ReleaseHypelinkMaterial();

    /// Devices with 1024 MB or less are low-memory devices.
    static bool IsLowQuality();
    /// 0 low, 1 normal.
    static void SetQuality(int n);

    SpriteMap m_AllSprite;
    AtlasMap m_TexAtlas;
    /// The atlases with at least one outstanding query, by id.
    tsl::ordered_map<int, UITexAtlas*> m_QueryAtlas;
    CMyArray<UISpriteInfo*> m_SpritePtr;
    CMyArray<UITexAtlas*> m_AtlasPtr;
    /// Atlas ids, the newest at the front.
    CMyArray<int> m_NeedReleaseAtlas;
    tsl::ordered_map<std::string, std::shared_ptr<CUITextureCache>> m_TexCache;
    CMyArray<std::string> m_tempDelete;
    std::string m_szLoadingUrl;
    std::shared_ptr<UITexAtlas> m_defTexAltas;
    UISpriteInfo m_defSprite;
    bool m_bInitCfg = false;
    int n_nObjNumb = 0;
    float m_fNextUpdateTime = 0;
    float m_fNextCheckPanelTime = 0;
    /// The SaveCount of the configuration in use.
    int m_nFileVersion = 0;
    bool m_bLoadingCfg = false;
    /// Configurations parsed so far.
    int m_nLoadNumb = 0;
    Ref<Platform::Material> m_hyperlinkMat;
    int m_hyperlinkMatRef = 0;
    GetResURL m_lpGetUIResURL;
    GetResURL m_lpGetUIResPath;
    LPFuncDownUITexture m_lpFuncDownUITexture;
    LPFuncGetLoadTexture m_lpFuncGetLoadTexture;
    LPFuncAddTextureRef m_lpFuncAddTextureRef;
    IsHaveAssetFunc m_pHaveAssetFunc;

    static RunLocal<std::unique_ptr<CAtlasMng>> s_pAltasMng;
    /// 0 unknown, 1 low, 2 normal.
    static RunLocal<int> s_nLowQuality;
    /// The textures of the built-in route, by atlas name, kept for the whole run.
    static RunLocal<tsl::ordered_map<std::string, Ref<Platform::Texture>>> m_altasTex;
    static RunLocal<tsl::ordered_map<std::string, Ref<Platform::Texture>>> m_altasTexAlpha;

private:
    /// An idle atlas or URL texture goes this many seconds after its last release.
    static constexpr float kReleaseDelay = 15;

    /// Engine time in seconds: the clock of the release pass and of the loader.
    static float Now();
    /// Unloads the bundle together with what was loaded from it, and forgets it.
    static void UnloadBundle(Ref<Platform::Bundle>& bundle);
    /// Adds or drops a reference on a resource of the hook route; nothing without the hook or without a name.
    void AddTextureRef(const std::string& name, int add, bool immRelease) const;
    int ObjectStamp() const { return GetAllSpriteNumb() + GetAllAtlasNumb() + 10; }
    std::shared_ptr<UITexAtlas> RecordOf(const UITexAtlas* atlas) const;
    /// On a low-memory device, an atlas that may and is larger than 256 pixels takes its low-resolution files.
    static bool TakesLowResolution(const UITexAtlas& atlas);
    static Ref<Platform::Material> MakeAtlasMaterial(const UITexAtlas& atlas);
    static Task<> LoadBuiltInTextures(std::string name, std::shared_ptr<UITexAtlas> atlas,
                                      UITexAtlas::OnLoadAtlas onLoad);
    static void CallAndClear(std::vector<UITexAtlas::OnLoadAtlas>& callbacks);
    CUITextureCache* CachedTexture(const std::string& url) const;
    CUITextureCache& NewIdleEntry(const std::string& url, const Ref<Platform::Texture>& tex);
    /// A finished load of a URL that is still cached.
    void Arrive(const std::string& url, CUITextureCache& entry, const Ref<Platform::Texture>& tex,
                const Ref<Platform::Bundle>& bundle);
    void InvokeWaiting(const std::string& url, CUITextureCache& entry);
};
