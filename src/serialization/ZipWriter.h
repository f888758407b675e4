#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/base/Bytes.h"

namespace QelEngine {

/// A file to pack, or an archive to read, is not there.
class FileNotFoundError : public std::runtime_error {
public:
    FileNotFoundError(const std::string& message, std::filesystem::path path)
        : std::runtime_error(message), m_path(std::move(path)) {}

    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

/// An archive, or a file that goes into one or comes out of it, could not be written or read: the archive is damaged,
/// its password is wrong or missing, or the disk failed. The message names the file and the cause.
class ZipError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// An archive being written. The files of its entries are read, and the archive takes its place on the disk, at
/// Finish; a writer dropped before that leaves the disk as it was. A file is copied as long as it was when its entry
/// began. What killed writers left in the archive's folder is removed when a writer begins. An entry replaces one of
/// the same name put before it.
///
/// Entry names are UTF-8, and every entry is marked as made on DOS, so that other tools take the backslashes in its
/// name for folder separators. Those tools would then read a name as DOS text, so a name that is not ASCII also
/// carries itself in the extra field for Unicode paths.
class ZipWriter {
public:
    /// Writes to that file at Finish, replacing it. Throws ZipError when no file can be written there.
    explicit ZipWriter(std::filesystem::path zipedFile);
    ZipWriter(ZipWriter&&) noexcept;
    ZipWriter& operator=(ZipWriter&&) noexcept;
    ~ZipWriter();

    /// The compression of the entries added after this: 0 stores them, 1 to 9 deflate them from fastest to smallest.
    void SetLevel(int level);
    /// The file is copied in blocks of that many bytes. Throws FileNotFoundError when it is not a regular file.
    void PutFile(const std::string& entryName, const std::filesystem::path& file, std::time_t date,
                 int blockSize = 4096);
    void PutBytes(const std::string& entryName, Platform::Bytes content, std::time_t date);

    /// Whether that file is the archive itself, or the temporary file that becomes it, which no entry may hold: it
    /// would grow while it is read. PutFile takes it, and Finish refuses it.
    bool IsOutput(const std::filesystem::path& file) const;

    /// Writes the archive and answers the bytes of its entries: its length without the closing directory. An archive
    /// without entries is still written, and answers 0.
    std::int64_t Finish();

private:
    struct Archive;
    Archive& archive() const;

    std::unique_ptr<Archive> m_archive;
};

}  // namespace QelEngine
