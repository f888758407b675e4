#pragma once

#include "platform/base/Delegate.h"
#include "platform/base/RunLocal.h"
#include "platform/graphics/Texture.h"
#include "platform/uipackage/AssetLease.h"

namespace Platform {

/// What becomes of a wrapper's texture or clip when the package unloads its assets.
enum class AssetDestroyMethod {
    /// The package made it, so it destroys it.
    Destroy,
    /// It came from a load, and goes back through the engine's unload of a single asset.
    Unload,
    /// Somebody else owns it; it is left alone.
    None,
    /// A texture drawn into at run time, given up as such.
    ReleaseRenderTexture,
    /// PackageTexture::CustomDestroyMethod decides.
    Custom,
};

/// Disposes of an asset by the method. Custom leaves it alone: that method is the texture wrapper's.
void DisposeOf(const Ref<Object>& asset, AssetDestroyMethod method);

/// The texture of a UI package's atlas, with the region of it that the atlas covers. It holds at most one lease at a
/// time: reloading from another gives the earlier one back, and DestroyTexture gives back the current one.
class PackageTexture {
public:
    /// Destroys the textures of the wrappers whose method is Custom. Empty, such a texture is left alone.
    static inline RunLocal<Delegate<void(const Ref<Texture>&)>> CustomDestroyMethod;

    /// The region is in pixels; without a texture, the texture's size is taken when it comes.
    PackageTexture(Ref<Texture> texture, Rect region);
    /// The lease's present texture, whole. Throws without a lease.
    explicit PackageTexture(LeasePtr<Texture> lease);

    PackageTexture(const PackageTexture&) = delete;
    PackageTexture& operator=(const PackageTexture&) = delete;
    /// Leaves the texture as it is, but gives the lease back.
    ~PackageTexture();

    /// Null when none has come, once destroyed, and when its load failed.
    const Ref<Texture>& nativeTexture() const { return m_nativeTexture; }
    const Ref<Texture>& alphaTexture() const { return m_alphaTexture; }
    Rect region() const { return m_region; }

    AssetDestroyMethod destroyMethod = AssetDestroyMethod::Destroy;

    /// Shows another texture. A lease that is held stays held.
    void Reload(Ref<Texture> texture, Ref<Texture> alphaTexture);
    /// Gives the held lease back, keeps this one and shows its present texture. Throws without a lease.
    void Reload(LeasePtr<Texture> lease);

    /// Gives the lease back, then disposes of the texture by the destroy method.
    void DestroyTexture();

private:
    Ref<Texture> m_nativeTexture;
    Ref<Texture> m_alphaTexture;
    Rect m_region;
    LeasePtr<Texture> _texture2DLoader;
};

}  // namespace Platform
