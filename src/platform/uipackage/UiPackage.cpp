/*
 * Reads package descriptors, registers the packages by name and hands out their assets on demand.
 * GetItemAsset returns what an item's wrapper holds, or else asks the load function and returns
 * null; SetItemAsset later fills the wrapper, and the next GetItemAsset finds it. Images load
 * nothing themselves: their sprites are cut from the atlas's texture. Unloading empties the
 * wrappers and clears the request marks, so the same cycle can start again.
 */
#include "platform/uipackage/UiPackage.h"

#include <algorithm>

#include <fmt/core.h>
#include <tsl/ordered_map.h>

#include "platform/assets/AudioClip.h"
#include "platform/assets/Fields.h"
#include "platform/base/Text.h"

namespace Platform {
namespace {

RunLocal<tsl::ordered_map<std::string, Ref<UiPackage>>> s_packages;

UiItemKind KindOf(const Field& type) {
    // In the same order as the names below, because the index of the chosen name picks the kind.
    constexpr UiItemKind kKinds[] = {UiItemKind::Image, UiItemKind::Sound, UiItemKind::Atlas};
    return kKinds[type.Choice({"image", "sound", "atlas"})];
}

UiPackageItem ReadItem(Fields& fields) {
    UiPackageItem item;
    item.type = KindOf(fields.Require("type"));
    fields.Require("id").Into(item.id);
    if (item.type == UiItemKind::Image) {
        fields.Require("atlas").Into(item.atlas);
        fields.Require("rect").Into(item.rect);
        // An image has no size of its own in the descriptor; it is that of its rect, with
        // fractions cut off.
        item.width = int(item.rect.width);
        item.height = int(item.rect.height);
        return item;
    }
    const Field& file = fields.Require("file");
    file.Into(item.file);
    if (item.file.empty() || item.file.find('/') != std::string::npos) file.Fail("must be a file name");
    if (item.type == UiItemKind::Atlas) {
        fields.Require("width").Into(item.width);
        fields.Require("height").Into(item.height);
    }
    return item;
}

// Runs once the whole list has been read, so an image may stand before its atlas in the
// descriptor.
void CheckImages(const std::vector<UiPackageItem>& items, const std::string& shownAs) {
    for (const UiPackageItem& image : items) {
        if (image.type != UiItemKind::Image) continue;
        const bool known = std::ranges::any_of(items, [&](const UiPackageItem& atlas) {
            return atlas.type == UiItemKind::Atlas && atlas.id == image.atlas;
        });
        if (!known)
            throw std::runtime_error(fmt::format("{}: the image \"{}\" names the atlas \"{}\", which the package lacks",
                                                 shownAs, image.id, image.atlas));
    }
}

}  // namespace

Ref<UiPackage> UiPackage::AddPackage(ByteView descriptor, std::string assetNamePrefix, LoadResource loadFunction) {
    const std::string shownAs = fmt::format("the UI package {}", assetNamePrefix);
    std::string name;
    std::vector<UiPackageItem> items;
    // The callback fills name and items as it reads; they are used only after ThrowIfFailed has
    // let the result pass.
    ReadJson(AsText(descriptor), shownAs, [&](Fields& fields) {
        const Field& named = fields.Require("name");
        named.Into(name);
        if (name.empty()) named.Fail("must not be empty");
        for (const Field& record : fields.Require("items").Items())
            record.ReadRecord([&](Fields& members) { items.push_back(ReadItem(members)); });
    }).ThrowIfFailed();
    CheckImages(items, shownAs);

    // The package added first wins. The second descriptor must still be valid, but its items,
    // prefix and load function are dropped.
    if (Ref<UiPackage> added = GetByName(name)) return added;
    auto package = Make<UiPackage>(name, std::move(assetNamePrefix), std::move(items), std::move(loadFunction));
    s_packages->emplace(name, package);
    return package;
}

Ref<UiPackage> UiPackage::GetByName(std::string_view name) {
    const auto found = s_packages->find(std::string(name));
    return found != s_packages->end() ? found->second : nullptr;
}

std::vector<Ref<UiPackage>> UiPackage::GetPackages() {
    std::vector<Ref<UiPackage>> all;
    for (const auto& [name, package] : *s_packages) all.push_back(package);
    return all;
}

void UiPackage::RemovePackage(std::string_view name) {
    const auto found = s_packages->find(std::string(name));
    if (found == s_packages->end()) return;
    // This reference keeps the package alive once the map has let go of it. Erasing first means
    // that GetByName no longer finds the package while its teardown runs.
    const Ref<UiPackage> package = found->second;
    s_packages->erase(found);
    DestroyNow(package);
}

UiPackage::UiPackage(std::string name, std::string assetPath, std::vector<UiPackageItem> items,
                     LoadResource loadFunction)
    : m_assetPath(std::move(assetPath)), m_items(std::move(items)), m_loadFunction(std::move(loadFunction)) {
    this->name(std::move(name));
    // Set only now that the items are in the package's own vector, which is not resized
    // afterwards.
    for (UiPackageItem& item : m_items) item.owner = this;
}

UiPackageItem* UiPackage::GetItem(std::string_view id) {
    const auto found = std::ranges::find(m_items, id, &UiPackageItem::id);
    return found != m_items.end() ? &*found : nullptr;
}

Ref<Object> UiPackage::GetItemAsset(UiPackageItem& item) {
    switch (item.type) {
        case UiItemKind::Atlas:
            // Both tests are needed: after UnloadAssets, or when null was set, the wrapper is
            // still there but empty.
            if (item.texture && item.texture->nativeTexture()) return item.texture->nativeTexture();
            return RequestOnce(item, typeid(Texture));
        case UiItemKind::Sound:
            if (item.audioClip && item.audioClip->nativeClip()) return item.audioClip->nativeClip();
            return RequestOnce(item, typeid(AudioClip));
        case UiItemKind::Image: return SpriteOf(item);
    }
    return nullptr;
}

void UiPackage::SetItemAsset(UiPackageItem& item, Ref<Object> asset, AssetDestroyMethod method) {
    if (destroyed()) return;
    // Cleared for a null asset too, so after a failed load that is answered with null, the next
    // GetItemAsset asks again.
    item.m_requested = false;
    if (item.type == UiItemKind::Atlas) {
        // Thrown before the wrapper is touched, so a wrong asset leaves the earlier texture and
        // its destroy method as they were.
        if (asset && !asset.As<Texture>()) throw InvalidCastError(fmt::format("the atlas {} takes a texture", item.id));
        PackageTexture& wrapper = TextureOf(item);
        wrapper.Reload(asset.As<Texture>(), nullptr);
        wrapper.destroyMethod = method;
    } else if (item.type == UiItemKind::Sound) {
        if (asset && !asset.As<AudioClip>()) throw InvalidCastError(fmt::format("the sound {} takes a clip", item.id));
        if (!item.audioClip) item.audioClip = std::make_unique<PackageSound>();
        item.audioClip->Reload(asset.As<AudioClip>());
        item.audioClip->destroyMethod = method;
    }
}

// Takes charge of the lease in each case: the atlas's wrapper keeps it, or it is released here.
void UiPackage::SetItemAsset(UiPackageItem& item, LeasePtr<Texture> asset, AssetDestroyMethod method) {
    if (destroyed()) {
        if (asset) asset->Release();
        return;
    }
    if (item.type != UiItemKind::Atlas) {
        // Nothing takes it, so nobody else would give it back.
        if (asset) asset->Release();
        // The lease has already gone back when this throws. An image ends in the plain return
        // instead, without an error.
        if (item.type == UiItemKind::Sound) throw InvalidCastError(fmt::format("the sound {} takes a clip", item.id));
        return;
    }
    item.m_requested = false;
    PackageTexture& wrapper = TextureOf(item);
    // Throws on a null lease, in which case the destroy method stays as it was.
    wrapper.Reload(std::move(asset));
    wrapper.destroyMethod = method;
}

void UiPackage::UnloadAssets() {
    // A loader that noted 0 when it was asked and finds 1 when it answers can tell that its asset
    // is late.
    ++m_unloadCount;
    for (UiPackageItem& item : m_items) {
        item.m_requested = false;
        // The sprite refers to the atlas's texture, which this loop also disposes of; SpriteOf
        // makes a new one when the texture is back.
        item.m_sprite = nullptr;
        if (item.texture) item.texture->DestroyTexture();
        if (item.audioClip) item.audioClip->Unload();
    }
}

// Makes the wrapper on first use, with the region from the descriptor. An atlas given as 256 by
// 256 keeps that region even if the texture that comes has another size.
PackageTexture& UiPackage::TextureOf(UiPackageItem& atlas) {
    if (!atlas.texture) {
        const Rect region{0, 0, float(atlas.width), float(atlas.height)};
        atlas.texture = std::make_unique<PackageTexture>(nullptr, region);
    }
    return *atlas.texture;
}

Ref<Object> UiPackage::RequestOnce(UiPackageItem& item, const std::type_info& type) {
    if (item.m_requested || !m_loadFunction || destroyed()) return nullptr;
    // Marked before the call, because the load function may answer at once through SetItemAsset,
    // which clears the mark. Marking afterwards would leave the item waiting for an answer that
    // had already come. Even then this call returns null, and the asset is found on the next one.
    item.m_requested = true;
    const std::string_view extension = ExtensionOf(item.file);
    // "Battle_atlas0.png" is asked for as "Battle_atlas0" and ".png".
    const std::string stem = item.file.substr(0, item.file.size() - extension.size());
    m_loadFunction(stem, std::string(extension), type, item);
    return nullptr;
}

Ref<Sprite> UiPackage::SpriteOf(UiPackageItem& image) {
    UiPackageItem* atlas = GetItem(image.atlas);
    // Asking for an image asks for its atlas, and the mark is on the atlas, so ten images of one
    // atlas lead to a single request while it is pending.
    const Ref<Texture> texture = atlas ? GetItemAsset(*atlas).As<Texture>() : nullptr;
    if (!texture) return nullptr;
    // The sprite is reused as long as the atlas shows the same texture; after a reload from
    // another one it would point to the old texture, so it is made anew.
    if (!image.m_sprite || image.m_sprite->texture() != texture) {
        image.m_sprite = Make<Sprite>(texture, image.rect);
        image.m_sprite->name(image.id);
    }
    return image.m_sprite;
}

}  // namespace Platform
