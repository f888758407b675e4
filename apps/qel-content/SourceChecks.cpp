#include "qel-content/SourceChecks.h"

#include <memory>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/assets/AssetFile.h"
#include "platform/assets/GraphicsFiles.h"

namespace Content {
namespace {

using namespace Platform;

/// The texture and sprites that the app would make of it.
void ReadAsTheAppDoes(AssetFile& image) {
    try {
        MakeTextureAndSprites(image);
    } catch (const std::exception& error) {
        // The description's errors name it already; the picture's do not.
        const std::string cause = error.what();
        throw std::runtime_error(cause.starts_with(image.shownAs) ? cause : image.shownAs + ": " + cause);
    }
}

}  // namespace

void CheckImage(const std::filesystem::path& source, const std::string& address) {
    Result<AssetFile> image = AssetFile::ReadAndDecode(FolderSource(source), address);
    if (!image) throw std::runtime_error(image.error());
    ReadAsTheAppDoes(*image);
}

void CheckSheetImage(const std::string& shownAs, Bitmap picture, const nlohmann::json& description) {
    AssetFile image{.kind = AssetKind::Image,
                    .shownAs = shownAs,
                    .json = std::make_shared<nlohmann::json>(description),
                    .bitmap = std::move(picture)};
    ReadAsTheAppDoes(image);
}

}  // namespace Content
