#include "core/QelConst.h"

#include <algorithm>

#include "core/Extensions.h"
#include "platform/base/Text.h"
#include "platform/device/Device.h"

namespace QelEngine {

using Platform::Contains;

RunLocal<std::string> QelConst::Net::Default_Host_Server{[] { return std::string(kDevelopmentServer); }};
RunLocal<std::string> QelConst::Net::Fallback_Host_Server{[] { return std::string(kDevelopmentServer); }};
RunLocal<bool> QelConst::Log::Enable{[] { return true; }};
RunLocal<bool> QelConst::Log::Only_Error;

bool QelConst::Paths::IsTextureFile(std::string_view filePath) {
    return std::ranges::find(TEX_EXTs, Platform::ExtensionOf(filePath)) != TEX_EXTs.end();
}

bool QelConst::Paths::IsTexturePath(std::string_view filePath) {
    return Contains(filePath, TEX_PATH);
}

bool QelConst::Paths::IsResPath(std::string_view filePath) {
    return Contains(filePath, RES_INPACKAGE) || Contains(filePath, RES_ONLINE);
}

bool QelConst::Paths::IsUIPackagePath(std::string_view filePath) {
    return Contains(filePath, _UI_PACKAGE_FOLDER);
}

std::string QelConst::Paths::GetPlatformName() {
    switch (Platform::Device::Current().platform) {
        case Platform::PlatformId::IPhone: return Device::IOS;
        case Platform::PlatformId::Android: return Device::ANDROID;
        case Platform::PlatformId::Web: return Device::WEBGL;
        default: return Device::UNSUPPORTED;
    }
}

std::string QelConst::Net::ToReadableSize(std::uint64_t size) {
    return Detail::ReadableSize(size, Detail::Decimals::Fewest);
}

}  // namespace QelEngine
