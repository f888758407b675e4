/*
 * Packs folders of images into square sheets. ReadFrames decodes the images of a folder,
 * ArrangeFrames gives each one its place, and Pack draws them, lists their rectangles in a
 * description and archives both. PackSpriteSheets does this for the sheet folders of a source tree
 * and refuses a sheet whose address is taken. The HUD atlas is built with the same first two
 * steps, so a change to the placing moves its sprites too.
 */
#include "qel-content/SheetPacker.h"

#include <algorithm>
#include <bit>
#include <map>
#include <set>
#include <stdexcept>

#include <fmt/core.h>
#include <nlohmann/json.hpp>

#include "platform/assets/Archive.h"
#include "platform/assets/AssetFile.h"
#include "platform/assets/Json.h"
#include "platform/base/Files.h"
#include "platform/base/Text.h"
#include "platform/graphics/Bitmap.h"
#include "qel-content/SourceChecks.h"

namespace Content {
namespace {

namespace fs = std::filesystem;
using namespace Platform;

constexpr const char* kSettingsFile = "sheet.json";
/// Transparent pixels around each frame, so that filtering does not bleed a neighbour in.
constexpr int kPadding = 1;

}  // namespace

std::vector<Frame> ReadFrames(const fs::path& folder) {
    std::vector<fs::path> files;
    // Takes the images that lie directly in the folder. Subfolders are not searched, and other
    // files, such as the settings, are passed over.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        if (entry.is_regular_file() && KindOf(entry.path().filename().string()) == AssetKind::Image)
            files.push_back(entry.path());
    }
    // A directory lists its files in no particular order. Sorting makes the same folder give the
    // same sheet everywhere, and it fixes the order of the sprites in the description.
    std::ranges::sort(files);
    if (files.empty()) throw std::runtime_error(folder.string() + ": holds no image");

    std::vector<Frame> frames;
    std::set<std::string> names;
    for (const fs::path& file : files) {
        Result<Bitmap> picture = DecodeImage(*ReadFile(file));
        if (!picture) throw std::runtime_error(fmt::format("{}: {}", file.string(), picture.error()));
        frames.push_back({.name = file.stem().string(), .picture = std::move(*picture)});
        // The name drops the file's ending, so run.png clashes with a run in another image format.
        if (!names.insert(frames.back().name).second)
            throw std::runtime_error(fmt::format("{}: two frames are named {}", folder.string(), frames.back().name));
    }
    return frames;
}

namespace {

/// Places the frames, in their order, in rows from the bottom up, and answers whether they all fit into the square.
/// Each row is as tall as its first frame, and a frame goes into the lowest row that has room for it; since the tallest
/// come first, every row is tall enough for the frames that follow.
bool PlaceInRows(const std::vector<Frame*>& order, int side) {
    // A row's used part is counted from the left edge and includes the padding.
    struct Row {
        int y, height, used;
    };
    std::vector<Row> rows;
    int top = 0;
    for (Frame* frame : order) {
        // A picture of 30 x 20 takes a cell of 32 x 22. Both neighbours bring their own padding,
        // so two pixels lie between them.
        const int width = frame->picture.width() + 2 * kPadding, height = frame->picture.height() + 2 * kPadding;
        // Only the width is compared here. The height is left to the order of the frames: a taller
        // one coming later would reach into the row above.
        auto row = std::ranges::find_if(rows, [&](const Row& each) { return each.used + width <= side; });
        if (row == rows.end()) {
            // With a side of 64, four pictures of 30 x 30 make cells of 32: two fill the first
            // row, and the third finds no room and opens a second row at 32. A fifth would need a
            // row from 64 to 96 and ends the try.
            if (width > side || top + height > side) return false;
            row = rows.insert(rows.end(), Row{.y = top, .height = height, .used = 0});
            top += height;
        }
        // The place is that of the picture itself, without its padding: the first frame lies at 1,
        // 1.
        frame->place = {row->used + kPadding, row->y + kPadding, frame->picture.width(), frame->picture.height()};
        row->used += width;
    }
    return true;
}

}  // namespace

