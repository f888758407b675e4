#pragma once

#include <cstdint>
#include <string>

#include "sdk/NativeTypes.h"

namespace Zarn {

enum class DeviceType : std::int32_t { None, iPhone, iPad, iTouch, Mac, Android, Windows, AndroidTV, WP };

/// Facts about the device. Main thread only.
///
/// A Device of one's own (`Zarn::Device device;`) answers the engine's facts without the native library. Through
/// `SDKCenter::GetDevice()` it comes with the rest of the SDK centre, whose first use initializes the native library
/// and throws MissingNative when there is none. An installed copy keeps its stand-in library beside libqel, so both
/// ways work on the desktop.
class Device : public CoreDLLName {
public:
    // These are the engine's own.
    DeviceType GetDeviceType() const { return DeviceType::Android; }
    std::string GetDeviceModel() const;
    std::string GetDeviceSystem() const;
    std::string GetUdid() const;
    /// In megabytes.
    int GetDeviceRam() const;
    /// The last IPv4 address of the network interfaces, or the empty text.
    std::string GetIP() const;
    bool IsAndroid64bit() const { return sizeof(void*) == 8; }

    // These ask the native library.
    bool HasNotchInScreen() const;
    int GetNotchWidth() const;
    int GetNotchHeight() const;
    Text GetAppVersion() const;
    Text GetAppBuild() const;
    Text GetObbPath() const;
    Text GetAndroidId() const;
};

}  // namespace Zarn
