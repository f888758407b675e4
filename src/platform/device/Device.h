#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Delegate.h"
#include "platform/base/Math.h"

namespace Platform {

class AndroidBridge;

enum class PlatformId { Desktop, WindowsEditor, Android, IPhone, Web };

enum class Reachability { None, Carrier, LocalNetwork };

/// The machine that the app runs on and how the app is installed there. The Engine is given one: ThisMachine() for a
/// real run, or any phone that a test describes. Main thread only.
struct Device {
    /// The device of this run. The backend keeps its changing facts up to date.
    static Device& Current();

    /// The facts of this computer.
    static Device ThisMachine();

    PlatformId platform = PlatformId::Desktop;
    /// False while an editing tool drives the frames and the game itself is not running.
    bool playing = true;

    std::string model;
    std::string operatingSystem;
    std::string uniqueId;
    /// The language's English name, or "Unknown".
    std::string language = "Unknown";
    int memoryMegabytes = 4096;
    Reachability reachability = Reachability::LocalNetwork;
    /// In dotted decimal, in the order of the network interfaces. Asked anew each time.
    Delegate<std::vector<std::string>()> ipv4Addresses = [] { return std::vector<std::string>(); };
    /// From 0 to 1, or -1 without a reading. Asked anew each time.
    Delegate<float()> batteryLevel = [] { return -1.0f; };

    int screenWidth = 1080;
    int screenHeight = 1920;
    /// Pixels at the top of the screen that a notch or a status bar covers.
    int topInset = 0;

    /// Absent without a gyroscope.
    std::optional<Quaternion> attitude;
    /// Empty without a motor. Takes milliseconds.
    Delegate<void(int)> vibrate;
    /// Shows an address in the user's browser.
    Delegate<void(const std::string&)> openUrl;
    /// Null off Android. Used through AndroidObject.
    std::shared_ptr<AndroidBridge> android;

    std::string appIdentifier;
    std::string appVersion;
    /// The packaged files, read-only.
    std::filesystem::path appFolder;
    /// Where the app keeps its cache and preferences. Without one the preferences last for the run.
    std::filesystem::path dataFolder;

    /// The packaged files that are shipped as they are and read by path or by web request.
    std::filesystem::path streamingAssetsFolder() const { return appFolder / "StreamingAssets"; }
    Rect safeArea() const { return {0, 0, float(screenWidth), float(screenHeight - topInset)}; }
    bool isEditor() const { return platform == PlatformId::WindowsEditor; }
};

}  // namespace Platform
