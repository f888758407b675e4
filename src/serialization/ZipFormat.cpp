#include "serialization/ZipFormat.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <memory>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>

#include <fmt/core.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/params.h>
#include <sys/stat.h>
#include <unistd.h>

#include "serialization/ZipWriter.h"

namespace fs = std::filesystem;
using namespace Platform;

namespace QelEngine::ZipFormat {
namespace {

/// A record of the format: the signature that it begins with, and the length of its fixed part.
struct Record {
    std::uint32_t signature;
    std::size_t size;
};

constexpr Record kLocal{0x04034b50, 30};
constexpr Record kCentral{0x02014b50, 46};
constexpr Record kEnd{0x06054b50, 22};
constexpr Record kLocator{0x07064b50, 20};
constexpr Record kEnd64{0x06064b50, 56};
constexpr std::size_t kLongestComment = 0xFFFF;
constexpr std::uint16_t kZip64Field = 1;
/// A 32-bit field that holds this has its value in the Zip64 records instead; so has a 16-bit one of all ones.
constexpr std::uint32_t kInZip64 = 0xFFFFFFFF;

/// The most entries that an end record counts; one with this many or more counts them in the Zip64 records.
constexpr std::uint64_t kMostCounted = 0xFFFF;
/// The versions that a Zip64 end record names: 4.5, the first with Zip64.
constexpr std::uint16_t kZip64Version = 45;

/// A little-endian number of that many bytes.
std::uint64_t Number(ByteView bytes, std::size_t at, std::size_t width) {
    std::uint64_t value = 0;
    for (std::size_t i = width; i-- > 0;) value = value << 8 | bytes[at + i];
    return value;
}

class Reader {
public:
    explicit Reader(const FileDescriptor& file) : m_file(file) {
        struct stat status{};
        if (::fstat(file.get(), &status) == 0) m_size = static_cast<std::uint64_t>(status.st_size);
    }

    std::uint64_t size() const { return m_size; }

