#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/base/Result.h"

namespace Platform {

/// One published file of a package.
struct BundleInfo {
    static constexpr std::string_view kSuffix = ".bundle";

    /// The size and the digest are those of the file as it is published.
    std::int64_t size = 0;
    std::string sha256;
    /// Of the archive, before any encryption.
    std::uint32_t crc = 0;
    bool encrypted = false;
    std::vector<std::string> tags;
    std::vector<std::string> addresses;

    /// A file is named after its content, so files of different versions can never be taken for one another.
    std::string fileName() const { return sha256 + std::string(kSuffix); }
};

/// What one version of a package consists of. It never changes, and may be read from any thread.
class Manifest {
public:
    static constexpr std::string_view kSuffix = ".manifest";

    static constexpr std::string_view kPlainNameRule = "must be 1 to 100 letters, digits, _, - and single inner dots";

    /// Whether a package's name or a version may become part of a path and of an address.
    static bool IsPlainName(std::string_view name);

    static std::string VersionFileName(std::string_view package);
    static std::string FileName(std::string_view package, std::string_view version);

    /// Trusts nothing in the text, and refuses the manifest of any other package or version.
    static Result<Manifest> Parse(std::string_view json, std::string_view package, std::string_view version);

    Manifest(std::string package, std::string version, std::vector<BundleInfo> bundles);

    std::string ToJson() const;

    const std::vector<BundleInfo>& bundles() const { return m_bundles; }
    /// Null when the package does not hold the address.
    const BundleInfo* Find(const std::string& address) const;

private:
    std::string m_package;
    std::string m_version;
    std::vector<BundleInfo> m_bundles;
    std::unordered_map<std::string, std::size_t> m_indexOfAddress;
};

}  // namespace Platform
