#pragma once

#include <filesystem>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "platform/graphics/Bitmap.h"

// What the app would refuse at load time is refused when it is published. Each check reads a file with the reader
// that the app uses, and throws an error that names the file.
namespace Content {

/// An image of the source folder, with its description if it has one.
void CheckImage(const std::filesystem::path& source, const std::string& address);

/// The image that a sheet has become, with the description written for it; errors name `shownAs`.
void CheckSheetImage(const std::string& shownAs, Platform::Bitmap picture, const nlohmann::json& description);

}  // namespace Content
