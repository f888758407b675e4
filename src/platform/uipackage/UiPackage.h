#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "platform/base/Bytes.h"
#include "platform/graphics/Sprite.h"
#include "platform/uipackage/PackageSound.h"
#include "platform/uipackage/PackageTexture.h"

namespace Platform {

/// The kinds of a package's items, numbered as the descriptor's editor numbers them.
enum class UiItemKind { Image = 0, Sound = 2, Atlas = 4 };

/// An asset of the wrong kind for an item.
class InvalidCastError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

class UiPackage;

/// One entry of a package's descriptor. It lives as long as its package's memory.
struct UiPackageItem {
    UiItemKind type = UiItemKind::Image;
    std::string id;
    /// The file of an atlas or a sound in the package's folder, such as "Battle_atlas0.png"; empty for an image.
    std::string file;
    /// In pixels: an atlas's whole size, or an image's part of its atlas.
    int width = 0;
    int height = 0;
    /// Of an image: the atlas item that holds it, and where, in pixels from the atlas's bottom left.
    std::string atlas;
    Rect rect;

    UiPackage* owner = nullptr;
    /// Of an atlas, once its texture has been set.
    std::unique_ptr<PackageTexture> texture;
    /// Of a sound, once its clip has been set.
    std::unique_ptr<PackageSound> audioClip;

private:
    friend class UiPackage;

    bool m_requested = false;  // Asked of the load function, and not set since.
    Ref<Sprite> m_sprite;
};

/// A package of the UI toolkit: a descriptor, exported by its editor, that lists the package's atlases, images and
/// sounds, whose files lie beside it. The toolkit keeps every added package, by name, until RemovePackage. Textures
/// and clips come from the package's load function, which answers later through SetItemAsset; so they can go back to
/// whoever loaded them when the package unloads its assets. Main thread only.
///
/// The descriptor is JSON: {"name": "Battle", "items": [{"id": "atlas0", "type": "atlas", "file": "Battle_atlas0.png",
/// "width": 256, "height": 256}, {"id": "coin", "type": "image", "atlas": "atlas0", "rect": [0, 0, 32, 32]},
/// {"id": "click", "type": "sound", "file": "click.wav"}]}.
class UiPackage final : public Object {
public:
    /// The ending under which the editor writes a package's descriptor, after the package's name.
    static constexpr std::string_view kDescriptorSuffix = "_uipack.bytes";

    /// Asked for an item's asset: the file's name without its ending, the ending (".png"), the type wanted and the
    /// item. It answers later, or never, through SetItemAsset.
    using LoadResource = Delegate<void(const std::string& name, const std::string& extension,
                                       const std::type_info& type, UiPackageItem& item)>;

    /// Reads the descriptor and adds its package, or answers the package already added under its name. A faulty
    /// descriptor throws an error that names the prefix.
    static Ref<UiPackage> AddPackage(ByteView descriptor, std::string assetNamePrefix, LoadResource loadFunction);
    /// Null when none of that name has been added.
    static Ref<UiPackage> GetByName(std::string_view name);
    /// In the order in which they were added.
    static std::vector<Ref<UiPackage>> GetPackages();
    /// Unloads the package's assets and destroys it.
    static void RemovePackage(std::string_view name);

    /// Where the package's files come from, as AddPackage was told.
    const std::string& assetPath() const { return m_assetPath; }
    /// Never grows or shrinks, so pointers to items stay valid.
    std::vector<UiPackageItem>& items() { return m_items; }
    /// Null when there is none.
    UiPackageItem* GetItem(std::string_view id);

    /// An atlas's texture, a sound's clip, or an image's sprite on its atlas's texture. What has not come yet is
    /// asked of the load function, once until it comes, and is null meanwhile.
    Ref<Object> GetItemAsset(UiPackageItem& item);

    /// Gives an atlas its texture and a sound its clip; null takes theirs away. Any other asset throws
    /// InvalidCastError. On a destroyed package nothing is set.
    void SetItemAsset(UiPackageItem& item, Ref<Object> asset, AssetDestroyMethod method);
    /// Gives an atlas the lease's texture; the wrapper gives the lease back when its texture is destroyed. On a
    /// destroyed package the lease is given back at once.
    void SetItemAsset(UiPackageItem& item, LeasePtr<Texture> asset, AssetDestroyMethod method);

    /// Disposes of every texture and clip by its wrapper's method. They are asked for again on their next use.
    void UnloadAssets();
    /// How often the assets have been unloaded: an asset whose load began before the last unload comes too late.
    int unloadCount() const { return m_unloadCount; }

    /// Use AddPackage.
    UiPackage(std::string name, std::string assetPath, std::vector<UiPackageItem> items, LoadResource loadFunction);

private:
    void Teardown() override { UnloadAssets(); }

    PackageTexture& TextureOf(UiPackageItem& atlas);
    Ref<Object> RequestOnce(UiPackageItem& item, const std::type_info& type);
    Ref<Sprite> SpriteOf(UiPackageItem& image);

    std::string m_assetPath;
    std::vector<UiPackageItem> m_items;
    LoadResource m_loadFunction;
    int m_unloadCount = 0;
};

}  // namespace Platform
