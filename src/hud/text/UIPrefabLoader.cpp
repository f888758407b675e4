/*
 * Looks up UI templates and fonts by name through one installed registry. SetPackResBundle fills
 * m_DelayLoad with names still to load; LoadUIResource takes a name out of it, loads the template
 * and stores it in m_AllObj, which answers later requests. Both maps use lower-case keys. LoadFont
 * sits on top and asks its own cache, the registry, the built-in resources and last the default
 * font noted by RegisterFont. Objects that are not templates hang below a hidden root, which has
 * to exist before Register can move them there.
 */
#include "hud/text/UIPrefabLoader.h"

#include "hud/text/UIFont.h"
#include "platform/assets/Resources.h"
#include "platform/base/Text.h"
#include "platform/device/Device.h"
#include "serialization/SerializeText.h"

using namespace Platform;

RunLocal<std::map<std::string, Ref<Object>>> UIPrefabLoader::s_FontList;
RunLocal<Weak<UIPrefabLoader>> UIPrefabLoader::s_UIPrefabLoader;

namespace {

/// The folder in front of every template of a UI bundle, "assets/uiprefabs" or another of its length.
constexpr std::size_t kFolderPrefix = 16;
constexpr std::string_view kTemplateEnding = ".prefab";
constexpr std::string_view kEmptyTemplate = "empty_ui";
constexpr std::string_view kDefaultFontKey = "dfont";
constexpr std::string_view kDefaultFontObject = "DFont";

/// The font component of a template, or null.
Ref<UIFont> FontOf(const Ref<Object>& asset) {
    const Ref<SceneObject> object = asset.As<SceneObject>();
    return object ? object->GetComponent<UIFont>() : nullptr;
}

}  // namespace

UIPrefabLoader* UIPrefabLoader::instance() {
    return s_UIPrefabLoader->get();
}

void UIPrefabLoader::instance(UIPrefabLoader* loader) {
    *s_UIPrefabLoader = loader;
}

Ref<Object> UIPrefabLoader::LoadFont(const std::string& path) {
    if (const auto cached = s_FontList->find(path); cached != s_FontList->end()) {
        if (cached->second) return cached->second;
        s_FontList->erase(cached);
    }
    UIPrefabLoader* registry = instance();
    Ref<Object> font;
    if (registry) {
        // Only the file name reaches the registry: "HUD/DFont.prefab" asks for "DFont", which is
        // looked up as "dfont".
        if (const Ref<Object> asset = registry->LoadUIResource(GetFileName(path)); asset.As<SceneObject>()) {
            // A registry template settles the answer even when it has no UIFont: neither the
            // built-in resources nor the default font is tried then.
            font = FontOf(asset);
            (*s_FontList)[path] = font;
            return font;
        }
    }
    // Like the registry's templates, a built-in template answers its font.
    const Ref<Object> builtIn = Resources::Load(path);
    font = builtIn.As<SceneObject>() ? Ref<Object>(FontOf(builtIn)) : builtIn;
    if (!font && registry && registry->m_dfFont) font = Ref<Object>(registry->m_dfFont.get());
    (*s_FontList)[path] = font;
    return font;
}

void UIPrefabLoader::RegisterFont(UIFont* font) {
    UIPrefabLoader* registry = instance();
    if (!font || !registry || registry->m_dfFont) return;
    const Ref<SceneObject> object = font->sceneObject();
    if (object && object->name() == kDefaultFontObject) registry->m_dfFont = font;
}

std::string UIPrefabLoader::GetFileName(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = path.rfind('.');
    // A dot starts the extension only after the last slash. In "ui.v2/bag" the dot is at 2 and the
    // name starts at 6, so the end is the path's own and the result is "bag".
    const std::size_t end = dot == std::string::npos || dot < start ? path.size() : dot;
    return path.substr(start, end - start);
}

Ref<Object> UIPrefabLoader::Load(const std::string& name) {
    UIPrefabLoader* registry = instance();
    return registry ? registry->LoadUIResource(name) : nullptr;
}

// Answers from the two maps without loading. A name whose load on demand failed is in neither, so
// it stops counting as a UI template.
bool UIPrefabLoader::IsUIPrefab(const std::string& name) {
    const UIPrefabLoader* registry = instance();
    if (!registry) return false;
    const std::string lower = ToLower(name);
    return registry->m_AllObj.contains(lower) || registry->m_DelayLoad.contains(lower);
}

void UIPrefabLoader::DestroyImmediate(const Ref<Object>& obj) {
    if (!obj) return;
    if (Device::Current().isEditor()) {
        DestroyNow(obj);
    } else {
        Destroy(obj);
    }
}

bool UIPrefabLoader::IsNeedLoad(const std::string& lowerName) {
    return lowerName.size() > kFolderPrefix && lowerName.ends_with(kTemplateEnding);
}

void UIPrefabLoader::SetPackResBundle(const Ref<Bundle>& bundle) {
    m_packResBundle = bundle;
    if (!bundle) return;
    for (const std::string& assetName : bundle->assetNames()) {
        const std::string lower = ToLower(assetName);
        if (lower == kEmptyTemplate || !IsNeedLoad(lower)) continue;
        // Folders are dropped: "assets/uiprefabs/hud/bag.prefab" becomes "/hud/bag.prefab", then
        // "bag.prefab" and the key "bag". Files of one name in two folders share a key, and the
        // later one wins.
        std::string rest = lower.substr(kFolderPrefix);
        const std::size_t slash = rest.rfind('/');
        if (slash != std::string::npos && rest != "/dfont.prefab") rest.erase(0, slash + 1);
        rest = rest.substr(0, rest.find(kTemplateEnding));
        m_DelayLoad[rest == "/dfont" ? std::string(kDefaultFontKey) : rest] = assetName;
    }
}

