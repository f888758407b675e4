#include "platform/assets/AssetFile.h"

#include <nlohmann/json.hpp>

#include "platform/assets/Json.h"
#include "platform/base/Text.h"

namespace Platform {
namespace {

using enum AssetKind;

constexpr std::string_view kDescriptionEnding = ".json";

constexpr std::pair<std::string_view, AssetKind> kEndings[] = {
    {".png", Image},   {".jpg", Image},  {".jpeg", Image},    {".ttf", Font},  {".ttc", Font},
    {".otf", Font},    {".wav", Sound},  {".ogg", Sound},     {".mp3", Sound}, {".prefab", Template},
    {".scene", Scene}, {".asset", Data}, {".shader", Shader}, {".mesh", Mesh}, {".spriteatlasv2", SpriteAtlas},
    {".mat", Material}};

bool IsAuthored(AssetKind kind) {
    return kind != Text && kind != Sound && kind != Image && kind != Font;
}

}  // namespace

AssetKind KindOf(std::string_view address) {
    for (const auto& [ending, kind] : kEndings) {
        if (EqualsIgnoreCase(ExtensionOf(address), ending)) return kind;
    }
    return Text;
}

std::string DescriptionOf(const std::string& imageAddress) {
    return imageAddress + std::string(kDescriptionEnding);
}

bool IsImageDescription(std::string_view address) {
    return address.ends_with(kDescriptionEnding) &&
           KindOf(address.substr(0, address.size() - kDescriptionEnding.size())) == Image;
}

Result<AssetFile> AssetFile::Read(const AssetSource& source, const std::string& address) {
    return Attempt([&] {
        AssetFile file{.kind = KindOf(address),
                       .name = std::filesystem::path(address).stem(),
                       .shownAs = source.Describe(address),
                       .bytes = *source.Read(address)};
        const auto parse = [&file](ByteView text) {
            file.json = std::make_shared<nlohmann::json>(*ParseJson(AsText(text), file.shownAs));
        };
        if (IsAuthored(file.kind)) {
            parse(file.bytes);
        } else if (file.kind == Image && source.Contains(DescriptionOf(address))) {
            file.shownAs = source.Describe(DescriptionOf(address));
            parse(*source.Read(DescriptionOf(address)));
        }
        return file;
    });
}

std::vector<std::string> AssetFile::References() const {
    if (!IsAuthored(kind)) return {};
    std::vector<std::string> addresses = AssetsNamedIn(*json);
    for (std::string& address : addresses) address = AssetReference(address).address;
    return addresses;
}

AssetReference::AssetReference(std::string_view text) : address(text) {
    // Only images have sub-assets, so "#" stays free for the names of other files.
    const std::size_t mark = text.rfind('#');
    if (mark == std::string_view::npos || KindOf(text.substr(0, mark)) != Image) return;
    address = text.substr(0, mark);
    subAsset = text.substr(mark + 1);
}

}  // namespace Platform
