#pragma once

#include "platform/assets/AudioClip.h"
#include "platform/uipackage/PackageTexture.h"

namespace Platform {

/// The clip of a UI package's sound. It never gives its lease back: whoever built it from one does.
class PackageSound {
public:
    PackageSound() = default;
    /// Takes the lease's present clip. Throws without a lease.
    explicit PackageSound(const LeasePtr<AudioClip>& lease);

    /// Null when none has come, and once unloaded.
    const Ref<AudioClip>& nativeClip() const { return m_nativeClip; }

    AssetDestroyMethod destroyMethod = AssetDestroyMethod::Destroy;

    void Reload(Ref<AudioClip> clip) { m_nativeClip = std::move(clip); }
    /// Disposes of the clip by the destroy method.
    void Unload();

private:
    Ref<AudioClip> m_nativeClip;
};

}  // namespace Platform
