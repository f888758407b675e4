/*
 * Reads, appends to and replaces files through POSIX descriptors, and turns failed system calls
 * into failures that carry the text of errno. A replacement runs through a PendingFile: Create
 * opens and locks a new temporary file beside the target, Write fills it and Commit renames it
 * over the target. The lock lasts as long as the descriptor is open, and the sweep for leftovers
 * deletes only files whose lock it can take. ReplaceFileInFolder sweeps first and then goes
 * through those three steps.
 */
#include "platform/base/Files.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <limits>
#include <mutex>
#include <set>
#include <system_error>

#include <dirent.h>
#include <fcntl.h>
#include <fmt/core.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {
namespace {

/// Takes the lock that ends with its process. False when RemoveLeftovers was quicker.
bool MarkAsInUse(const FileDescriptor& file) {
    // Only a lock held by someone else counts as losing. After another error the file is used
    // without a lock.
    if (::flock(file.get(), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) return false;
    struct stat status{};
    // A sweep may lock, unlink and close the file between its creation and the lock above. The
    // lock then succeeds on a file without a name, which a link count of 0 gives away.
    return ::fstat(file.get(), &status) != 0 || status.st_nlink > 0;
}

/// The final name with the ending of temporary names, shortened where the two would be longer than a name may be, so
/// that a file whose own name just fits can still be written.
std::string TemporaryName(const std::filesystem::path& path, unsigned serial) {
    // For `save.dat`, process 41 and serial 3 the ending is `.41-3.part`, 10 characters long. With
    // a NAME_MAX of 255 the final name then keeps at most 245.
    const std::string ending = fmt::format(".{}-{}{}", ::getpid(), serial, PendingFile::kSuffix);
    std::string name = path.filename().string();
    name.resize(std::min(name.size(), std::size_t{NAME_MAX} - ending.size()));
    return (path.parent_path() / (name + ending)).string();
}

/// The final name, a dot, the process id, a dash, the serial and the ending, as TemporaryName makes them.
bool IsTemporaryName(std::string_view name) {
    if (!name.ends_with(PendingFile::kSuffix)) return false;
    name.remove_suffix(PendingFile::kSuffix.size());
    // `a.b.41-3.part` loses `.part` and splits at its last dot into `a.b` and `41-3`, which
    // passes. `notes.part` has no dot left and fails, as does a name with nothing before the dot.
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return false;
    const std::string_view mark = name.substr(dot + 1);
    const std::size_t dash = mark.find('-');
    const auto isNumber = [](std::string_view text) {
        return !text.empty() && std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
    };
    return dash != std::string_view::npos && isNumber(mark.substr(0, dash)) && isNumber(mark.substr(dash + 1));
}

}  // namespace

FileDescriptor::~FileDescriptor() {
    if (m_descriptor >= 0) ::close(m_descriptor);
}

bool FileDescriptor::WriteAll(ByteView bytes) const {
    // One write may take fewer bytes than offered, so the loop goes on with the rest. An
    // interrupted call is repeated.
    while (!bytes.empty()) {
        const ssize_t written = ::write(m_descriptor, bytes.data(), bytes.size());
        if (written < 0 && errno != EINTR) return false;
        if (written > 0) bytes = bytes.subspan(written);
    }
    return true;
}

// `m_name` is built from `m_path`, so `m_path` must stay declared before it. `m_folder` stays
// empty here; CreateAt sets it afterwards.
PendingFile::PendingFile(std::filesystem::path path, std::string temporary, FileDescriptor file)
    : m_path(std::move(path)), m_temporary(std::move(temporary)), m_file(std::move(file)), m_name(m_path.string()) {}

int PendingFile::FolderOrWorking() const {
    return m_folder ? m_folder.get() : AT_FDCWD;
}

Result<PendingFile> PendingFile::Create(std::filesystem::path path) {
    static std::atomic<unsigned> serial;
    // O_EXCL refuses a name that is taken, for instance by a leftover of an earlier process with
    // the same id. That case, and a file lost to a sweep, lead to another round with the next
    // serial.
    for (;;) {
        std::string temporary = TemporaryName(path, serial++);
        FileDescriptor file(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
        if (!file && errno != EEXIST) return FileFailure(path);
        if (file && MarkAsInUse(file)) return PendingFile(std::move(path), std::move(temporary), std::move(file));
    }
}

Result<PendingFile> PendingFile::CreateAt(const FileDescriptor& folder, std::string name, std::filesystem::path path) {
    // The PendingFile keeps its own duplicate, so the caller may close the folder before Commit or
    // the destructor uses it.
    FileDescriptor held(::fcntl(folder.get(), F_DUPFD_CLOEXEC, 0));
    if (!held) return FileFailure(path);
    static std::atomic<unsigned> serial;
    for (;;) {
        std::string temporary = TemporaryName(name, serial++);
        FileDescriptor file(
            ::openat(held.get(), temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
        if (!file && errno != EEXIST) return FileFailure(path);
        if (file && MarkAsInUse(file)) {
            PendingFile pending(std::move(path), std::move(temporary), std::move(file));
            // From here on both names are relative to the held folder, and `m_path` serves only
            // for messages.
            pending.m_folder = std::move(held);
            pending.m_name = std::move(name);
            return pending;
        }
    }
}

void PendingFile::RemoveLeftoversAt(const FileDescriptor& folder) {
    // Opened anew rather than duplicated, since a duplicate would share its reading position with
    // the caller's descriptor.
    FileDescriptor listed(::openat(folder.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    DIR* const stream = listed ? ::fdopendir(listed.get()) : nullptr;
    if (!stream) return;
    // The stream closes it from now on.
    listed.Release();
    // Names are gathered first, so that nothing is deleted while the folder is being read.
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(stream)) {
        if (IsTemporaryName(entry->d_name)) names.emplace_back(entry->d_name);
    }
    ::closedir(stream);
    for (const std::string& name : names) {
        // O_NONBLOCK keeps a pipe with such a name from stalling the sweep. The lock is held until
        // after the unlink, so a writer that has just created the file notices in MarkAsInUse and
        // takes another name.
        const FileDescriptor file(::openat(folder.get(), name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW));
        if (file && ::flock(file.get(), LOCK_EX | LOCK_NB) == 0) ::unlinkat(folder.get(), name.c_str(), 0);
    }
}

void PendingFile::RemoveLeftovers(const std::filesystem::path& folder) {
    const FileDescriptor opened(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (opened) RemoveLeftoversAt(opened);
}

void PendingFile::RemoveLeftoversBeside(const std::filesystem::path& path) {
    static std::mutex mutex;
    static std::set<std::filesystem::path> swept;
    std::error_code keepsItRelative;
    // Made absolute and normal so that `a/../b/x` and `b/x` count as the same folder.
    const std::filesystem::path folder =
        std::filesystem::absolute(path, keepsItRelative).parent_path().lexically_normal();
    {
        const std::lock_guard lock(mutex);
        // Leftovers come from processes that were killed; those of the ones before this one are all there by now.
        if (!swept.insert(folder).second) return;
    }
    RemoveLeftovers(folder);
}

PendingFile::~PendingFile() {
    // The descriptor doubles as the mark of an unfinished file: Commit and a move both leave it
    // empty, and then nothing is unlinked.
    if (m_file) ::unlinkat(FolderOrWorking(), m_temporary.c_str(), 0);
}

Result<> PendingFile::Write(ByteView bytes) {
    if (!m_file.WriteAll(bytes)) return FileFailure(m_path);
    return {};
}

Result<> PendingFile::Commit(Sync sync) {
    // The sync must come before the rename, or a loss of power could leave the final name on
    // incomplete content.
    if (sync == Sync::Yes && ::fsync(m_file.get()) != 0) return FileFailure(m_path);
    if (::renameat(FolderOrWorking(), m_temporary.c_str(), FolderOrWorking(), m_name.c_str()) != 0)
        return FileFailure(m_path);
    // Without this the destructor would try to unlink the temporary name. After a failed Commit
    // the file stays open, so the destructor still removes it.
    m_file = FileDescriptor();
    return {};
}

Failure FileFailure(const std::filesystem::path& path) {
    // Read first, as the formatting below may change errno.
    const std::string cause = std::generic_category().message(errno);
    return {fmt::format("{}: {}", path.string(), cause)};
}

std::vector<std::filesystem::path> ListFolder(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> paths;
    std::error_code error;
    // An error in the middle ends the loop, and the paths found until then are returned.
    for (std::filesystem::directory_iterator next(folder, error), end; !error && next != end; next.increment(error)) {
        paths.push_back(next->path());
    }
    return paths;
}

Result<Bytes> ReadFile(const std::filesystem::path& path) {
    return ReadFile(path, 0, std::numeric_limits<std::uint64_t>::max());
}

Result<Bytes> ReadFile(const std::filesystem::path& path, std::uint64_t offset, std::uint64_t limit) {
    // Without O_NONBLOCK, opening a pipe would wait for its writer.
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat status{};
    if (!file || ::fstat(file.get(), &status) != 0) return FileFailure(path);
    if (!S_ISREG(status.st_mode)) return Failure{path.string() + ": not a regular file"};
    const auto size = static_cast<std::uint64_t>(status.st_size);
    // Must precede the subtraction, which is unsigned and would wrap. With a size of 100, an
    // offset of 40 and a limit of 50, the 60 remaining bytes are too many.
    if (size < offset) return Failure{fmt::format("{}: shorter than its offset of {}", path.string(), offset)};
    if (size - offset > limit) return Failure{fmt::format("{}: larger than {} bytes", path.string(), limit)};

    // What the file gains after the size was taken is not read.
    Bytes content(size - offset);
    std::size_t filled = 0;
    while (filled < content.size()) {
        const ssize_t count =
            ::pread(file.get(), content.data() + filled, content.size() - filled, static_cast<off_t>(offset + filled));
        if (count < 0 && errno != EINTR) return FileFailure(path);
        // The file has shrunk since its size was taken; the resize below cuts the result to what
        // was read.
        if (count == 0) break;
        if (count > 0) filled += count;
    }
    content.resize(filled);
    return content;
}

Result<> ReplaceFile(const std::filesystem::path& path, ByteView content) {
    std::error_code reportedByCreate;
    std::filesystem::create_directories(path.parent_path(), reportedByCreate);
    return ReplaceFileInFolder(path, content);
}

Result<> ReplaceFileInFolder(const std::filesystem::path& path, ByteView content) {
    PendingFile::RemoveLeftoversBeside(path);
    auto file = PendingFile::Create(path);
    if (!file) return file.failure();
    // Returning early drops the PendingFile, which removes its temporary file and leaves the
    // target as it was.
    if (auto written = file->Write(content); !written) return written;
    return file->Commit();
}

Result<> AppendFile(const std::filesystem::path& path, ByteView content) {
    const FileDescriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666));
    struct stat before{};
    if (!file || ::fstat(file.get(), &before) != 0) return FileFailure(path);
    if (file.WriteAll(content)) return {};

    // Built before ftruncate, which may overwrite the errno of the failed write.
    Failure failure = FileFailure(path);
    if (::ftruncate(file.get(), before.st_size) != 0) failure.message += " (a part may have been added)";
    return failure;
}

}  // namespace Platform
