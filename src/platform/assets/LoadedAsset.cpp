#include "platform/assets/LoadedAsset.h"

#include <algorithm>

#include "platform/base/RunLocal.h"
#include "platform/scene/SceneObject.h"

namespace Platform {
namespace {

struct AllLoaded {
    // Destroyed, not just dropped: assets may hold each other.
    ~AllLoaded() {
        for (const Ref<LoadedAsset>& asset : assets) DestroyNow(asset);
    }

    void ForgetDestroyed() {
        std::erase_if(assets, [](const Ref<LoadedAsset>& asset) { return !asset; });
    }

    std::vector<Ref<LoadedAsset>> assets;
};

RunLocal<AllLoaded> s_loaded;

/// A template is also in use while only one of its components or children is held.
int RefsTo(const Object& object) {
    int count = object.refCount();
    if (const auto* node = dynamic_cast<const SceneObject*>(&object)) {
        count += node->transform()->refCount();
        for (const Ref<Component>& component : node->components()) count += component->refCount();
        for (const Ref<SceneObject>& child : node->transform()->children()) count += RefsTo(*child);
    }
    return count;
}

}  // namespace

Ref<LoadedAsset> LoadedAsset::Begin() {
    if (s_loaded->assets.size() == s_loaded->assets.capacity()) s_loaded->ForgetDestroyed();
    return s_loaded->assets.emplace_back(Make<LoadedAsset>());
}

void LoadedAsset::Settle() {
    m_settled = true;
    m_ownRefs = CountRefs();
}

const Objects& LoadedAsset::Share() {
    if (!m_settled) m_inCycle = true;
    return objects;
}

bool LoadedAsset::intact() const {
    return !objects.empty() && std::ranges::all_of(objects, [](const Ref<Object>& object) { return object.get(); });
}

bool LoadedAsset::unused() const {
    if (!m_settled || !intact()) return m_settled;
    return !m_inCycle && objects.front()->hideFlags != kRuntimeOnlyFlags && CountRefs() == m_ownRefs;
}

void LoadedAsset::Teardown() {
    for (const Ref<Object>& object : std::exchange(objects, {})) DestroyNow(object);
}

int LoadedAsset::CountRefs() const {
    int count = 0;
    for (const Ref<Object>& object : objects) count += RefsTo(*object);
    return count;
}

void UnloadAsset(const Ref<Object>& asset) {
    DestroyNow(asset);
}

void UnloadUnusedAssets() {
    // An asset that goes may have been the last user of another.
    for (bool again = true; again;) {
        again = false;
        for (const Ref<LoadedAsset>& asset : std::vector(s_loaded->assets)) {
            if (!asset || !asset->unused()) continue;
            // What is left of an image that has lost a part is nobody's to hand out again; its holders keep it.
            if (!asset->intact()) asset->objects.clear();
            DestroyNow(asset);
            again = true;
        }
    }
    s_loaded->ForgetDestroyed();
}

}  // namespace Platform
