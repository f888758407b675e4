#include "serialization/ZipWriter.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <optional>
#include <system_error>
#include <unordered_map>
#include <variant>
#include <vector>

#include <fcntl.h>
#include <fmt/core.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>
// libzip, which reads the archives, has a zip.h of its own, so this one is named with its folder.
#define STRICTZIP
#include <minizip/zip.h>

#include "platform/base/CHandle.h"
#include "platform/base/Files.h"
#include "platform/base/Text.h"
#include "serialization/ZipFormat.h"

namespace fs = std::filesystem;
using namespace Platform;
using QelEngine::ZipFormat::Fail;

namespace QelEngine {
namespace {

void CloseArchive(zipFile archive) {
    zipClose(archive, nullptr);
}

using MiniZip = CHandle<zipFile__, CloseArchive>;

constexpr int kDefaultLevel = 9;
/// The high byte of "version made by" names the system, 0 being DOS; the low one the version of the format, here the
/// first with Zip64.
constexpr uLong kMadeOnDos = 45;
constexpr uLong kUtf8Names = 1U << 11;
constexpr std::uint32_t kDosArchiveAttribute = 0x20;
constexpr std::uint16_t kUnicodePathField = 0x7075;
/// A file from this size on is written with Zip64 sizes: deflate may make incompressible data a little longer, and a
/// size that outgrows 32 bits without them fails the archive.
constexpr std::uint64_t kZip64From = 0xFF000000;
/// So that the extra field for Unicode paths, nine bytes and the name, fits in its 16-bit length.
constexpr std::size_t kLongestName = 0xFFFF - 9;

/// The extra field that names an entry in UTF-8 for the tools that read the name itself as DOS text: a version, the
/// CRC of the name as stored, and the name.
Bytes UnicodePathField(std::string_view name) {
    Bytes field;
    ZipFormat::PutNumber(field, kUnicodePathField, 2);
    ZipFormat::PutNumber(field, 1 + 4 + name.size(), 2);
    ZipFormat::PutNumber(field, 1, 1);
    ZipFormat::PutNumber(field, crc32_z(0, reinterpret_cast<const Bytef*>(name.data()), name.size()), 4);
    field.insert(field.end(), name.begin(), name.end());
    return field;
}

/// The entry's date in local time, as the format keeps it; a date outside the years that it can hold becomes the
/// nearest one that it can.
zip_fileinfo InfoOf(std::time_t date) {
    constexpr int kFirstYear = 1980;
    constexpr int kLastYear = 2107;
    std::tm local{};
    ::localtime_r(&date, &local);
    if (local.tm_year + 1900 < kFirstYear) local = {.tm_mday = 1, .tm_year = kFirstYear - 1900};
    if (local.tm_year + 1900 > kLastYear)
        local = {.tm_sec = 58, .tm_min = 59, .tm_hour = 23, .tm_mday = 31, .tm_mon = 11, .tm_year = kLastYear - 1900};
    zip_fileinfo info{};
    info.tmz_date = {static_cast<uInt>(local.tm_sec),  static_cast<uInt>(local.tm_min),
                     static_cast<uInt>(local.tm_hour), static_cast<uInt>(local.tm_mday),
                     static_cast<uInt>(local.tm_mon),  static_cast<uInt>(local.tm_year + 1900)};
    info.external_fa = kDosArchiveAttribute;
    return info;
}

/// A failure of the archive library, which tells errno when a read or a write failed and a code otherwise.
std::string CauseOf(int code) {
    if (code == ZIP_ERRNO) return std::generic_category().message(errno);
    return fmt::format("the zip library failed with code {}", code);
}

struct FileContent {
    fs::path path;
    std::size_t blockSize;
};

struct Entry {
    std::string name;
    std::variant<FileContent, Bytes> content;
    int level;
    std::time_t date;
};

}  // namespace

struct ZipWriter::Archive {
    fs::path path;
    std::optional<PendingFile> file;
    /// Of the temporary file, which the archive takes the place of at the end.
    struct stat temporary{};
    int level = kDefaultLevel;
    std::vector<Entry> entries;
    /// Where each name stands in `entries`, so that an entry of the same name put later takes its place.
    std::unordered_map<std::string, std::size_t> positions;

    void Put(Entry entry) {
        if (entry.name.size() > kLongestName)
            Fail(path, fmt::format("an entry name of {} bytes is too long", entry.name.size()));
        if (ToValidUtf8(entry.name) != entry.name)
            Fail(path, fmt::format("{}: an entry name must be UTF-8", entry.name));
        const auto [position, added] = positions.try_emplace(entry.name, entries.size());
        if (added) {
            entries.push_back(std::move(entry));
        } else {
            entries[position->second] = std::move(entry);
        }
    }

    /// Whether a file is the archive being written, as it stands now or as it will be: an archive that holds itself
    /// grows while it is read.
    bool IsOutput(const struct stat& status) const {
        const auto same = [&status](const struct stat& other) {
            return other.st_dev == status.st_dev && other.st_ino == status.st_ino;
        };
        struct stat current{};
        return same(temporary) || (::stat(path.c_str(), &current) == 0 && same(current));
    }

