#pragma once

#include <map>
#include <memory>

#include "platform/assets/AssetSource.h"

// The file format of a bundle: a zip archive with the contents in "bundle.json" and each file at "files/<address>".
// From any thread.
namespace Platform {

/// What a bundle offers. It also carries the files that these refer to.
struct BundleContents {
    /// In the order in which the bundle lists them.
    std::vector<std::string> addresses;
    /// One of the addresses, or empty.
    std::string main;
};

struct Archive {
    /// Neither a bundle nor a file in it may be larger.
    static constexpr std::size_t kMaxBytes = std::size_t{1} << 30;

    /// Errors call the archive `name`.
    static Result<Archive> Open(Bytes bytes, std::string name);
    /// The same contents and files always give the same bytes.
    static Result<Bytes> Write(const BundleContents& contents, const std::map<std::string, Bytes>& files);

    BundleContents contents;
    std::shared_ptr<const AssetSource> files;
};

}  // namespace Platform
