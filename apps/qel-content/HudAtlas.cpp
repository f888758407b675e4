/*
 * Turns a folder of images into one square HUD atlas: two pictures with their descriptions, and a
 * serialized record of where each sprite lies. WriteHudAtlas drives it in one pass. Frames come
 * from ReadFrames and get their places from ArrangeFrames; the same places then serve for drawing
 * the picture and for filling the records, which keeps the two in agreement. Settings and images
 * are checked before the HUD folder is created or changed. The names in the old record are read
 * before the new one replaces it, because they decide which pictures are removed at the end.
 */
#include "qel-content/HudAtlas.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <fmt/core.h>
#include <nlohmann/json.hpp>

#include "hud/atlas/CAtlasMng.h"
#include "platform/assets/Json.h"
#include "platform/base/Files.h"
#include "qel-content/SheetPacker.h"
#include "serialization/CSerialize.h"

namespace Content {
namespace {

namespace fs = std::filesystem;
using namespace Platform;

constexpr const char* kRecordFile = "assets_byte.bytes";

/// One number of a slice, checked in 64 bits before it is narrowed: a whole number from `least` to `most`.
int SliceNumber(const nlohmann::json& number, std::int64_t least, std::int64_t most, const std::string& what) {
    // True for signed and unsigned whole numbers alike. 16 passes, while 16.0 is held as a
    // floating-point number and is refused.
    const bool whole = number.is_number_integer();
    // A number above INT64_MAX changes its value when read as a signed one: 18446744073709551615
    // would come out as -1 and be compared as that.
    const bool beyond = number.is_number_unsigned() && number.get<std::uint64_t>() > std::uint64_t(INT64_MAX);
    const bool inRange = whole && !beyond && number.get<std::int64_t>() >= least && number.get<std::int64_t>() <= most;
    if (!whole) throw std::runtime_error(fmt::format("{} must be a whole number, not {}", what, number.dump()));
    if (!inRange)
        throw std::runtime_error(fmt::format("{} must be {} to {}, not {}", what, least, most, number.dump()));
    // The callers' bounds come from picture sizes, which are ints, so a number that lies between
    // them fits an int.
    return static_cast<int>(number.get<std::int64_t>());
}

/// The 9-slice centres by sprite, in pixels from the sprite's top left.
std::map<std::string, PixelRect> ReadSlices(const fs::path& folder, const std::vector<Frame>& frames) {
    std::map<std::string, PixelRect> slices;
    const fs::path file = folder / kAtlasSettingsFile;
    if (!fs::exists(file)) return slices;
    const nlohmann::json settings = *ParseJson(AsText(*ReadFile(file)), file.string());
    if (!settings.is_object()) throw std::runtime_error(file.string() + ": must be an object that holds \"slices\"");
    // An unknown member is an error, since a mistyped "slice" would otherwise drop all the centres
    // without a word.
    for (const auto& [member, value] : settings.items()) {
        if (member != "slices")
            throw std::runtime_error(
                fmt::format("{}: \"{}\" is no member of the file, which holds only \"slices\"", file.string(), member));
    }
    // value() needs an object, which the check above ensures. A file that holds just {} passes and
    // gives no slices.
    const nlohmann::json named = settings.value("slices", nlohmann::json::object());
    if (!named.is_object())
        throw std::runtime_error(file.string() + ": \"slices\" must be an object whose members are sprite names");
    for (const auto& [name, rect] : named.items()) {
        // Frame names are file names without their ending, so talk_bk.png is found as "talk_bk"
        // and not as "talk_bk.png".
        const auto frame = std::ranges::find(frames, name, &Frame::name);
        if (frame == frames.end())
            throw std::runtime_error(
                fmt::format("{}: slices names {}, which is no image of the folder", file.string(), name));
        const Bitmap& picture = frame->picture;
        const std::string slice = fmt::format("{}: the slice of {}", file.string(), name);
        if (!rect.is_array() || rect.size() != 4)
            throw std::runtime_error(fmt::format("{} must be [x, y, width, height] inside its {} x {} pixels, not {}",
                                                 slice, picture.width(), picture.height(), rect.dump()));
        const auto part = [&](const char* member) {
            return fmt::format("{}: its {}, inside its {} x {} pixels,", slice, member, picture.width(),
                               picture.height());
        };
        // x and y must be read first, because they limit the width and height. In a picture 48
        // pixels wide, an x of 16 leaves a width of 1 to 32, so the centre cannot pass the right
        // edge, and it is never empty.
        PixelRect inner;
        inner.x = SliceNumber(rect[0], 0, picture.width() - 1, part("x"));
        inner.y = SliceNumber(rect[1], 0, picture.height() - 1, part("y"));
        inner.width = SliceNumber(rect[2], 1, picture.width() - inner.x, part("width"));
        inner.height = SliceNumber(rect[3], 1, picture.height() - inner.y, part("height"));
        slices.emplace(name, inner);
    }
    return slices;
}

/// The records of the sprites and of the one atlas. The configuration's rectangles count from the top left, the
/// picture's rows from the bottom.
void FillRecords(CAtlasMng& records, const std::string& atlasName, const std::vector<Frame>& frames, int side,
                 const std::map<std::string, PixelRect>& slices) {
    records.m_nFileVersion = 1;
    for (const Frame& frame : frames) {
        const float x = static_cast<float>(frame.place.x);
        // Flips the place from rows counted from the bottom to rows counted from the top. With a
        // side of 256, a frame at y 1 that is 30 tall gets 256 - 1 - 30 = 225.
        const float top = static_cast<float>(side - frame.place.y - frame.place.height);
        auto sprite = std::make_shared<UISpriteInfo>();
        sprite->name = frame.name;
        sprite->m_szAtlasName = atlasName;
        sprite->outer = {x, top, static_cast<float>(frame.place.width), static_cast<float>(frame.place.height)};
        // Without a slice the centre stays equal to the whole sprite.
        sprite->inner = sprite->outer;
        if (const auto slice = slices.find(frame.name); slice != slices.end()) {
            const PixelRect& in = slice->second;
            // The slice counts from the sprite's top already, so its y is added and not flipped: a
            // top of 225 and a slice y of 8 give 233.
            sprite->inner = {x + static_cast<float>(in.x), top + static_cast<float>(in.y), static_cast<float>(in.width),
                             static_cast<float>(in.height)};
        }
        records.m_AllSprite[frame.name] = std::move(sprite);
    }
    auto atlas = std::make_shared<UITexAtlas>();
    atlas->m_szAtlasName = atlasName;
    // Must stay the first name that PictureFilesOf gives, the file into which WritePictures puts
    // the colour picture.
    atlas->m_szTexName = atlasName + "_mini.png";
    atlas->m_szShaderName = std::string(CAtlasMng::kMainAlphaShader);
    atlas->m_nTexWidth = atlas->m_nTexHeight = side;
    records.m_TexAtlas[atlasName] = std::move(atlas);
}

void Write(const fs::path& path, ByteView bytes) {
    ReplaceFile(path, bytes).ThrowIfFailed();
}

/// The files of an atlas's pictures, with their descriptions.
std::array<std::string, 4> PictureFilesOf(const std::string& atlasName) {
    // The order matters: WritePictures picks its files by index, colour first and alpha from the
    // third on. RemoveOtherAtlases deletes whatever is listed here, so a file added to an atlas
    // belongs in this list too.
    const std::string base = atlasName + "_mini";
    return {base + ".png", base + ".png.json", base + "_alpha.png", base + "_alpha.png.json"};
}

/// The atlases that the folder's configuration names; none when it has none, or one that cannot be read.
std::vector<std::string> AtlasesIn(const fs::path& hudFolder) {
    const auto bytes = ReadFile(hudFolder / kRecordFile);
    if (!bytes) return {};
    CAtlasMng records;
    try {
        CSerialize ar(SerializeType::read, *bytes);
        records.Serialize(ar);
    } catch (const std::exception&) {
        // A damaged record does not stop the run, which then replaces it. The pictures that it
        // named are unknown, however, and stay in the folder.
        return {};
    }
    std::vector<std::string> names;
    for (const auto& [name, atlas] : records.m_TexAtlas) names.push_back(name);
    return names;
}

/// What an earlier configuration named would otherwise stay and ship.
void RemoveOtherAtlases(const fs::path& hudFolder, const std::vector<std::string>& earlier, const std::string& kept) {
    for (const std::string& name : earlier) {
        // The kept atlas has just been written under these very file names.
        if (name == kept) continue;
        for (const std::string& file : PictureFilesOf(name)) {
            // With an error code, remove() does not throw. The new atlas is complete by now, so an
            // old picture that is gone or cannot be removed does not fail the run.
            std::error_code missingAlready;
            fs::remove(hudFolder / file, missingAlready);
        }
    }
}

/// The atlas as a colour picture without alpha and a picture that holds only the alpha, as the HUD's material with
/// a separate alpha texture takes them.
void WritePictures(const Bitmap& atlas, const std::string& atlasName, const fs::path& folder) {
    Bitmap colour(atlas.width(), atlas.height()), alpha(atlas.width(), atlas.height());
    for (int y = 0; y < atlas.height(); ++y) {
        for (int x = 0; x < atlas.width(); ++x) {
            const Color32 pixel = atlas.at(x, y);
            // A pixel of 200, 100, 50 with alpha 128 becomes 200, 100, 50, 255 here and 255, 255,
            // 255, 128 in the other picture. The colour is copied as it is, not multiplied by the
            // alpha.
            colour.at(x, y) = {pixel.r, pixel.g, pixel.b, 255};
            alpha.at(x, y) = {255, 255, 255, pixel.a};
        }
    }
    const auto files = PictureFilesOf(atlasName);
    Write(folder / files[0], *EncodePng(colour));
    Write(folder / files[1], AsBytes(R"({"format": "RGB24"})"
                                     "\n"));
    Write(folder / files[2], *EncodePng(alpha));
    Write(folder / files[3], AsBytes(R"({"format": "Alpha8"})"
                                     "\n"));
}

}  // namespace

void WriteHudAtlas(const fs::path& sprites, const fs::path& hudFolder) {
    if (!fs::is_directory(sprites)) throw std::runtime_error(sprites.string() + ": not a folder");
    // The HUD folder may not exist yet. The error code turns that case into a plain "not the same"
    // instead of a throw.
    std::error_code noSuchFolder;
    if (fs::equivalent(sprites, hudFolder, noSuchFolder))
        throw std::runtime_error(hudFolder.string() +
                                 ": must not be the folder of the sprites, or the next atlas would take this one's "
                                 "pictures for sprites");
    // The atlas is named after the last part of the path, which "." and a trailing slash would
    // hide. "art/hud/" normalizes to a path with an empty file name, so its parent, which ends in
    // "hud", is taken.
    fs::path named = fs::absolute(sprites).lexically_normal();
    if (!named.has_filename()) named = named.parent_path();
    const std::string atlasName = named.filename().string();
    std::vector<Frame> frames = ReadFrames(sprites);
    const std::map<std::string, PixelRect> slices = ReadSlices(sprites, frames);
    const int side = ArrangeFrames(frames, sprites);
    Bitmap atlas(side, side);
    for (const Frame& frame : frames)
        atlas.Copy(frame.picture, {0, 0, frame.picture.width(), frame.picture.height()}, frame.place.x, frame.place.y);

    CAtlasMng records;
    FillRecords(records, atlasName, frames, side, slices);
    CSerialize ar(SerializeType::write);
    records.Serialize(ar);
    fs::create_directories(hudFolder);
    // Has to come before the record is written below, or it would give the new atlas's name and
    // the old pictures would stay.
    const std::vector<std::string> earlier = AtlasesIn(hudFolder);
    WritePictures(atlas, atlasName, hudFolder);
    // The record follows the pictures that it names, and the old pictures go only once no record
    // names them.
    Write(hudFolder / kRecordFile, ar.written());
    RemoveOtherAtlases(hudFolder, earlier, atlasName);
}

}  // namespace Content
