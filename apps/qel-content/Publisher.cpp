/*
 * Builds a package from a source folder: a bundle for each published file, further ones for
 * signatures, metadata records and sprite sheets, then the manifest and the version file.
 * Publisher::Run sets the order: check the input, scan the folder, write bundles. Each bundle goes
 * through Add, which writes it and appends its entry to m_bundles, the list that the manifest
 * takes over at the end. The rules, the addresses and the key are filled in before the first
 * bundle and are only read from then on. MakeKeys stands apart from this and creates the key pair
 * that signing uses.
 */
#include "qel-content/Publisher.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <optional>
#include <set>

#include <fcntl.h>
#include <fmt/core.h>
#include <sys/mman.h>
#include <unistd.h>

#include "core/QelConst.h"
#include "launcher/AOTGenericReferences.h"
#include "launcher/HotFixMgr.h"
#include "platform/assets/AssetFile.h"
#include "platform/assets/BundleWriter.h"
#include "platform/assets/Fields.h"
#include "platform/base/Console.h"
#include "platform/base/Files.h"
#include "platform/base/Text.h"
#include "platform/code/Metadata.h"
#include "platform/code/Signature.h"
#include "platform/packages/Sha256.h"
#include "qel-content/SheetPacker.h"
#include "qel-content/SourceChecks.h"

namespace Content {
namespace {

namespace fs = std::filesystem;
using namespace Platform;

constexpr const char* kRulesFile = "package.json";
constexpr const char* kPackage = QelEngine::QelConst::Paths::DEFAULT_PACKAGE;

/// package.json. Both members go by address prefix.
struct Rules {
    void Read(Fields& fields) {
        fields.Read("tags", tags);
        fields.Read("sign", sign);
    }

    // Collects the tags of all the prefixes that match, not just of the longest. With "ui/" giving
    // "base" and "ui/hud/" giving "hud" and "base", the address ui/hud/a.png gets "base" and
    // "hud". The set drops duplicates and sorts the names, so the order does not depend on the
    // rules file.
    std::vector<std::string> TagsOf(const std::string& address) const {
        std::set<std::string> all;
        for (const auto& [prefix, names] : tags) {
            if (address.starts_with(prefix)) all.insert(names.begin(), names.end());
        }
        return {all.begin(), all.end()};
    }

    // Prefixes are compared as plain text and not by folder: "code" matches codec/a.bin as well as
    // code/a.bin, while "code/" matches only the second.
    bool Signs(const std::string& address) const {
        return std::ranges::any_of(sign, [&](const std::string& prefix) { return address.starts_with(prefix); });
    }

    /// A mistyped prefix would otherwise show only on a player's phone.
    void WarnOfIdlePrefixes(const std::set<std::string>& addresses) const {
        std::set<std::string> prefixes(sign.begin(), sign.end());
        for (const auto& [prefix, names] : tags) prefixes.insert(prefix);
        for (const std::string& prefix : prefixes) {
            // In a sorted set, the addresses that begin with a prefix stand together, and the
            // first of them is the first address not less than the prefix. One lookup is therefore
            // enough: among code/a and ui/b, "ui/" lands on ui/b, while "uj/" reaches the end and
            // is warned of.
            const auto next = addresses.lower_bound(prefix);
            if (next != addresses.end() && next->starts_with(prefix)) continue;
            Console::Warning(fmt::format("{}: no address begins with \"{}\"", kRulesFile, prefix));
        }
    }