    void Write(zipFile zip, const Entry& entry) const {
        const auto* bytes = std::get_if<Bytes>(&entry.content);
        FileDescriptor source;
        std::uint64_t size = 0;
        if (bytes) {
            size = bytes->size();
        } else {
            const fs::path& from = std::get<FileContent>(entry.content).path;
            source = FileDescriptor(::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
            struct stat status{};
            if (!source || ::fstat(source.get(), &status) != 0) throw ZipError(FileFailure(from).message);
            if (!S_ISREG(status.st_mode)) Fail(path, fmt::format("{}: not a regular file", from.string()));
            if (IsOutput(status)) Fail(path, fmt::format("{}: the archive cannot hold itself", from.string()));
            size = static_cast<std::uint64_t>(status.st_size);
        }
        const zip_fileinfo info = InfoOf(entry.date);
        const Bytes extra = IsAscii(entry.name) ? Bytes() : UnicodePathField(entry.name);
        const int method = entry.level == 0 ? 0 : Z_DEFLATED;
        Check(entry, zipOpenNewFileInZip4_64(zip, entry.name.c_str(), &info, extra.data(), extra.size(), extra.data(),
                                             extra.size(), nullptr, method, entry.level, 0, -MAX_WBITS, DEF_MEM_LEVEL,
                                             Z_DEFAULT_STRATEGY, nullptr, 0, kMadeOnDos, kUtf8Names,
                                             size >= kZip64From ? 1 : 0));
        if (bytes) {
            for (ByteView rest(*bytes); !rest.empty();) {
                const ByteView block = rest.first(std::min<std::size_t>(rest.size(), UINT_MAX));
                Check(entry, zipWriteInFileInZip(zip, block.data(), block.size()));
                rest = rest.subspan(block.size());
            }
        } else {
            Copy(zip, entry, source, size);
        }
        Check(entry, zipCloseFileInZip(zip));
    }

    /// Copies as many bytes as the file had when its entry began: one that grows meanwhile, as a log does, would
    /// otherwise outgrow the sizes that the entry was begun with.
    void Copy(zipFile zip, const Entry& entry, const FileDescriptor& source, std::uint64_t size) const {
        const FileContent& content = std::get<FileContent>(entry.content);
        Bytes block(content.blockSize);
        for (std::uint64_t left = size; left > 0;) {
            const ssize_t got = ::read(source.get(), block.data(), std::min<std::uint64_t>(block.size(), left));
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) throw ZipError(FileFailure(content.path).message);
            if (got == 0) return;
            Check(entry, zipWriteInFileInZip(zip, block.data(), static_cast<unsigned>(got)));
            left -= static_cast<std::uint64_t>(got);
        }
    }

    void Check(const Entry& entry, int code) const {
        if (code != ZIP_OK) Fail(path, fmt::format("{}: {}", entry.name, CauseOf(code)));
    }
};

ZipWriter::ZipWriter(fs::path zipedFile) : m_archive(std::make_unique<Archive>()) {
    const fs::path folder = zipedFile.parent_path();
    PendingFile::RemoveLeftovers(folder.empty() ? fs::path(".") : folder);
    Result<PendingFile> file = PendingFile::Create(zipedFile);
    if (!file) throw ZipError(file.error());
    if (::stat(file->temporaryPath().c_str(), &m_archive->temporary) != 0)
        throw ZipError(FileFailure(zipedFile).message);
    m_archive->file.emplace(*std::move(file));
    m_archive->path = std::move(zipedFile);
}

ZipWriter::ZipWriter(ZipWriter&&) noexcept = default;
ZipWriter& ZipWriter::operator=(ZipWriter&&) noexcept = default;
ZipWriter::~ZipWriter() = default;

bool ZipWriter::IsOutput(const fs::path& file) const {
    struct stat status{};
    return m_archive && ::stat(file.c_str(), &status) == 0 && m_archive->IsOutput(status);
}

ZipWriter::Archive& ZipWriter::archive() const {
    if (!m_archive || !m_archive->file) throw std::logic_error("the archive has been finished");
    return *m_archive;
}

void ZipWriter::SetLevel(int level) {
    if (level < 0 || level > 9) throw std::invalid_argument(fmt::format("a zip level is 0 to 9, not {}", level));
    archive().level = level;
}

void ZipWriter::PutFile(const std::string& entryName, const fs::path& file, std::time_t date, int blockSize) {
    Archive& to = archive();
    if (blockSize < 1)
        throw std::invalid_argument(fmt::format("{}: a block is 1 byte or more, not {}", file.string(), blockSize));
    ZipFormat::RequireFile(file, file.string());
    to.Put({entryName, FileContent{file, static_cast<std::size_t>(blockSize)}, to.level, date});
}

void ZipWriter::PutBytes(const std::string& entryName, Bytes content, std::time_t date) {
    Archive& to = archive();
    to.Put({entryName, std::move(content), to.level, date});
}

std::int64_t ZipWriter::Finish() {
    Archive& to = archive();
    {
        MiniZip zip(zipOpen64(to.file->temporaryPath().c_str(), APPEND_STATUS_CREATE));
        if (!zip) throw ZipError(FileFailure(to.path).message);
        for (const Entry& entry : to.entries) to.Write(zip.get(), entry);
        if (const int code = zipClose(zip.release(), nullptr); code != ZIP_OK) Fail(to.path, CauseOf(code));
    }
    const FileDescriptor written(::open(to.file->temporaryPath().c_str(), O_RDWR | O_CLOEXEC));
    if (!written) throw ZipError(FileFailure(to.path).message);
    if (const Result<> counted = ZipFormat::AddZip64Count(written, to.entries.size()); !counted)
        Fail(to.path, counted.error());
    const Result<ZipFormat::CentralDirectory> directory = ZipFormat::ReadCentralDirectory(written);
    if (!directory) Fail(to.path, directory.error());
    if (const Result<> committed = to.file->Commit(); !committed) throw ZipError(committed.error());
    to.file.reset();
    to.entries.clear();
    to.positions.clear();
    return static_cast<std::int64_t>(directory->offset);
}

}  // namespace QelEngine
