#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "serialization/ZipWriter.h"

namespace QelEngine {

/// Writes, extracts and lists zip archives, for the gameplay code. Entry names join folders with a backslash.
///
/// Every operation blocks on the caller's thread and closes what it opens. Failures throw: FileNotFoundError,
/// ZipError, std::filesystem::filesystem_error for a folder that cannot be walked, and std::invalid_argument for a
/// level or block size out of range. What was extracted before a failure stays on disk.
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
    ///
    /// Each file is written beside its place and takes it only once its entry has been read whole, is as long as the
    /// archive declares and has the right CRC, so a damaged entry or a wrong password leaves an existing file as it
    /// was. An archive whose entries share their data, as a zip bomb's do, is refused before anything is written. A
    /// damaged entry ends the extraction; an entry that cannot be written where it goes (a name too long, a file where
    /// a folder should be) is passed over, and the ZipError thrown at the end names it.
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