    /// Exactly that many bytes, or none when the file ends before them.
    std::optional<Bytes> At(std::uint64_t offset, std::uint64_t count) const {
        if (offset > m_size || count > m_size - offset) return std::nullopt;
        Bytes bytes(count);
        for (std::size_t filled = 0; filled < bytes.size();) {
            const ssize_t got = ::pread(m_file.get(), bytes.data() + filled, bytes.size() - filled,
                                        static_cast<off_t>(offset + filled));
            if (got == 0 || (got < 0 && errno != EINTR)) return std::nullopt;
            if (got > 0) filled += got;
        }
        return bytes;
    }

private:
    const FileDescriptor& m_file;
    std::uint64_t m_size = 0;
};

/// Where the directory is and how many entries it has, as an end record says.
struct Extent {
    std::uint64_t count = 0;
    std::uint64_t size = 0;
    std::uint64_t offset = 0;
};

std::optional<Extent> ExtentOf(const Reader& file, std::uint64_t endAt, ByteView end) {
    Extent extent{Number(end, 10, 2), Number(end, 12, 4), Number(end, 16, 4)};
    if (extent.count != kMostCounted && extent.size != kInZip64 && extent.offset != kInZip64) return extent;
    if (endAt < kLocator.size) return std::nullopt;
    const std::optional<Bytes> locator = file.At(endAt - kLocator.size, kLocator.size);
    if (!locator || Number(*locator, 0, 4) != kLocator.signature) return std::nullopt;
    const std::optional<Bytes> end64 = file.At(Number(*locator, 8, 8), kEnd64.size);
    if (!end64 || Number(*end64, 0, 4) != kEnd64.signature) return std::nullopt;
    return Extent{Number(*end64, 32, 8), Number(*end64, 40, 8), Number(*end64, 48, 8)};
}

/// Takes what the extra fields of a central header say: the values that it keeps in its Zip64 field, in the order
/// that the format gives them, and the kind and strength of WinZip's AES.
void ApplyExtra(ByteView extra, Entry& entry) {
    constexpr std::uint16_t kAesField = 0x9901;
    constexpr std::size_t kAesFieldSize = 7;
    while (extra.size() >= 4) {
        const auto id = Number(extra, 0, 2);
        const std::size_t length = std::min<std::size_t>(Number(extra, 2, 2), extra.size() - 4);
        ByteView field = extra.subspan(4, length);
        extra = extra.subspan(4 + length);
        if (id == kAesField && field.size() >= kAesFieldSize) {
            entry.aesVersion = static_cast<std::uint16_t>(Number(field, 0, 2));
            entry.aesStrength = field[4];
        }
        if (id != kZip64Field) continue;
        for (std::uint64_t* value : {&entry.size, &entry.compressedSize, &entry.header}) {
            if (*value != kInZip64 || field.size() < 8) continue;
            *value = Number(field, 0, 8);
            field = field.subspan(8);
        }
    }
}

std::optional<CentralDirectory> DirectoryAt(const Reader& file, const Extent& extent) {
    const std::optional<Bytes> bytes = file.At(extent.offset, extent.size);
    // Each entry takes a header of its own, so a count beyond that is damage, not a reason to reserve memory.
    if (!bytes || extent.count > bytes->size() / kCentral.size) return std::nullopt;
    CentralDirectory directory{extent.offset, {}};
    directory.entries.reserve(extent.count);
    ByteView rest(*bytes);
    for (std::uint64_t index = 0; index < extent.count; ++index) {
        if (rest.size() < kCentral.size || Number(rest, 0, 4) != kCentral.signature) return std::nullopt;
        const std::size_t nameLength = Number(rest, 28, 2);
        const std::size_t extraLength = Number(rest, 30, 2);
        const std::size_t length = kCentral.size + nameLength + extraLength + Number(rest, 32, 2);
        if (rest.size() < length) return std::nullopt;
        Entry entry{std::string(reinterpret_cast<const char*>(rest.data()) + kCentral.size, nameLength),
                    Number(rest, 42, 4),
                    Number(rest, 20, 4),
                    Number(rest, 24, 4),
                    static_cast<std::uint32_t>(Number(rest, 16, 4)),
                    static_cast<std::uint16_t>(Number(rest, 8, 2))};
        ApplyExtra(rest.subspan(kCentral.size + nameLength, extraLength), entry);
        directory.entries.push_back(entry);
        rest = rest.subspan(length);
    }
    return directory;
}

/// Whether an end record points at something that a reader would take for a central directory: bytes before it that
/// begin as one. This is looser than reading the directory whole, so that no directory that a reader might take is
/// passed over.
bool LeadsToDirectory(const Reader& file, std::uint64_t endAt, const Extent& extent) {
    if (extent.offset > endAt || extent.size > endAt - extent.offset) return false;
    if (extent.count == 0) return true;
    const std::optional<Bytes> first = file.At(extent.offset, 4);
    return first && Number(*first, 0, 4) == kCentral.signature;
}

/// Whether a local header declares what the central one does. A field of all ones has its value in the Zip64 field,
/// and one that is 0 where the sizes follow the data (flag bit 3) has it there.
bool Agrees(ByteView local, const Entry& entry) {
    constexpr std::uint16_t kSizesAfterData = 1U << 3;
    const bool after = (Number(local, 6, 2) & kSizesAfterData) != 0;
    const auto same = [after](std::uint64_t declared, std::uint64_t value) {
        return declared == value || declared == kInZip64 || (after && declared == 0);
    };
    return (Number(local, 14, 4) == entry.crc || (after && Number(local, 14, 4) == 0)) &&
           same(Number(local, 18, 4), entry.compressedSize) && same(Number(local, 22, 4), entry.size);
}

}  // namespace

Result<CentralDirectory> ReadCentralDirectory(const FileDescriptor& archive) {
    const Reader file(archive);
    const std::uint64_t tailSize = std::min<std::uint64_t>(file.size(), kEnd.size + kLongestComment);
    const std::uint64_t tailAt = file.size() - tailSize;
    const std::optional<Bytes> tail = file.At(tailAt, tailSize);
    if (!tail) return Failure{"the archive cannot be read"};
    std::optional<std::pair<std::uint64_t, Extent>> found;
    for (std::size_t at = tail->size() >= kEnd.size ? tail->size() - kEnd.size + 1 : 0; at-- > 0;) {
        if (Number(*tail, at, 4) != kEnd.signature) continue;
        const std::uint64_t endAt = tailAt + at;
        const std::optional<Extent> extent = ExtentOf(file, endAt, ByteView(*tail).subspan(at, kEnd.size));
        if (!extent || !LeadsToDirectory(file, endAt, *extent)) continue;
        if (found) return Failure{"it holds more than one end record of a central directory"};
        found.emplace(endAt, *extent);
    }
    if (!found) return Failure{"it has no central directory"};
    const auto& [endAt, extent] = *found;
    if (endAt + kEnd.size + Number(*tail, endAt - tailAt + 20, 2) != file.size())
        return Failure{"the comment of its end record does not reach the end of the file"};
    std::optional<CentralDirectory> directory = DirectoryAt(file, extent);
    if (!directory) return Failure{"its central directory is damaged"};
    return *std::move(directory);
}

Result<std::vector<Span>> SpansOf(const FileDescriptor& archive, const CentralDirectory& directory) {
    const Reader file(archive);
    std::vector<Span> spans;
    spans.reserve(directory.entries.size());
    for (const Entry& entry : directory.entries) {
        const std::optional<Bytes> local = file.At(entry.header, kLocal.size);
        if (!local || Number(*local, 0, 4) != kLocal.signature)
            return Failure{fmt::format("no local header where an entry should begin, at byte {}", entry.header)};
        const std::uint64_t nameLength = Number(*local, 26, 2);
        const std::optional<Bytes> name = file.At(entry.header + kLocal.size, nameLength);
        if (!name || std::string_view(reinterpret_cast<const char*>(name->data()), name->size()) != entry.name)
            return Failure{
                fmt::format("the local header at byte {} names another entry than {}", entry.header, entry.name)};
        if (!Agrees(*local, entry))
            return Failure{fmt::format("{}: its local header declares other sizes or another CRC", entry.name)};
        const std::uint64_t header = kLocal.size + nameLength + Number(*local, 28, 2);
        // The header lies within the file, so only the size may run past any end.
        const std::uint64_t end = entry.header + header;
        if (entry.compressedSize > directory.offset || end > directory.offset - entry.compressedSize)
            return Failure{fmt::format("{}: its data reaches into the central directory", entry.name)};
        spans.push_back({entry.header, end + entry.compressedSize});
    }
    return spans;
}

Result<> AddZip64Count(const FileDescriptor& archive, std::uint64_t entries) {
    const Reader file(archive);
    if (entries < kMostCounted || file.size() < kLocator.size + kEnd.size) return {};
    const std::uint64_t endAt = file.size() - kEnd.size;
    const std::optional<Bytes> tail = file.At(endAt - kLocator.size, kLocator.size + kEnd.size);
    if (!tail || Number(*tail, kLocator.size, 4) != kEnd.signature) return Failure{"the archive has no end record"};
    if (Number(*tail, 0, 4) == kLocator.signature) return {};

    // The Zip64 end record takes the place of the end record, which follows it and the locator.
    const ByteView end = ByteView(*tail).subspan(kLocator.size);
    Bytes records;
    PutNumber(records, kEnd64.signature, 4);
    PutNumber(records, kEnd64.size - 12, 8);
    PutNumber(records, kZip64Version, 2);
    PutNumber(records, kZip64Version, 2);
    PutNumber(records, 0, 8);
    PutNumber(records, entries, 8);
    PutNumber(records, entries, 8);
    PutNumber(records, Number(end, 12, 4), 8);
    PutNumber(records, Number(end, 16, 4), 8);
    PutNumber(records, kLocator.signature, 4);
    PutNumber(records, 0, 4);
    PutNumber(records, endAt, 8);
    PutNumber(records, 1, 4);
    records.insert(records.end(), end.begin(), end.end());
    for (ByteView rest(records); !rest.empty();) {
        const ssize_t written = ::pwrite(archive.get(), rest.data(), rest.size(),
                                         static_cast<off_t>(endAt + (records.size() - rest.size())));
        if (written < 0 && errno != EINTR) return Failure{std::generic_category().message(errno)};
        if (written > 0) rest = rest.subspan(written);
    }
    return {};
}

bool AesAuthenticates(const FileDescriptor& archive, Span data, int strength, std::string_view password) {
    constexpr std::uint64_t kCheckSize = 2;
    constexpr std::uint64_t kCodeSize = 10;
    constexpr int kRounds = 1000;
    constexpr std::size_t kBlock = 1 << 16;
    if (strength < 1 || strength > 3) return false;
    const std::size_t keySize = 8 + 8 * static_cast<std::size_t>(strength);
    const std::uint64_t saltSize = keySize / 2;
    if (data.end < data.begin || data.end - data.begin < saltSize + kCheckSize + kCodeSize) return false;
    const Reader file(archive);
    const std::optional<Bytes> salt = file.At(data.begin, saltSize);
    const std::optional<Bytes> code = file.At(data.end - kCodeSize, kCodeSize);
    if (!salt || !code) return false;
    // The key that decrypts, then the one that authenticates, then the password check.
    Bytes keys(2 * keySize + kCheckSize);
    if (PKCS5_PBKDF2_HMAC_SHA1(password.data(), static_cast<int>(password.size()), salt->data(),
                               static_cast<int>(salt->size()), kRounds, static_cast<int>(keys.size()),
                               keys.data()) != 1)
        return false;

    const std::unique_ptr<EVP_MAC, decltype(&EVP_MAC_free)> mac(EVP_MAC_fetch(nullptr, "HMAC", nullptr), EVP_MAC_free);
    const std::unique_ptr<EVP_MAC_CTX, decltype(&EVP_MAC_CTX_free)> context(mac ? EVP_MAC_CTX_new(mac.get()) : nullptr,
                                                                            EVP_MAC_CTX_free);
    std::string digest = "SHA1";
    const OSSL_PARAM parameters[] = {OSSL_PARAM_construct_utf8_string("digest", digest.data(), 0), OSSL_PARAM_END};
    if (!context || EVP_MAC_init(context.get(), keys.data() + keySize, keySize, parameters) != 1) return false;
    for (std::uint64_t at = data.begin + saltSize + kCheckSize; at < data.end - kCodeSize;) {
        const std::optional<Bytes> block = file.At(at, std::min<std::uint64_t>(kBlock, data.end - kCodeSize - at));
        if (!block || EVP_MAC_update(context.get(), block->data(), block->size()) != 1) return false;
        at += block->size();
    }
    std::array<std::uint8_t, EVP_MAX_MD_SIZE> computed{};
    std::size_t length = 0;
    if (EVP_MAC_final(context.get(), computed.data(), &length, computed.size()) != 1 || length < kCodeSize)
        return false;
    return std::equal(code->begin(), code->end(), computed.begin());
}

void PutNumber(Bytes& bytes, std::uint64_t value, std::size_t width) {
    for (std::size_t i = 0; i < width; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void Fail(const fs::path& file, std::string_view cause) {
    throw ZipError(fmt::format("{}: {}", file.string(), cause));
}

void RequireFile(const fs::path& file, const std::string& message) {
    std::error_code countsAsMissing;
    if (!fs::is_regular_file(file, countsAsMissing)) throw FileNotFoundError(message, file);
}

}  // namespace QelEngine::ZipFormat
