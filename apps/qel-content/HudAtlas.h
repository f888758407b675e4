#pragma once

#include <filesystem>

// The HUD's atlas, made from a folder of sprite images. A failure throws an error that names the file.
namespace Content {

/// The file in the sprite folder that gives the 9-slice centres: `{"slices": {"talk_bk": [16, 16, 16, 16]}}`, each
/// x, y, width and height in pixels from the sprite's top left. A sprite without one stretches whole.
inline constexpr const char* kAtlasSettingsFile = "atlas.json";

/// Writes the atlas that the folder's images make, one sprite an image under its file name (blood_bk.png gives the
/// sprite blood_bk), into the app's HUD folder: the texture as a colour picture `<name>_mini.png` and an alpha
/// picture `<name>_mini_alpha.png` with their descriptions, and the configuration record `assets_byte.bytes`, which
/// the app reads as "HUD/assets_byte". The atlas takes the folder's name; the sprites are packed as a sheet's frames
/// are, and their ids follow the order of their names. What the configuration there named before and this one does
/// not, the pictures of an atlas of another name, is removed, so that it does not ship.
void WriteHudAtlas(const std::filesystem::path& sprites, const std::filesystem::path& hudFolder);

}  // namespace Content
