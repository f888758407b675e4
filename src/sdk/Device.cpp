#include "sdk/Device.h"

#include "platform/device/Device.h"
#include "sdk/DeviceUtil.h"
#include "sdk/Entry.h"

namespace Zarn {

std::string Device::GetDeviceModel() const {
    return DeviceUtil::DeviceModel();
}

std::string Device::GetDeviceSystem() const {
    return DeviceUtil::SystemVersion();
}

std::string Device::GetUdid() const {
    return DeviceUtil::UUID();
}

int Device::GetDeviceRam() const {
    return Platform::Device::Current().memoryMegabytes;
}

std::string Device::GetIP() const {
    return DeviceUtil::IpAddress();
}

bool Device::HasNotchInScreen() const {
    return ZARN_CALL(CDeviceHasNotchInScreen) != 0;
}

int Device::GetNotchWidth() const {
    return ZARN_CALL(CDeviceGetNotchWidth);
}

int Device::GetNotchHeight() const {
    return ZARN_CALL(CDeviceGetNotchHeight);
}

Text Device::GetAppVersion() const {
    return ZARN_CALL(CDeviceGetAppVersion);
}

Text Device::GetAppBuild() const {
    return ZARN_CALL(CDeviceGetAppBuild);
}

Text Device::GetObbPath() const {
    return ZARN_CALL(CDeviceGetObbPath);
}

Text Device::GetAndroidId() const {
    return ZARN_CALL(CDeviceGetAndroidId);
}

}  // namespace Zarn
