#pragma once

#include <map>
#include <string>
#include <vector>

#include <tsl/ordered_map.h>

#include "platform/assets/Bundle.h"
#include "platform/base/RunLocal.h"
#include "platform/scene/SceneObject.h"

class SerializeText;
class UIFont;

/// The registry of the UI templates of one bundle, and the cache of fonts by path. The gameplay code makes and installs
/// the registry; without one, fonts come from the built-in resources. Loaded templates wait, invisible and not
/// started, below the inactive root "_ui_res_root". Main thread only.
class UIPrefabLoader : public Platform::Mortal {
public:
    static constexpr const char* kRootName = "_ui_res_root";
    /// The template of the HUD's title font.
    static constexpr const char* kTitleFontPath = "HUD/DFont.prefab";

    UIPrefabLoader() = default;
    UIPrefabLoader(const UIPrefabLoader&) = delete;
    UIPrefabLoader& operator=(const UIPrefabLoader&) = delete;
    ~UIPrefabLoader() { EndLife(); }

    /// The installed registry, or null. The registry stays the caller's to keep.
    static UIPrefabLoader* instance();
    static void instance(UIPrefabLoader* loader);

    /// The font of a template: the registry's, else the built-in one, else the registry's default font. A lookup that
    /// found nothing is tried again by the next call. Blocks the frame while it reads.
    static Ref<Platform::Object> LoadFont(const std::string& path);
    /// Of a registry that has none yet, a font on an object named "DFont" becomes the default font.
    static void RegisterFont(UIFont* font);
    /// "HUD/DFont.prefab" gives "DFont".
    static std::string GetFileName(const std::string& path);
    static Ref<Platform::Object> Load(const std::string& name);
    static bool IsUIPrefab(const std::string& name);
    static Ref<Platform::Object> LoadUIRoot() { return nullptr; }
    static void DestroyImmediate(const Ref<Platform::Object>& obj);

    /// Indexes the templates of the bundle by lower-case file name, for loading on demand.
    void SetPackResBundle(const Ref<Platform::Bundle>& bundle);
    /// Loads every template of the bundle at once.
    void LoadAllUI(const Ref<Platform::Bundle>& bundle);
    Ref<Platform::Object> LoadUIResource(const std::string& name);
    /// Loads the first template that is indexed and not loaded; false when there is none.
    bool DoNextDelayLoad();
    bool IsInDelayList(const std::string& lowerName) const { return m_DelayLoad.contains(lowerName); }
    // For a caller that loads templates itself.
    void OnBeginAsyncLoadUI();
    void OnAsyncLoadUI(const std::string& name, const Ref<Platform::Object>& asset);
    void OnEndAsyncLoadUI() { m_bAsyncPreLoad = false; }
    /// Forgets the bundle, uninstalls the registry and destroys the hidden root.
    void ReleaseUIResource();

    /// The three name lists, as a text record.
    void Serialize(SerializeText& ar);
    void ReadFrom(Platform::ByteView bytes);
    static void SerializePrefabName(SerializeText& ar, std::string& name);

    std::vector<std::string> m_UIPrefabName;
    std::vector<std::string> m_DependPrefabName;
    std::vector<std::string> m_FontPrefabName;
    std::map<std::string, Ref<Platform::Object>> m_AllObj;
    /// Indexed templates that are not loaded yet: key to the bundle's asset name.
    tsl::ordered_map<std::string, std::string> m_DelayLoad;
    Ref<Platform::Bundle> m_packResBundle;
    Ref<Platform::SceneObject> m_uiResRoot;
    Platform::Weak<UIFont> m_dfFont;
    bool m_bAsyncPreLoad = false;

    static RunLocal<std::map<std::string, Ref<Platform::Object>>> s_FontList;

private:
    /// The admission filter of the bundle index: templates below a folder prefix.
    static bool IsNeedLoad(const std::string& lowerName);
    void EnsureRoot();
    void Register(const std::string& lowerName, const Ref<Platform::Object>& asset);

    static RunLocal<Platform::Weak<UIPrefabLoader>> s_UIPrefabLoader;
};

/// Pairs of parent and child panel names, as a text record. Offered to the gameplay code.
class UIRootLoader {
public:
    struct RootChildPanel {
        std::string m_szParentName;
        std::string m_szChildName;
    };

    void PushChiid(const std::string& parent, const std::string& child) {
        m_AllChild.push_back(std::make_shared<RootChildPanel>(RootChildPanel{parent, child}));
    }
    void Serialize(SerializeText& ar);
    void ReadFrom(Platform::ByteView bytes);
    static void SerializeChildPanel(SerializeText& ar, std::shared_ptr<RootChildPanel>& panel);

    std::vector<std::shared_ptr<RootChildPanel>> m_AllChild;
};
