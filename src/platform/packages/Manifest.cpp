#include "platform/packages/Manifest.h"

#include <limits>
#include <unordered_set>

#include <fmt/core.h>
#include <nlohmann/json.hpp>

#include "platform/base/Text.h"

namespace Platform {
namespace {

using Json = nlohmann::json;

constexpr std::size_t kLongestName = 100;
constexpr std::size_t kDigestLength = 64;
// Far above any real bundle, and low enough for the sum of all that a manifest can list to fit 64 bits.
constexpr std::uint64_t kLargestBundle = std::uint64_t{1} << 36;

void Require(bool holds, std::string_view member, std::string_view rule) {
    if (!holds) throw std::runtime_error(fmt::format("\"{}\" must be {}", member, rule));
}

std::uint64_t ReadNumber(const Json& record, const char* member, std::uint64_t largest) {
    const Json& value = record.at(member);
    Require(value.is_number_unsigned() && value.get<std::uint64_t>() <= largest, member, "a whole number in range");
    return value;
}

BundleInfo ReadBundle(const Json& record) {
    BundleInfo bundle;
    bundle.size = static_cast<std::int64_t>(ReadNumber(record, "size", kLargestBundle));
    bundle.crc = ReadNumber(record, "crc", std::numeric_limits<std::uint32_t>::max());
    bundle.encrypted = record.value("encrypted", false);
    record.at("sha256").get_to(bundle.sha256);
    record.at("tags").get_to(bundle.tags);
    record.at("addresses").get_to(bundle.addresses);

    const bool isHex = bundle.sha256.find_first_not_of("0123456789abcdef") == std::string::npos;
    Require(isHex && bundle.sha256.size() == kDigestLength, "sha256", "64 hexadecimal digits");
    Require(record.at("file") == bundle.fileName(), "file", "the bundle's digest followed by .bundle");
    return bundle;
}

std::vector<BundleInfo> ReadBundles(const Json& list) {
    Require(list.is_array(), "bundles", "a list");
    std::vector<BundleInfo> bundles;
    std::unordered_set<std::string> digests;
    for (const Json& record : list) {
        bundles.push_back(ReadBundle(record));
        Require(digests.insert(bundles.back().sha256).second, "file", "listed once");
    }
    return bundles;
}

}  // namespace

bool Manifest::IsPlainName(std::string_view name) {
    constexpr std::string_view kAllowed = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-.";
    return !name.empty() && name.size() <= kLongestName && name.find_first_not_of(kAllowed) == std::string_view::npos &&
           !name.starts_with('.') && !name.ends_with('.') && !Contains(name, "..");
}

std::string Manifest::VersionFileName(std::string_view package) {
    return fmt::format("{}.version", package);
}

std::string Manifest::FileName(std::string_view package, std::string_view version) {
    return fmt::format("{}_{}{}", package, version, kSuffix);
}

Result<Manifest> Manifest::Parse(std::string_view json, std::string_view package, std::string_view version) {
    const std::string file = FileName(package, version);
    const Json root = Json::parse(json, nullptr, false);
    if (!root.is_object()) return Failure{file + ": not a JSON object"};
    try {
        Require(root.at("package") == std::string(package), "package", package);
        Require(root.at("version") == std::string(version), "version", version);
        return Manifest(std::string(package), std::string(version), ReadBundles(root.at("bundles")));
    } catch (const std::exception& error) {
        return Failure{fmt::format("{}: {}", file, error.what())};
    }
}

Manifest::Manifest(std::string package, std::string version, std::vector<BundleInfo> bundles)
    : m_package(std::move(package)), m_version(std::move(version)), m_bundles(std::move(bundles)) {
    for (std::size_t i = 0; i < m_bundles.size(); ++i) {
        for (const std::string& address : m_bundles[i].addresses) m_indexOfAddress.emplace(address, i);
    }
}

std::string Manifest::ToJson() const {
    nlohmann::ordered_json root{{"package", m_package}, {"version", m_version}};
    auto& list = root["bundles"] = nlohmann::ordered_json::array();
    for (const BundleInfo& bundle : m_bundles) {
        list.push_back({{"file", bundle.fileName()},
                        {"size", bundle.size},
                        {"sha256", bundle.sha256},
                        {"crc", bundle.crc},
                        {"tags", bundle.tags},
                        {"addresses", bundle.addresses}});
        if (bundle.encrypted) list.back()["encrypted"] = true;
    }
    return root.dump(1, '\t') + '\n';
}

const BundleInfo* Manifest::Find(const std::string& address) const {
    const auto found = m_indexOfAddress.find(address);
    return found == m_indexOfAddress.end() ? nullptr : &m_bundles[found->second];
}

}  // namespace Platform
