#pragma once

#include <string>

#include "platform/device/Device.h"

/// What the engine knows of the device; none of it needs the native library. Main thread only.
class DeviceUtil {
public:
    static bool NetAvailable() { return device().reachability != Platform::Reachability::None; }
    static bool IsWifi() { return device().reachability == Platform::Reachability::LocalNetwork; }
    static std::string GetSystemLanguage() { return device().language; }
    static std::string UUID() { return device().uniqueId; }
    static std::string DeviceModel() { return device().model; }
    static std::string SystemVersion() { return device().operatingSystem; }
    static std::string DeviceType() { return "Android"; }
    /// Never given out.
    static std::string MacAddress() { return {}; }

    /// The last IPv4 address of the network interfaces, or the empty text.
    static std::string IpAddress() {
        const auto addresses = device().ipv4Addresses();
        return addresses.empty() ? std::string() : addresses.back();
    }

private:
    static const Platform::Device& device() { return Platform::Device::Current(); }
};
