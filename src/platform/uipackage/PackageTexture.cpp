/*
 * Keeps an atlas's texture together with the lease it may have come from, and sees that a replaced
 * or dropped lease is released. Both ways of reloading end in the same step, which swaps the
 * textures and fills in a missing region. DisposeOf serves the sound wrapper as well.
 */
#include "platform/uipackage/PackageTexture.h"

#include <stdexcept>

#include "platform/assets/LoadedAsset.h"

namespace Platform {
namespace {

template <class T>
LeasePtr<T> Required(LeasePtr<T> lease) {
    if (!lease) throw std::invalid_argument("a UI package's wrapper needs a lease, not null");
    return lease;
}

Rect WholeOf(const Ref<Texture>& texture) {
    return texture ? Rect{0, 0, float(texture->width()), float(texture->height())} : Rect{};
}

}  // namespace

PackageTexture::PackageTexture(Ref<Texture> texture, Rect region)
    : m_nativeTexture(std::move(texture)), m_region(region) {}

PackageTexture::PackageTexture(LeasePtr<Texture> lease) : _texture2DLoader(Required(std::move(lease))) {
    m_nativeTexture = _texture2DLoader->GetAssetForce();
    m_region = WholeOf(m_nativeTexture);
}

PackageTexture::~PackageTexture() {
    if (_texture2DLoader) _texture2DLoader->Release();
}

void PackageTexture::Reload(Ref<Texture> texture, Ref<Texture> alphaTexture) {
    m_nativeTexture = std::move(texture);
    m_alphaTexture = std::move(alphaTexture);
    // Only a region of 0 by 0 is filled in; one set earlier, say 256 by 256, stays whatever the
    // size of the new texture.
    if (m_region.width == 0 && m_region.height == 0) m_region = WholeOf(m_nativeTexture);
}

void PackageTexture::Reload(LeasePtr<Texture> lease) {
    // Checked before the exchange, so a null lease throws while the held one is still in place.
    Required(lease);
    // Reloading from the lease already held must not release it, since it would then have no
    // texture to give.
    if (const auto held = std::exchange(_texture2DLoader, std::move(lease)); held && held != _texture2DLoader)
        held->Release();
    Reload(_texture2DLoader->GetAssetForce(), nullptr);
}

void PackageTexture::DestroyTexture() {
    if (const auto held = std::exchange(_texture2DLoader, nullptr)) held->Release();
    // The members are emptied first, so a custom method that looks at this wrapper finds no
    // texture, and a second call has nothing left to dispose of.
    const Ref<Texture> texture = std::exchange(m_nativeTexture, nullptr);
    const Ref<Texture> alpha = std::exchange(m_alphaTexture, nullptr);
    if (destroyMethod == AssetDestroyMethod::Custom) {
        if (const auto& custom = *CustomDestroyMethod) {
            if (texture) custom(texture);
            if (alpha) custom(alpha);
        }
        return;
    }
    DisposeOf(texture, destroyMethod);
    DisposeOf(alpha, destroyMethod);
}

void DisposeOf(const Ref<Object>& asset, AssetDestroyMethod method) {
    switch (method) {
        case AssetDestroyMethod::Destroy:
        case AssetDestroyMethod::ReleaseRenderTexture: DestroyNow(asset); break;
        case AssetDestroyMethod::Unload: UnloadAsset(asset); break;
        case AssetDestroyMethod::None:
        case AssetDestroyMethod::Custom: break;
    }
}

}  // namespace Platform
