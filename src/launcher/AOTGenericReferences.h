#pragma once

#include <array>
#include <string_view>

namespace QelEngine {

/// The resident modules whose metadata the gameplay code supplements when it is loaded, in the order of loading.
/// The build of the gameplay code writes one metadata record for each.
class AOTGenericReferences {
public:
    static constexpr std::array<std::string_view, 17> PatchedAOTAssemblyList{
        "Platform.CameraRig.dll",       // the virtual camera
        "Platform.Curves.dll",          // tweens
        "QelEngine.dll",                // this engine layer
        "QelInterface.dll",             // the loader interfaces
        "Platform.Fields.dll",          // the JSON mapper of authored files
        "Mosk.Framework.dll",           // the application framework
        "nlohmann_json.dll",            // JSON
        "QelEngine.Serialization.dll",  // the binary and text formats
        "Platform.Assets.dll",          // authored objects and their fields
        "libstdc++.Extensions.dll",     // the standard library's extensions
        "Platform.MessageBroker.dll",   // typed messages and observable values
        "Platform.Async.dll",           // tasks
        "Platform.Android.dll",         // the Android bridge
        "Platform.Animator.dll",        // animator states
        "Platform.Engine.dll",          // the engine
        "Platform.Packages.dll",        // the asset package manager
        "libstdc++.dll",                // the standard library
    };

    /// Keeps the generated references for the build tools; it does nothing at run time.
    void RefMethods() {}
};

}  // namespace QelEngine
