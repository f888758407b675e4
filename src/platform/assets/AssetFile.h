#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/assets/AssetSource.h"
#include "platform/graphics/Typeface.h"

// The half of a load that needs no engine objects. From any thread.
namespace Platform {

enum class AssetKind { Text, Sound, Image, Font, Template, Scene, Data, Material, Shader, Mesh, SpriteAtlas };

/// Decided by the ending, in any letter case. An unknown one is text.
AssetKind KindOf(std::string_view address);

/// Where the optional description of an image stands: "icons.png.json".
std::string DescriptionOf(const std::string& imageAddress);
/// Such a file is packed with its image, and is no asset of its own.
bool IsImageDescription(std::string_view address);

/// A source file, read and parsed.
struct AssetFile {
    static Result<AssetFile> Read(const AssetSource& source, const std::string& address);
    /// Also turns the bytes of an image or a font into `bitmap` or `typeface`.
    static Result<AssetFile> ReadAndDecode(const AssetSource& source, const std::string& address);

    /// The files of the same source that this one refers to.
    std::vector<std::string> References() const;

    AssetKind kind = AssetKind::Text;
    /// The asset's name: the file's, without folder and ending.
    std::string name;
    /// What errors call the JSON.
    std::string shownAs;
    Bytes bytes;
    /// An authored file, or an image's description; else null.
    std::shared_ptr<const nlohmann::json> json;
    Bitmap bitmap;
    std::shared_ptr<Typeface> typeface;
};

/// A reference such as "icons.png#coin", taken apart.
struct AssetReference {
    explicit AssetReference(std::string_view text);

    std::string address;
    /// Empty when the whole file is meant.
    std::string subAsset;
};

}  // namespace Platform
