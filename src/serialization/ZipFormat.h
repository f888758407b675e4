#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string_view>
#include <vector>

#include "platform/base/Files.h"
#include "platform/base/Result.h"

// What ZipWriter and ZipHelper read of an archive themselves, because the zip library does not tell it: where its
// central directory begins, and where each entry lies in the file.
namespace QelEngine::ZipFormat {

/// One entry as the central directory describes it.
struct Entry {
    /// Where its local header begins.
    std::uint64_t header = 0;
    std::uint64_t compressedSize = 0;
    std::uint64_t size = 0;
    std::uint32_t crc = 0;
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

/// The central directory of an open archive. An archive may hold bytes that look like its end record in its comment,
/// so each candidate is tried, from the end of the file on, and the first whose directory `accept` takes is answered.
Platform::Result<CentralDirectory> ReadCentralDirectory(const Platform::FileDescriptor& archive,
                                                        const std::function<bool(const CentralDirectory&)>& accept);

/// The spans of the directory's entries, in its order. Fails when a local header is not where the directory says.
Platform::Result<std::vector<Span>> SpansOf(const Platform::FileDescriptor& archive, const CentralDirectory& directory);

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
