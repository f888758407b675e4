/*
 * Holds a clip taken once from a lease, and clears its own reference before the clip is disposed
 * of.
 */
#include "platform/uipackage/PackageSound.h"

#include <stdexcept>

namespace Platform {

PackageSound::PackageSound(const LeasePtr<AudioClip>& lease) {
    if (!lease) throw std::invalid_argument("a UI package's wrapper needs a lease, not null");
    m_nativeClip = lease->GetAssetForce();
}

void PackageSound::Unload() {
    DisposeOf(std::exchange(m_nativeClip, nullptr), destroyMethod);
}

}  // namespace Platform
