/*
 * Gathers the files of a bundle by following references outward from the listed addresses, then
 * has Archive::Write pack them. The first failure ends the work without a bundle.
 */
#include "platform/assets/BundleWriter.h"

#include <algorithm>

#include <fmt/core.h>
#include <zlib.h>

#include "platform/assets/AssetFile.h"

namespace Platform {

Result<Bytes> PackBundle(const std::filesystem::path& sourceFolder, const BundleContents& contents) {
    if (!contents.main.empty() && std::ranges::count(contents.addresses, contents.main) == 0)
        return Failure{contents.main + ": the main asset must be one of the bundle's addresses"};

    const FolderSource source(sourceFolder);
    std::map<std::string, Bytes> files;
    for (std::vector<std::string> wanted = contents.addresses; !wanted.empty();) {
        const std::string address = std::move(wanted.back());
        wanted.pop_back();
        // An address may be wanted several times, and files may refer to each other in a circle;
        // skipping those already taken ends the loop.
        if (files.contains(address)) continue;

        auto file = AssetFile::Read(source, address);
        if (!file) return file.failure();
        for (std::string& other : file->References()) {
            // Checked here rather than when the file's turn comes, so that the error can name the
            // file that refers to it.
            if (!source.Contains(other))
                return Failure{fmt::format("{}: refers to {}, which is missing", file->shownAs, other)};
            wanted.push_back(std::move(other));
        }
        if (file->kind == AssetKind::Image && file->json) wanted.push_back(DescriptionOf(address));
        files.emplace(address, std::move(file->bytes));
    }
    return Archive::Write(contents, files);
}

std::uint32_t BundleCrc(ByteView bundle) {
    return crc32_z(0, bundle.data(), bundle.size());
}

}  // namespace Platform
