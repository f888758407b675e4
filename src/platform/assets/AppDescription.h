#pragma once

#include <filesystem>
#include <string>

#include "platform/base/Result.h"

namespace Platform {

class Fields;

/// What app.json, among the packaged files, says about the app.
struct AppDescription {
    /// Needs no Engine.
    static Result<AppDescription> Load(const std::filesystem::path& appFolder);

    void Read(Fields& fields);

    /// Tells the Device who the app is, puts the pipeline asset in force, and opens the start scene.
    Result<> Start() const;

    std::string identifier;
    std::string version;
    /// The name of a packaged scene.
    std::string startScene;
    /// The built-in resource that is the pipeline asset; may be empty.
    std::string pipeline;
};

}  // namespace Platform
