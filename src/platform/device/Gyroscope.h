#pragma once

#include "platform/base/Math.h"

namespace Platform {

/// The device's rotation sensor, which reports only while it is enabled. Main thread only.
class Gyroscope {
public:
    /// The sensor of the running device.
    static Gyroscope& Current();

    /// Whether the device has one at all.
    static bool supported();

    bool enabled = false;

    /// The device's rotation in space; none while disabled or without a sensor.
    Quaternion attitude() const;
};

}  // namespace Platform
