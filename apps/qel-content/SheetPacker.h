#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/Bytes.h"
#include "platform/graphics/Bitmap.h"

// Sprite sheets made from folders of frames. A failure throws an error that names the file.
namespace Content {

/// One image of a folder of frames: its name, its pixels and its place in the packed picture, whose rows count from
/// the bottom.
struct Frame {
    std::string name;
    Platform::Bitmap picture;
    Platform::PixelRect place;
};

/// The images directly in the folder, named after their files without the extension (Atk_01.png gives Atk_01), in
/// the order of the names. At least one, and no two of one name.
std::vector<Frame> ReadFrames(const std::filesystem::path& folder);

/// Places every frame, tallest first with a transparent pixel around each, in rows from the bottom up: a frame goes
/// into the lowest row that has room for it, and a new row is as tall as its first frame. Answers the side of the
/// smallest square, a power of two, that these rows fill.
int ArrangeFrames(std::vector<Frame>& frames, const std::filesystem::path& folder);

/// A folder whose name ends so ("Hero.sheet") holds the frames of one sheet: the images directly in it, such as
/// Atk_01.png. It is published as the image beside it ("Hero.png"), whose sprites are the frames under their file
/// names. A "sheet.json" in the folder gives the image's description its other members, such as "pivot" or "filter".
inline constexpr std::string_view kSheetFolderEnding = ".sheet";

bool IsSheetFolder(const std::filesystem::path& folder);

/// The address of a sheet's image, and the bundle that holds it with its description.
struct PackedSheet {
    std::string address;
    Platform::Bytes bundle;
};

/// Packs every sheet folder below the source. A sheet may not stand in the place of one of the addresses.
std::vector<PackedSheet> PackSpriteSheets(const std::filesystem::path& source, const std::set<std::string>& addresses);

}  // namespace Content