    std::map<std::string, std::vector<std::string>> tags;
    std::vector<std::string> sign;
};

// An address is the path relative to the source, with forward slashes. Only the package.json at
// the root is left out; one in a subfolder is published like any other file. Descriptions of
// images get no address of their own.
std::set<std::string> AddressesIn(const fs::path& source) {
    std::set<std::string> addresses;
    const auto options = fs::directory_options::follow_directory_symlink;
    for (fs::recursive_directory_iterator entry(source, options), end; entry != end; ++entry) {
        const std::string address = entry->path().lexically_relative(source).generic_string();
        if (entry->path().filename().string().starts_with('.') || IsSheetFolder(entry->path())) {
            // Keeps the walk out of hidden folders and sheet folders; PackSpriteSheets collects
            // the latter on a walk of its own. For a plain file the call changes nothing.
            entry.disable_recursion_pending();
        } else if (!entry->is_directory() && address != kRulesFile && !IsImageDescription(address)) {
            // Bytes that are not valid UTF-8 do not survive the way to UTF-16 and back, so the
            // comparison finds them.
            if (ToUtf8(ToUtf16(address)) != address) throw std::runtime_error(address + ": the name is not UTF-8");
            addresses.insert(address);
        }
    }
    return addresses;
}

/// Whether the bytes hold a private key in PEM, of any algorithm.
bool HoldsPrivateKey(std::string_view bytes) {
    static constexpr std::string_view kBegin = "-----BEGIN ", kEnd = "PRIVATE KEY-----";
    for (std::size_t at = bytes.find(kBegin); at != std::string_view::npos; at = bytes.find(kBegin, at + 1)) {
        const std::string_view label = bytes.substr(at + kBegin.size(), 64);
        const std::size_t close = label.find("-----");
        // After "-----BEGIN ", the label "RSA PRIVATE KEY-----" has its dashes at 15, and its
        // first 20 characters end with kEnd. "PUBLIC KEY-----" does not match, and the search goes
        // on to the next marker, since one file can hold several PEM blocks.
        if (close != std::string_view::npos && label.substr(0, close + 5).ends_with(kEnd)) return true;
    }
    return false;
}

/// Everything that lies in the source folder is published, so a key that has strayed there, such as a signing.pem
/// made by keygen in the wrong place, would be downloadable by anyone.
void RefusePrivateKeys(const fs::path& source) {
    // Goes further than AddressesIn: sheet folders, descriptions of images and package.json are
    // searched as well.
    const auto options = fs::directory_options::follow_directory_symlink;
    for (fs::recursive_directory_iterator entry(source, options), end; entry != end; ++entry) {
        if (entry->path().filename().string().starts_with('.')) {
            entry.disable_recursion_pending();
            continue;
        }
        if (!entry->is_regular_file() || !HoldsPrivateKey(AsText(*ReadFile(entry->path())))) continue;
        throw std::runtime_error(entry->path().lexically_relative(source).generic_string() +
                                 ": holds a private key, and all that lies in the source folder is published");
    }
}

/// The metadata records of the resident modules, by address, when the source holds the gameplay code: those that it
/// does not hold itself. The launcher supplements each before it loads the code; they name the interface of this
/// build of the engine, which is the one that the code is built against.
std::map<std::string, Bytes> MetadataRecordsFor(const std::set<std::string>& addresses) {
    std::map<std::string, Bytes> records;
    // Without the gameplay code there is nothing to supplement, and the empty map makes
    // AddMetadataRecords do nothing.
    if (!addresses.contains(QelEngine::HotFixMgr::HOT_UPDATE_DLL)) return records;
    for (const std::string_view module : QelEngine::AOTGenericReferences::PatchedAOTAssemblyList) {
        const std::string address = QelEngine::HotFixMgr::MetadataAddressOf(std::string(module));
        // A record in the source wins and is packed with the other files. Adding one here too
        // would give two bundles the same address.
        if (addresses.contains(address)) continue;
        const std::string record = ResidentModules::RecordOf(module, QEL_INTERFACE_VERSION);
        records.emplace(address, Bytes(record.begin(), record.end()));
    }
    return records;
}

/// What lies in the source folder is published, so neither the key nor the output may.
void RequireOutside(const fs::path& source, const fs::path& path) {
    // An empty path stands for an option that was not given, such as the key.
    if (path.empty()) return;
    // Links are resolved on both sides, so a link that leads into the source is caught. The output
    // folder need not exist yet, hence the weak form. For the source /a/src, /a/out becomes
    // "../out" and passes, while /a/src/out becomes "out" and /a/src itself ".", and both are
    // refused.
    const fs::path way = fs::weakly_canonical(fs::absolute(path)).lexically_relative(fs::canonical(source));
    if (*way.begin() != "..") throw std::runtime_error(path.string() + ": must not lie inside the source folder");
}

// Good for a single Run, which moves the collected bundles into the manifest.
class Publisher {
public:
    explicit Publisher(const Publication& publication) : m_job(publication) {}