// Fills in the place of each frame and returns the side of the square. Only pointers are sorted,
// so the vector keeps its order by name; it must not grow while they are in use.
int ArrangeFrames(std::vector<Frame>& frames, const fs::path& folder) {
    // Tall frames first fill the rows best; the order of equals stays that of the names.
    std::vector<Frame*> order;
    order.reserve(frames.size());
    for (Frame& frame : frames) order.push_back(&frame);
    std::ranges::stable_sort(order, std::greater{}, [](const Frame* frame) { return frame->picture.height(); });

    // Finds the smallest power of two at which the rows fit. A single picture of 30 x 30 needs 32
    // with its padding and gets 32, while one of 31 x 31 needs 33 and gets 64. Places left by a
    // failed try are overwritten by the next.
    for (int side = 1; side <= Bitmap::kLargestSide; side *= 2) {
        if (PlaceInRows(order, side)) return side;
    }
    throw std::runtime_error(fmt::format("{}: the frames do not fit into {} x {} pixels", folder.string(),
                                         Bitmap::kLargestSide, Bitmap::kLargestSide));
}

namespace {

/// What errors in the sheet's description name: its settings, which are all that may be wrong with it.
fs::path SettingsOf(const fs::path& folder) {
    return fs::exists(folder / kSettingsFile) ? folder / kSettingsFile : folder;
}

// The folder's settings are the base of the description, and their other members pass into it
// unchanged. "sprites" is refused there because the list made here would replace it. The frames
// must have their places by now.
nlohmann::json DescriptionOf(const fs::path& folder, const std::vector<Frame>& frames) {
    nlohmann::json description = nlohmann::json::object();
    if (fs::exists(folder / kSettingsFile)) {
        const fs::path settings = folder / kSettingsFile;
        description = *ParseJson(AsText(*ReadFile(settings)), settings.string());
        if (!description.is_object() || description.contains("sprites"))
            throw std::runtime_error(settings.string() + ": must be an object without \"sprites\"");
    }
    nlohmann::json& sprites = description["sprites"] = nlohmann::json::array();
    for (const Frame& frame : frames) {
        const PixelRect& at = frame.place;
        sprites.push_back({{"name", frame.name}, {"rect", {at.x, at.y, at.width, at.height}}});
    }
    return description;
}

PackedSheet Pack(const fs::path& source, const fs::path& folder) {
    std::vector<Frame> frames = ReadFrames(folder);
    const int side = ArrangeFrames(frames, folder);
    Bitmap sheet(side, side);
    for (const Frame& frame : frames) {
        const PixelRect whole{0, 0, frame.picture.width(), frame.picture.height()};
        sheet.Copy(frame.picture, whole, frame.place.x, frame.place.y);
    }

    fs::path image = folder;
    // The image takes the folder's place and name, with .png instead of the folder's ending, so
    // its address looks like that of an ordinary image beside the folder.
    image.replace_extension(".png");
    const std::string address = image.lexically_relative(source).generic_string();
    const nlohmann::json description = DescriptionOf(folder, frames);
    CheckSheetImage(SettingsOf(folder).string(), sheet, description);
    const std::map<std::string, Bytes> files{{address, *EncodePng(sheet)},
                                             {Platform::DescriptionOf(address), ToBytes(description.dump())}};
    // The archive holds two files but lists one address: the description travels with its image
    // and cannot be asked for by an address of its own.
    return {.address = address, .bundle = *Archive::Write({.addresses = {address}, .main = address}, files)};
}

}  // namespace

bool IsSheetFolder(const fs::path& folder) {
    return folder.extension() == kSheetFolderEnding && fs::is_directory(folder);
}

std::vector<PackedSheet> PackSpriteSheets(const fs::path& source, const std::set<std::string>& addresses) {
    std::vector<fs::path> folders;
    const auto options = fs::directory_options::follow_directory_symlink;
    for (fs::recursive_directory_iterator entry(source, options), end; entry != end; ++entry) {
        if (entry->path().filename().string().starts_with('.')) {
            entry.disable_recursion_pending();
        } else if (IsSheetFolder(entry->path())) {
            // A sheet folder inside another is not packed as a sheet.
            entry.disable_recursion_pending();
            folders.push_back(entry->path());
        }
    }
    // Fixes the order in which the sheets enter the manifest, whatever order the walk found them
    // in.
    std::ranges::sort(folders);

    std::vector<PackedSheet> sheets;
    for (const fs::path& folder : folders) {
        PackedSheet sheet = Pack(source, folder);
        // Catches an icons.png that lies beside the sheet folder of the same name, as both would
        // claim one address. The throw comes before Publisher writes the manifest.
        if (addresses.contains(sheet.address) ||
            std::ranges::any_of(sheets, [&](const PackedSheet& other) { return other.address == sheet.address; }))
            throw std::runtime_error(fmt::format("{}: its image {} is there already", folder.string(), sheet.address));
        sheets.push_back(std::move(sheet));
    }
    return sheets;
}

}  // namespace Content
