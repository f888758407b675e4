/*
 * Shows the attitude stored in Device only while enabled is set. Turning the sensor off hides the
 * reading but does not clear it, and supported ignores the flag.
 */
#include "platform/device/Gyroscope.h"

#include "platform/base/RunLocal.h"
#include "platform/device/Device.h"

namespace Platform {

Gyroscope& Gyroscope::Current() {
    static RunLocal<Gyroscope> s_gyroscope;
    return *s_gyroscope;
}

bool Gyroscope::supported() {
    return Device::Current().attitude.has_value();
}

Quaternion Gyroscope::attitude() const {
    const auto& reading = Device::Current().attitude;
    return enabled && reading ? *reading : Quaternion();
}

}  // namespace Platform
