#pragma once

namespace Platform {

enum class LoadingPriority { Normal, High };

/// What the app asks of the engine and the system. Main thread only.
struct AppSettings {
    static AppSettings& Current();

    /// Frames a second; 0 or less sets no limit.
    int targetFrameRate = 60;
    /// Keeps the screen on, whatever the system's time-out is.
    bool neverSleep = false;
    /// Frames go on while the app is paused.
    bool runInBackground = false;
    LoadingPriority backgroundLoadingPriority = LoadingPriority::Normal;
    /// Once set, the present frame is the last.
    bool quitRequested = false;
    /// What the program that runs the app answers once the run ends: an app that cannot go on sets it to 1 or more.
    int exitStatus = 0;
};

}  // namespace Platform
