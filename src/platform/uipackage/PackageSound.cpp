#include "platform/uipackage/PackageSound.h"

#include <stdexcept>

namespace Platform {

PackageSound::PackageSound(LeasePtr<AudioClip> lease) : _qelLoader(std::move(lease)) {
    if (!_qelLoader) throw std::invalid_argument("a UI package's wrapper needs a lease, not null");
    m_nativeClip = _qelLoader->GetAssetForce();
}

void PackageSound::Unload() {
    DisposeOf(std::exchange(m_nativeClip, nullptr), destroyMethod);
}

}  // namespace Platform