    Manifest Run() {
        CheckAndReadInput();
        RefusePrivateKeys(m_job.source);
        m_addresses = AddressesIn(m_job.source);
        const std::map<std::string, Bytes> records = MetadataRecordsFor(m_addresses);
        m_rules.WarnOfIdlePrefixes(m_addresses);
        // The first step that may change the output folder. Whatever the steps above refuse leaves
        // it as it was.
        PendingFile::RemoveLeftovers(m_job.folder);
        for (const std::string& address : m_addresses) {
            if (KindOf(address) == AssetKind::Image) CheckImage(m_job.source, address);
            AddFile(address, m_rules.TagsOf(address), m_rules.Signs(address),
                    *PackBundle(m_job.source, {.addresses = {address}, .main = address}));
        }
        AddMetadataRecords(records);
        for (PackedSheet& sheet : PackSpriteSheets(m_job.source, m_addresses))
            Add(sheet.address, m_rules.TagsOf(sheet.address), std::move(sheet.bundle));

        Manifest manifest(kPackage, m_job.version, std::move(m_bundles));
        Write(Manifest::FileName(kPackage, m_job.version), AsBytes(manifest.ToJson()));
        Write(Manifest::VersionFileName(kPackage), AsBytes(m_job.version));
        return manifest;
    }

private:
    void CheckAndReadInput() {
        // The version becomes part of the manifest's file name, so it has to be fit for one.
        if (!Manifest::IsPlainName(m_job.version)) {
            throw std::runtime_error(fmt::format("--version \"{}\": {}", m_job.version, Manifest::kPlainNameRule));
        }
        // Must precede RequireOutside, whose fs::canonical throws an error of its own when the
        // source does not exist.
        if (!fs::is_directory(m_job.source)) throw std::runtime_error(m_job.source.string() + ": not a folder");
        RequireOutside(m_job.source, m_job.folder);
        RequireOutside(m_job.source, m_job.signingKey);
        if (fs::exists(m_job.source / kRulesFile)) ReadJsonFile(m_job.source / kRulesFile, m_rules).ThrowIfFailed();
        if (!m_job.signingKey.empty()) m_key = *SigningKey::Load(m_job.signingKey);
        // AddFile relies on this when it uses m_key unchecked: Signs() answers true only when a
        // sign prefix exists, and then there is a key.
        if (!m_key && !m_rules.sign.empty())
            throw std::runtime_error("--key is needed: package.json has files to sign");
        // Comes after the key is loaded, since the two keys are tested against each other.
        if (!m_job.trustedKey.empty()) RequireTrusted();
    }

    /// A key that the app does not trust would otherwise show only on the players' devices.
    void RequireTrusted() const {
        if (!m_key) throw std::runtime_error("--trusted needs --key, the signing key to check against it");
        const TrustedKey trusted = *TrustedKey::Load(m_job.trustedKey);
        // The probe serves as both address and content. Signing it and verifying the result shows
        // whether the keys are a pair without comparing the keys themselves.
        const std::string probe = "qel-content pack --trusted";
        if (!trusted.Verifies(probe, AsBytes(probe), m_key->Sign(probe, AsBytes(probe))))
            throw std::runtime_error(
                fmt::format("{}: is not the private half of {}, so the app would refuse what it "
                            "signs; publish with the key that the app trusts",
                            m_job.signingKey.string(), m_job.trustedKey.string()));
    }

    /// A file of the package, with its signature when it is signed.
    void AddFile(const std::string& address, const std::vector<std::string>& tags, bool signs, Bytes bundle,
                 std::optional<ByteView> content = std::nullopt) {
        Add(address, tags, std::move(bundle));
        if (!signs) return;
        // A source file at this address would make a second bundle with the address of the
        // signature.
        if (m_addresses.contains(SignatureAddressOf(address)))
            throw std::runtime_error(SignatureAddressOf(address) + ": stands in the place of a signature");
        const std::string own = SignatureAddressOf(address);
        // What is signed is the address and the plain content, not the bundle, so packing and
        // encryption do not affect the signature. Metadata records are not files of the source, so
        // their content is handed in.
        const Bytes signature = m_key->Sign(address, content ? *content : *ReadFile(m_job.source / address));
        // The signature carries the tags of its file, so a download by tag brings both.
        Add(own, tags, *Archive::Write({.addresses = {own}, .main = own}, {{own, signature}}));
    }