void UIPrefabLoader::LoadAllUI(const Ref<Bundle>& bundle) {
    m_uiResRoot = nullptr;
    EnsureRoot();
    if (!bundle) return;
    for (const Ref<SceneObject>& object : bundle->LoadAll<SceneObject>()) {
        if (object && object->name() != kEmptyTemplate) Register(ToLower(object->name()), object);
    }
}

Ref<Object> UIPrefabLoader::LoadUIResource(const std::string& name) {
    const std::string lower = ToLower(name);
    if (const auto loaded = m_AllObj.find(lower); loaded != m_AllObj.end()) return loaded->second;
    const auto indexed = m_DelayLoad.find(lower);
    if (indexed == m_DelayLoad.end()) return nullptr;
    const std::string assetName = indexed->second;
    // The entry goes before the load, so a failed load is not repeated by the next call. The
    // strings used from here on are copies, because name may refer to the very key being erased,
    // as it does when DoNextDelayLoad calls.
    m_DelayLoad.erase(indexed);
    if (!m_packResBundle) return nullptr;

    EnsureRoot();
    Ref<SceneObject> object = m_packResBundle->Load<SceneObject>(assetName);
    // The default font is used as a copy, which its template cannot change.
    if (object && object->isTemplate() && (lower == kDefaultFontKey || Device::Current().isEditor())) {
        // Outside the editor only the default font is copied. The copy is made below the inactive
        // root, so it stays dormant.
        const Ref<SceneObject> copy = object->Instantiate(m_uiResRoot->transform());
        // RegisterFont recognises the default font by its object's name, so the copy carries the
        // template's.
        copy->name(object->name());
        object = copy;
    }
    if (object) Register(lower, object);
    return object;
}

bool UIPrefabLoader::DoNextDelayLoad() {
    if (m_DelayLoad.empty()) return false;
    LoadUIResource(m_DelayLoad.begin()->first);
    // True means that an entry was there to try, not that its template loaded.
    return true;
}

void UIPrefabLoader::OnBeginAsyncLoadUI() {
    m_bAsyncPreLoad = true;
    EnsureRoot();
}

void UIPrefabLoader::OnAsyncLoadUI(const std::string& name, const Ref<Object>& asset) {
    const std::string lower = ToLower(name);
    if (m_AllObj.contains(lower)) return;
    if (asset) {
        EnsureRoot();
        Register(lower, asset);
    }
    // Reached with a null asset too: a template the caller could not load leaves the index and is
    // not tried on demand.
    m_DelayLoad.erase(lower);
}

void UIPrefabLoader::ReleaseUIResource() {
    m_packResBundle = nullptr;
    // Another registry installed since then stays in place.
    if (instance() == this) instance(nullptr);
    DestroyImmediate(m_uiResRoot);
    m_uiResRoot = nullptr;
}

void UIPrefabLoader::EnsureRoot() {
    if (m_uiResRoot) return;
    m_uiResRoot = SceneObject::Create(kRootName);
    if (Device::Current().playing) m_uiResRoot->KeepAcrossScenes();
    m_uiResRoot->hideFlags = kRuntimeOnlyFlags;
    m_uiResRoot->active(false);
}

// Stores the asset under its key, replacing an earlier one. Without a root the object is stored
// but not moved, hence the EnsureRoot calls ahead of it.
void UIPrefabLoader::Register(const std::string& lowerName, const Ref<Object>& asset) {
    // Copies are kept below the inactive root; templates are dormant by themselves.
    if (const Ref<SceneObject> object = asset.As<SceneObject>(); object && !object->isTemplate() && m_uiResRoot)
        object->transform()->SetParent(m_uiResRoot->transform(), Transform::Keep::LocalPose);
    m_AllObj[lowerName] = asset;
}

// The mode of ar decides whether these calls read or write, so one list of keys serves both
// directions.
void UIPrefabLoader::Serialize(SerializeText& ar) {
    std::uint8_t version = 0;
    ar.ReadWriteValue("Version", version);
    ar.SerializeArray("ChildCount", m_UIPrefabName, SerializePrefabName);
    ar.SerializeArray("DependCount", m_DependPrefabName, SerializePrefabName);
    ar.SerializeArray("FontCount", m_FontPrefabName, SerializePrefabName);
}

void UIPrefabLoader::ReadFrom(ByteView bytes) {
    SerializeText ar(SerializeType::read, bytes);
    Serialize(ar);
}

void UIPrefabLoader::SerializePrefabName(SerializeText& ar, std::string& name) {
    ar.ReadWriteValue("name", name);
}

void UIRootLoader::Serialize(SerializeText& ar) {
    std::uint8_t version = 0;
    ar.ReadWriteValue("Version", version);
    ar.SerializeArray("ChildCount", m_AllChild, SerializeChildPanel, Serialization::AsList());
}

void UIRootLoader::ReadFrom(ByteView bytes) {
    SerializeText ar(SerializeType::read, bytes);
    Serialize(ar);
}

void UIRootLoader::SerializeChildPanel(SerializeText& ar, std::shared_ptr<RootChildPanel>& panel) {
    // A null entry gets a panel to read into; when writing, it comes out as two empty names.
    if (!panel) panel = std::make_shared<RootChildPanel>();
    ar.ReadWriteValue("ParentName", panel->m_szParentName);
    ar.ReadWriteValue("ChildName", panel->m_szChildName);
}
