#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/base/Bytes.h"
#include "platform/base/Result.h"

// Everything here may be used from any thread. A failure names the file and the cause.
namespace Platform {

/// Owns a file descriptor; -1 is none.
class FileDescriptor {
public:
    explicit FileDescriptor(int descriptor = -1) : m_descriptor(descriptor) {}
    FileDescriptor(FileDescriptor&& other) noexcept : m_descriptor(std::exchange(other.m_descriptor, -1)) {}
    FileDescriptor& operator=(FileDescriptor other) noexcept {
        std::swap(m_descriptor, other.m_descriptor);
        return *this;
    }
    ~FileDescriptor();

    explicit operator bool() const { return m_descriptor >= 0; }
    int get() const { return m_descriptor; }
    /// Gives the descriptor up without closing it.
    int Release() { return std::exchange(m_descriptor, -1); }

    /// Writes every byte; on false, errno says why not.
    [[nodiscard]] bool WriteAll(ByteView bytes) const;

private:
    int m_descriptor;
};

/// A file that is written under a temporary name beside its final one, which it takes in one step at Commit. Nobody
/// ever sees it half written, and one that is dropped leaves nothing behind.
class PendingFile {
public:
    /// The ending of the temporary names, by which the leftovers of a killed process are known.
    static constexpr std::string_view kSuffix = ".part";

    /// Whether Commit waits until the bytes are on the medium, so that they also survive a loss of power.
    enum class Sync { Yes, No };

    /// The folder must exist.
    static Result<PendingFile> Create(std::filesystem::path path);
    /// The same for a file named inside a folder that is open already, so that the folder stays the one meant even
    /// when its path comes to lead elsewhere. `path` is where it is, for messages.
    static Result<PendingFile> CreateAt(const FileDescriptor& folder, std::string name, std::filesystem::path path);

    /// Removes what killed processes have left in the folder. A file that anyone is still writing stays.
    static void RemoveLeftovers(const std::filesystem::path& folder);
    /// The same in a folder that is open.
    static void RemoveLeftoversAt(const FileDescriptor& folder);
    /// Removes what killed processes have left beside files that are replaced in the folder of this one, the first
    /// time it is called for that folder in the process: only names that this class gives, as the folder may be
    /// shared. A file that anyone is still writing stays.
    static void RemoveLeftoversBeside(const std::filesystem::path& path);

    PendingFile(PendingFile&&) = default;
    ~PendingFile();

    const std::string& temporaryPath() const { return m_temporary; }

    Result<> Write(ByteView bytes);
    Result<> Commit(Sync sync = Sync::Yes);

private:
    PendingFile(std::filesystem::path path, std::string temporary, FileDescriptor file);

    /// The folder that `m_temporary` and `m_name` are relative to, or none when they are paths.
    int FolderOrWorking() const;

    std::filesystem::path m_path;
    std::string m_temporary;
    FileDescriptor m_file;
    FileDescriptor m_folder;
    /// What the file is renamed to, relative to `m_folder` when that is open.
    std::string m_name;
};

/// The failure that errno describes, for that file.
Failure FileFailure(const std::filesystem::path& path);

/// What stands directly in the folder; nothing when it cannot be read.
std::vector<std::filesystem::path> ListFolder(const std::filesystem::path& folder);

/// The whole of a regular file.
Result<Bytes> ReadFile(const std::filesystem::path& path);
/// The part of a regular file from the offset on, as one opening of it shows it: the size that is checked is the size
/// that is read, whatever replaces the file by name meanwhile. Fails when the file is shorter than the offset, or when
/// the part holds more than `limit` bytes.
Result<Bytes> ReadFile(const std::filesystem::path& path, std::uint64_t offset, std::uint64_t limit);

/// Replaces or creates the file in one step, making its folder when that is missing.
Result<> ReplaceFile(const std::filesystem::path& path, ByteView content);
/// The same in a folder that must exist.
Result<> ReplaceFileInFolder(const std::filesystem::path& path, ByteView content);

/// Adds to the end of the file, creating it when it is missing. A failure takes back what it has added.
Result<> AppendFile(const std::filesystem::path& path, ByteView content);

}  // namespace Platform
