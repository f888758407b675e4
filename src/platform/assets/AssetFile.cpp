#include "platform/assets/AssetFile.h"

#include <nlohmann/json.hpp>

#include "platform/assets/Json.h"
#include "platform/base/Text.h"

namespace Platform {
namespace {

constexpr std::string_view kDescriptionEnding = ".json";

constexpr std::pair<std::string_view, AssetKind> kEndings[] = {
    {".png", AssetKind::Image},       {".jpg", AssetKind::Image},   {".jpeg", AssetKind::Image},
    {".ttf", AssetKind::Font},        {".ttc", AssetKind::Font},    {".otf", AssetKind::Font},
    {".wav", AssetKind::Sound},       {".ogg", AssetKind::Sound},   {".mp3", AssetKind::Sound},
    {".prefab", AssetKind::Template}, {".scene", AssetKind::Scene}, {".asset", AssetKind::Data},
    {".shader", AssetKind::Shader},   {".mesh", AssetKind::Mesh},   {".spriteatlasv2", AssetKind::SpriteAtlas},
    {".mat", AssetKind::Material}};

bool IsAuthored(AssetKind kind) {
    return kind != AssetKind::Text && kind != AssetKind::Sound && kind != AssetKind::Image && kind != AssetKind::Font;
}

}  // namespace

AssetKind KindOf(std::string_view address) {
    for (const auto& [ending, kind] : kEndings) {
        if (EqualsIgnoreCase(ExtensionOf(address), ending)) return kind;
    }
    return AssetKind::Text;
}

std::string DescriptionOf(const std::string& imageAddress) {
    return imageAddress + std::string(kDescriptionEnding);
}

bool IsImageDescription(std::string_view address) {
    return address.ends_with(kDescriptionEnding) &&
           KindOf(address.substr(0, address.size() - kDescriptionEnding.size())) == AssetKind::Image;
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
        } else if (file.kind == AssetKind::Image && source.Contains(DescriptionOf(address))) {
            file.shownAs = source.Describe(DescriptionOf(address));
            parse(*source.Read(DescriptionOf(address)));
        }
        return file;
    });
}

Result<AssetFile> AssetFile::ReadAndDecode(const AssetSource& source, const std::string& address) {
    auto file = Read(source, address);
    if (!file) return file;
    const Result<> decoded = Attempt([&] {
        if (file->kind == AssetKind::Image) file->bitmap = *DecodeImage(std::exchange(file->bytes, {}));
        if (file->kind == AssetKind::Font)
            file->typeface = std::make_shared<Typeface>(*Typeface::Open(std::move(file->bytes)));
    });
    if (!decoded) return Failure{source.Describe(address) + ": " + decoded.error()};
    return file;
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
    if (mark == std::string_view::npos || KindOf(text.substr(0, mark)) != AssetKind::Image) return;
    address = text.substr(0, mark);
    subAsset = text.substr(mark + 1);
}

}  // namespace Platform
