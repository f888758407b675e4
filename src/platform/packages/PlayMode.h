#pragma once

namespace Platform {

/// Where an asset package takes its content from.
enum class PlayMode {
    /// The source folder as it is.
    EditorSimulation,
    /// The copy that is shipped inside the app.
    Offline,
    /// The content server, through the cache, and the shipped copy.
    Host,
    /// The content server, with nothing kept on disk.
    Web,
    Custom,
};

}  // namespace Platform