    /// The records go as the gameplay code goes: under its tags, and signed when it is.
    void AddMetadataRecords(const std::map<std::string, Bytes>& records) {
        const std::string code = QelEngine::HotFixMgr::HOT_UPDATE_DLL;
        for (const auto& [address, record] : records) {
            // Tags are looked up under the code's address, so a tag prefix that matches only a
            // record has no effect on it. For signing either address counts.
            AddFile(address, m_rules.TagsOf(code), m_rules.Signs(code) || m_rules.Signs(address),
                    *Archive::Write({.addresses = {address}, .main = address}, {{address, record}}), record);
        }
    }

    void Add(const std::string& address, const std::vector<std::string>& tags, Bytes bytes) {
        // The crc is taken of the plain bundle, so this must stay ahead of the encryption, which
        // replaces the bytes.
        BundleInfo bundle{.crc = BundleCrc(bytes), .tags = tags, .addresses = {address}};
        if (EncryptResult result = Encrypt(address, bytes); result.encrypted) {
            bundle.encrypted = true;
            bytes = std::move(result.data);
        }
        // The size and the hash describe the file as it is written, encrypted or not.
        bundle.size = std::ssize(bytes);
        bundle.sha256 = Sha256::Of(bytes);
        Write(bundle.fileName(), bytes);
        m_bundles.push_back(std::move(bundle));
    }

    EncryptResult Encrypt(const std::string& address, ByteView bundle) const {
        if (!m_job.encryption) return {};
        // The service reads the plain bundle by path. A file in memory gives it one that is gone when this returns,
        // and that no kill can leave behind on a disk.
        const FileDescriptor plain(::memfd_create("plain.bundle", MFD_CLOEXEC));
        if (!plain || !plain.WriteAll(bundle))
            throw std::runtime_error(fmt::format("{}: the plain bundle cannot be held in memory for its encryption: {}",
                                                 address, std::strerror(errno)));
        // The path has to be opened within this process: /proc/self means whichever process opens
        // it, and another one would look among its own descriptors.
        return m_job.encryption->Encrypt({.bundleName = address, .path = fmt::format("/proc/self/fd/{}", plain.get())});
    }

    /// A file that is already right keeps its date, which spares an upload and the CDN's caches.
    void Write(const std::string& name, ByteView content) const {
        const auto present = ReadFile(m_job.folder / name);
        if (!present || !std::ranges::equal(*present, content))
            ReplaceFile(m_job.folder / name, content).ThrowIfFailed();
    }

    // A reference, so the publication must outlive this object. Publish() keeps to that by
    // creating and running the Publisher in one expression.
    const Publication& m_job;
    Rules m_rules;
    std::set<std::string> m_addresses;
    std::optional<SigningKey> m_key;
    std::vector<BundleInfo> m_bundles;
};

}  // namespace

void MakeKeys(const fs::path& folder) {
    std::error_code reportedByOpen;
    fs::create_directories(folder, reportedByOpen);
    const SigningKey key = SigningKey::Generate();
    const fs::path path = folder / "signing.pem";
    // O_EXCL makes the test for an existing key and the creation one step, so two runs at once
    // cannot both write it. The mode is given at creation, which leaves no moment in which others
    // could read the file.
    const FileDescriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (!file && errno == EEXIST) {
        throw std::runtime_error(path.string() + ": exists already, and installed apps trust no other key");
    }
    if (!file) throw std::runtime_error(FileFailure(path).message);

    // The private key is flushed to the disk before its public half is written, so trusted.pem
    // does not appear for a key that a crash could still lose.
    const bool written = file.WriteAll(AsBytes(key.privatePem())) && ::fsync(file.get()) == 0;
    const Result<> outcome =
        written ? ReplaceFile(folder / "trusted.pem", AsBytes(key.publicPem())) : FileFailure(path);
    // Half a pair is of no use, and a signing.pem left behind would make the next run stop at
    // EEXIST.
    if (!outcome) ::unlink(path.c_str());
    outcome.ThrowIfFailed();
}

Manifest Publish(const Publication& publication) {
    return Publisher(publication).Run();
}

}  // namespace Content
