/*
 * Turns the JSON text of a manifest into a list of bundles with an index by address, and writes
 * such a list back as text. While reading, small helpers fetch one member each and throw at the
 * first broken rule, naming its place in the document. Parse catches what they throw and returns
 * it as a failure that begins with the file's name, so no half-read manifest gets out. The
 * constructor builds the index that Find uses.
 */
#include "platform/packages/Manifest.h"

#include <algorithm>
#include <limits>
#include <unordered_map>
#include <unordered_set>

#include <fmt/core.h>
#include <nlohmann/json.hpp>

#include "platform/base/Text.h"
#include "platform/device/JsonDocument.h"

namespace Platform {
namespace {

using Json = nlohmann::json;

constexpr std::size_t kLongestName = 100;
constexpr std::size_t kDigestLength = 64;
// Far above any real bundle, and low enough for the sum of all that a manifest can list to fit 64 bits.
constexpr std::uint64_t kLargestBundle = std::uint64_t{1} << 36;

/// Where a value stands in the manifest, as its errors name it: "bundles[2].size".
std::string PathOf(std::string_view record, std::string_view member) {
    // The root has an empty name, so its members stand without a leading dot.
    return record.empty() ? std::string(member) : fmt::format("{}.{}", record, member);
}

void Require(bool holds, std::string_view path, std::string_view rule) {
    if (!holds) throw std::runtime_error(fmt::format("\"{}\" must be {}", path, rule));
}

// The result refers into the record, so it must not outlive the parsed document. Callers check
// first that the record is an object.
const Json& MemberOf(const Json& record, std::string_view path, const char* member) {
    const auto found = record.find(member);
    if (found == record.end())
        throw std::runtime_error(fmt::format("the member \"{}\" is missing", PathOf(path, member)));
    return *found;
}

std::string TextOf(const Json& record, std::string_view path, const char* member) {
    const Json& value = MemberOf(record, path, member);
    Require(value.is_string(), PathOf(path, member), "a text");
    // The conversion to a string is implicit and would throw the library's own error for another
    // type; the check before it makes the error name the path instead.
    return value;
}

// An empty list passes, so a bundle may have no tags or no addresses, but the member itself must
// be there.
std::vector<std::string> TextsOf(const Json& record, std::string_view path, const char* member) {
    const Json& value = MemberOf(record, path, member);
    const bool holdsTexts = value.is_array() && std::ranges::all_of(value, &Json::is_string);
    Require(holdsTexts, PathOf(path, member), "a list of texts");
    return value;
}

std::uint64_t NumberOf(const Json& record, std::string_view path, const char* member, std::uint64_t largest) {
    const Json& value = MemberOf(record, path, member);
    // The type is tested before the value is read. The library holds -1 as a signed number and 5.0
    // as a floating-point one, so both are refused, like a number above the limit.
    Require(value.is_number_unsigned() && value.get<std::uint64_t>() <= largest, PathOf(path, member),
            "a whole number in range");
    return value;
}

BundleInfo ReadBundle(const Json& record, const std::string& path) {
    Require(record.is_object(), path, "an object");
    BundleInfo bundle;
    bundle.size = static_cast<std::int64_t>(NumberOf(record, path, "size", kLargestBundle));
    // The limit is the largest 32-bit number, 4294967295, so the narrowing from 64 bits loses
    // nothing.
    bundle.crc = NumberOf(record, path, "crc", std::numeric_limits<std::uint32_t>::max());
    // The one optional member: without it the bundle counts as not encrypted, which matches
    // ToJson, where it is written only when true.
    if (const auto encrypted = record.find("encrypted"); encrypted != record.end()) {
        Require(encrypted->is_boolean(), PathOf(path, "encrypted"), "true or false");
        bundle.encrypted = *encrypted;
    }
    bundle.sha256 = TextOf(record, path, "sha256");
    bundle.tags = TextsOf(record, path, "tags");
    bundle.addresses = TextsOf(record, path, "addresses");

    // Only lower-case digits pass, so one digest has one spelling and one file name. An empty text
    // passes the search for foreign characters and is refused by its length. As the digest becomes
    // a file name, this also keeps separators and dots out of paths.
    const bool isHex = bundle.sha256.find_first_not_of("0123456789abcdef") == std::string::npos;
    Require(isHex && bundle.sha256.size() == kDigestLength, PathOf(path, "sha256"), "64 hexadecimal digits");
    Require(TextOf(record, path, "file") == bundle.fileName(), PathOf(path, "file"),
            "the bundle's digest followed by .bundle");
    return bundle;
}

std::vector<BundleInfo> ReadBundles(const Json& list) {
    Require(list.is_array(), "bundles", "a list");
    std::vector<BundleInfo> bundles;
    std::unordered_set<std::string> digests;
    // An address in two bundles would be looked up in one of them and missed in the other.
    std::unordered_map<std::string, std::size_t> bundleOfAddress;
    for (const Json& record : list) {
        // Taken before the bundle is appended, so it is the position that the bundle is about to
        // get.
        const std::size_t index = bundles.size();
        const std::string path = fmt::format("bundles[{}]", index);
        // The reference holds only until the next emplace_back, which may move the list, so it is
        // not kept beyond this round.
        const BundleInfo& bundle = bundles.emplace_back(ReadBundle(record, path));
        Require(digests.insert(bundle.sha256).second, PathOf(path, "file"), "listed once");
        for (const std::string& address : bundle.addresses) {
            // With a known address emplace changes nothing and gives the earlier entry, whose
            // index names the other bundle in the error. An address repeated within one bundle is
            // refused too, and both places are then the same.
            const auto [first, isNew] = bundleOfAddress.emplace(address, index);
            if (isNew) continue;
            const BundleInfo& other = bundles[first->second];
            throw std::runtime_error(
                fmt::format("the address \"{}\" is listed twice: in bundles[{}] ({}) and in {} ({})", address,
                            first->second, other.fileName(), path, bundle.fileName()));
        }
    }
    return bundles;
}

}  // namespace

// "1.0.2" and "ui-main" pass; "a..b", ".a", "a." and "a/b" do not, so a name can neither leave its
// folder nor begin a hidden file.
bool Manifest::IsPlainName(std::string_view name) {
    constexpr std::string_view kAllowed = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-.";
    return !name.empty() && name.size() <= kLongestName && name.find_first_not_of(kAllowed) == std::string_view::npos &&
           !name.starts_with('.') && !name.ends_with('.') && !Contains(name, "..");
}

std::string Manifest::VersionFileName(std::string_view package) {
    return fmt::format("{}.version", package);
}

// The package "ui" in version "1.2" gives "ui_1.2.manifest".
std::string Manifest::FileName(std::string_view package, std::string_view version) {
    return fmt::format("{}_{}{}", package, version, kSuffix);
}

Result<Manifest> Manifest::Parse(std::string_view json, std::string_view package, std::string_view version) {
    const std::string file = FileName(package, version);
    const Result<Json> parsed = ParseJson(json, file);
    if (!parsed) return parsed.failure();
    const Json& root = *parsed;
    if (!root.is_object()) return Failure{file + ": not a JSON object"};
    try {
        // The expected name serves as the rule, so a wrong package reads: "package" must be ui.
        Require(TextOf(root, {}, "package") == package, "package", package);
        Require(TextOf(root, {}, "version") == version, "version", version);
        return Manifest(std::string(package), std::string(version), ReadBundles(MemberOf(root, {}, "bundles")));
    } catch (const std::exception& error) {
        return Failure{fmt::format("{}: {}", file, error.what())};
    }
}

// The index holds positions rather than pointers, so it stays right when the manifest is copied.
// Nothing is checked here: if two bundles given directly share an address, emplace keeps the
// earlier one.
Manifest::Manifest(std::string package, std::string version, std::vector<BundleInfo> bundles)
    : m_package(std::move(package)), m_version(std::move(version)), m_bundles(std::move(bundles)) {
    for (std::size_t i = 0; i < m_bundles.size(); ++i) {
        for (const std::string& address : m_bundles[i].addresses) m_indexOfAddress.emplace(address, i);
    }
}

std::string Manifest::ToJson() const {
    // The ordered kind of JSON writes members as they were added, where the plain kind would sort
    // them by name.
    nlohmann::ordered_json root{{"package", m_package}, {"version", m_version}};
    // Refers to the array inside root. Adding another member to root could move it, so the array
    // is filled last.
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

// The pointer leads into this manifest's own list, so it must not be used after the manifest is
// gone.
const BundleInfo* Manifest::Find(const std::string& address) const {
    const auto found = m_indexOfAddress.find(address);
    return found == m_indexOfAddress.end() ? nullptr : &m_bundles[found->second];
}

}  // namespace Platform
