#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Files.h"
#include "platform/base/Result.h"

// What ZipWriter and ZipHelper read of an archive themselves, because the zip library does not tell it: where its
// central directory begins, and where each entry lies in the file.
namespace QelEngine::ZipFormat {

/// One entry as the central directory describes it.
struct Entry {
    /// As stored, in no particular encoding.
    std::string name;
    /// Where its local header begins.
    std::uint64_t header = 0;
    std::uint64_t compressedSize = 0;
    std::uint64_t size = 0;
    std::uint32_t crc = 0;
    std::uint16_t flags = 0;
    /// Of WinZip's AES, as its extra field says: 1 or 2 for the kind, and 1 to 3 for 128 to 256 bits. 0 when the
    /// entry has no such field.
    std::uint16_t aesVersion = 0;
    int aesStrength = 0;
};

struct CentralDirectory {
    std::uint64_t offset = 0;
    std::vector<Entry> entries;
};

/// The bytes that an entry takes, from its local header to the end of its data.
struct Span {
    std::uint64_t begin = 0;
    std::uint64_t end = 0;
};

/// The central directory of an open archive, read only from the end record whose comment reaches the end of the file.
/// Fails when the last 64 KiB hold more than one end record that leads to a directory: a reader that picks another
/// than this one would extract what this one does not describe, and one that tries each would take its time.
Platform::Result<CentralDirectory> ReadCentralDirectory(const Platform::FileDescriptor& archive);

/// The spans of the directory's entries, in its order. Fails when a local header is not where the directory says, or
/// names another entry, declares other sizes or a CRC of its own, or when an entry reaches into the directory.
Platform::Result<std::vector<Span>> SpansOf(const Platform::FileDescriptor& archive, const CentralDirectory& directory);

/// Whether an entry encrypted with WinZip's AES carries the authentication code that the password and its data make.
/// `data` is where its data lies in the archive (salt, password check, encrypted bytes and code), `strength` the
/// 1, 2 or 3 of its extra field for 128, 192 or 256 bits.
bool AesAuthenticates(const Platform::FileDescriptor& archive, Span data, int strength, std::string_view password);

/// Adds the Zip64 records that count the entries to an archive just written without a comment, when it has more
/// entries than its end record can count and lacks them: minizip writes them only for an archive beyond 4 GiB.
Platform::Result<> AddZip64Count(const Platform::FileDescriptor& archive, std::uint64_t entries);

/// Appends a number of that many bytes, little-endian as the format keeps them.
void PutNumber(Platform::Bytes& bytes, std::uint64_t value, std::size_t width);

/// Throws ZipError with the file's name before the cause.
[[noreturn]] void Fail(const std::filesystem::path& file, std::string_view cause);

/// Throws FileNotFoundError with that message unless the path names a regular file.
void RequireFile(const std::filesystem::path& file, const std::string& message);

}  // namespace QelEngine::ZipFormat
