#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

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

/// An archive being written. The files of its entries are read, and the archive reaches the disk, at Finish; a writer
/// dropped before that leaves the disk as it was. An entry replaces one of the same name put before it. Every entry is
/// marked as made on DOS, so that other tools take the backslashes in its name for folder separators.
class ZipWriter {
public:
    /// Writes to that file at Finish, replacing it.
    explicit ZipWriter(std::filesystem::path zipedFile);
    ZipWriter(ZipWriter&&) noexcept;
    ZipWriter& operator=(ZipWriter&&) noexcept;
    ~ZipWriter();

    /// The compression of the entries added after this: 0 stores them, 1 to 9 deflate them from fastest to smallest.
    void SetLevel(int level);
    /// The file is copied in blocks of that many bytes. Throws FileNotFoundError when it is not a regular file. An
    /// entry replaces one of the same name put before it.
    void PutFile(const std::string& entryName, const std::filesystem::path& file, std::time_t date,
                 int blockSize = 4096);
    void PutBytes(const std::string& entryName, Platform::Bytes content, std::time_t date);

    /// Writes the archive and answers the bytes of its entries: its length without the closing directory. An archive
    /// without entries is still written, and answers 0.
    std::int64_t Finish();

private:
    struct Archive;
    Archive& archive() const;

    std::unique_ptr<Archive> m_archive;
};

/// Writes, extracts and lists zip archives, for the gameplay code. Entry names join folders with a backslash.
///
/// Every operation blocks on the caller's thread and closes what it opens. Failures throw: FileNotFoundError,
/// ZipError, std::filesystem::filesystem_error for a folder that cannot be walked or made, and std::invalid_argument
/// for a level or block size out of range. What was extracted before a failure stays on disk.
class ZipHelper {
public:
    using Paths = std::vector<std::string>;

    /// One file, named by the text after its last backslash, at that level (0 to 9), copied in blocks of `blockSize`
    /// bytes (1 or more). A name that would be rooted or step up a folder, which UnZip would skip, is the file's name.
    static void ZipFile(const std::filesystem::path& fileToZip, const std::filesystem::path& zipedFile,
                        int compressionLevel, int blockSize);
    /// One file, named as above, read whole and stored at level 5.
    static void ZipFile(const std::filesystem::path& fileToZip, const std::filesystem::path& zipedFile);
    /// Each path of the list in turn, at level 9: a file under its file name, a folder below its own name with those of
    /// its members that the list holds too (which, being listed, are also stored on their own). Answers the length of
    /// the archive without its closing directory.
    static std::int64_t ZipFile(const Paths& sourceFileNames, const std::filesystem::path& zipFileName);

    /// A whole folder at level 9, its entry names prefixed with `parentPath`.
    static void ZipFileDirectory(const std::filesystem::path& strDirectory, const std::filesystem::path& zipedFile,
                                 const std::string& parentPath);
    /// The members of a folder whose paths are listed (sub-folders included), at level 9.
    static void ZipFileDirectory(const std::filesystem::path& strDirectory, const std::filesystem::path& zipedFile,
                                 const Paths& files);

    /// Adds the files below a folder to an archive, as `parentPath` + their path inside it, in the order in which the
    /// file system lists them. A folder that is reached again through a link is not walked twice.
    static void ZipSetp(const std::filesystem::path& strDirectory, ZipWriter& s, const std::string& parentPath);
    /// The same, passing over what is not listed, by its path as the folder's path and its name make it.
    static void ZipSetp(const std::filesystem::path& strDirectory, ZipWriter& s, const std::string& parentPath,
                        const Paths& files);

    /// Extracts into a folder; an empty one is the working folder. Entry names may use either separator. An entry that
    /// would land outside the folder, by its name or through a link, is skipped; so is the data of a file that exists
    /// when `overWrite` is off, though its folders are made. An empty password is none.
    static void UnZip(const std::filesystem::path& zipedFile, const std::filesystem::path& strDirectory, bool overWrite,
                      const std::string& password);
    static void UnZip(const std::filesystem::path& zipedFile, const std::filesystem::path& strDirectory,
                      bool overWrite);
    static void UnZip(const std::filesystem::path& zipedFile, const std::filesystem::path& strDirectory);

    /// The names of the entries that are files, in archive order, of those whose extension (".png", compared exactly)
    /// is listed.
    static Paths GetFiles(const std::filesystem::path& zipedFile, const Paths& fileExtension);
    static Paths GetFiles(const std::filesystem::path& zipedFile);
};

}  // namespace QelEngine
