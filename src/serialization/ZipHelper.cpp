#include "serialization/ZipHelper.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <map>
#include <numeric>
#include <optional>
#include <set>

#include <fcntl.h>
#include <fmt/core.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include "platform/base/CHandle.h"
#include "platform/base/Console.h"
#include "platform/base/Files.h"
#include "platform/base/Text.h"
#include "serialization/ZipFormat.h"

namespace fs = std::filesystem;
using namespace Platform;
using QelEngine::ZipFormat::Fail;

namespace QelEngine {
namespace {

using Zip = CHandle<zip_t, zip_discard>;
using ZipEntry = CHandle<zip_file_t, zip_fclose>;
using ZipErrorCode = CHandle<zip_error_t, zip_error_fini>;

constexpr char kEntrySeparator = '\\';
constexpr int kCopyBlock = 4096;
constexpr std::size_t kExtractBlock = 2048;
constexpr int kListLevel = 9;
constexpr int kWholeFileLevel = 5;
/// How many of the entries that could not be written an error names.
constexpr std::size_t kNamedFailures = 5;

/// For the error code that zip_open answers.
[[noreturn]] void FailToOpen(const fs::path& archive, int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const ZipErrorCode cleanup(&error);
    Fail(archive, zip_error_strerror(&error));
}

[[noreturn]] void FailOnFile(const fs::path& file) {
    throw ZipError(FileFailure(file).message);
}

bool IsSeparator(char c) {
    return c == '/' || c == kEntrySeparator;
}

/// The elements of an entry name, which may join them with either separator.
std::vector<std::string_view> ElementsOf(std::string_view name) {
    std::vector<std::string_view> elements;
    while (!name.empty()) {
        const std::size_t end = std::min(name.find_first_of("/\\"), name.size());
        if (end > 0) elements.push_back(name.substr(0, end));
        name.remove_prefix(std::min(end + 1, name.size()));
    }
    return elements;
}

/// A name that starts at the top of the file system rather than in the folder it is extracted into. A drive such as
/// "C:" means nothing here: "C:\x" is a folder "C:" and its file.
bool IsRooted(std::string_view name) {
    return !name.empty() && IsSeparator(name[0]);
}

bool StepsUp(std::string_view name) {
    const std::vector<std::string_view> elements = ElementsOf(name);
    return std::ranges::find(elements, "..") != elements.end();
}

/// A file's name as the entry of an archive of its own.
std::string SingleEntryName(const fs::path& file) {
    const std::string text = file.string();
    std::string name = text.substr(text.find_last_of(kEntrySeparator) + 1);
    if (name.empty() || IsRooted(name) || StepsUp(name)) return std::string(ElementsOf(text).back());
    return name;
}

void RequireSource(const fs::path& file) {
    ZipFormat::RequireFile(file, fmt::format("指定要压缩的文件: {} 不存在!", file.string()));
}

/// An archive open in the zip library, the same open file for reading what the library does not tell, and the central
/// directory as read from it.
struct OpenArchive {
    FileDescriptor file;
    Zip zip;
    ZipFormat::CentralDirectory directory;
};

/// Whether the library reads the same entries as the directory: the same names, sizes and CRCs in the same order.
bool Agrees(zip_t* zip, const ZipFormat::CentralDirectory& directory) {
    if (zip_get_num_entries(zip, 0) != static_cast<zip_int64_t>(directory.entries.size())) return false;
    for (std::size_t index = 0; index < directory.entries.size(); ++index) {
        zip_stat_t stat;
        const ZipFormat::Entry& entry = directory.entries[index];
        const char* name = zip_get_name(zip, index, ZIP_FL_ENC_RAW);
        if (zip_stat_index(zip, index, 0, &stat) != 0 || !name || name != entry.name || stat.size != entry.size ||
            stat.comp_size != entry.compressedSize || stat.crc != entry.crc)
            return false;
    }
    return true;
}

/// Reads the central directory before the library does, so that an archive whose comment holds further end records
/// is refused at once rather than after the library has tried each of them, and the library's reading is taken only
/// when it agrees with that one.
OpenArchive OpenForReading(const fs::path& archive) {
    ZipFormat::RequireFile(archive, archive.string());
    OpenArchive open{FileDescriptor(::open(archive.c_str(), O_RDONLY | O_CLOEXEC)), nullptr, {}};
    if (!open.file) FailOnFile(archive);
    Result<ZipFormat::CentralDirectory> directory = ZipFormat::ReadCentralDirectory(open.file);
    if (!directory) Fail(archive, directory.error());
    open.directory = *std::move(directory);
    FileDescriptor forLibrary(::fcntl(open.file.get(), F_DUPFD_CLOEXEC, 0));
    if (!forLibrary) FailOnFile(archive);
    int code = 0;
    open.zip.reset(zip_fdopen(forLibrary.get(), ZIP_RDONLY, &code));
    if (!open.zip) FailToOpen(archive, code);
    // The library closes it from now on.
    forLibrary.Release();
    if (!Agrees(open.zip.get(), open.directory))
        Fail(archive, "the zip library reads another central directory than the one that the archive ends with");
    return open;
}

std::string_view NameOf(zip_t* zip, zip_uint64_t index, const fs::path& archive) {
    const char* name = zip_get_name(zip, index, ZIP_FL_ENC_GUESS);
    if (!name) Fail(archive, zip_strerror(zip));
    return name;
}

bool IsFolderName(std::string_view name) {
    return !name.empty() && IsSeparator(name.back());
}

/// Refuses an archive whose entries share their data, as a zip bomb does so that a small archive extracts as a large
/// one. The library does not tell where an entry lies, so this reads the directory that the library was checked to
/// agree with, and the local headers, which must agree with it too.
std::vector<ZipFormat::Span> RefuseSharedData(const OpenArchive& archive, const fs::path& path) {
    zip_t* zip = archive.zip.get();
    const Result<std::vector<ZipFormat::Span>> spans = ZipFormat::SpansOf(archive.file, archive.directory);
    if (!spans) Fail(path, spans.error());

    std::vector<std::size_t> order(spans->size());
    std::iota(order.begin(), order.end(), 0);
    std::ranges::sort(order, {}, [&spans](std::size_t index) { return (*spans)[index].begin; });
    std::optional<std::size_t> reaching;
    for (const std::size_t index : order) {
        const ZipFormat::Span& span = (*spans)[index];
        if (reaching && span.begin < (*spans)[*reaching].end)
            Fail(path, fmt::format("the entries {} and {} share their data, as in a zip bomb, so nothing was extracted",
                                   NameOf(zip, *reaching, path), NameOf(zip, index, path)));
        if (!reaching || span.end > (*spans)[*reaching].end) reaching = index;
    }
    return *spans;
}

/// Where an entry goes inside the root folder: the folders on the way, and the file unless it names a folder. None
/// when its name leads out of the root: rooted, or stepping up further than it went down.
std::optional<std::vector<std::string>> PlaceOf(std::string_view name) {
    if (IsRooted(name)) return std::nullopt;
    std::vector<std::string> place;
    for (const std::string_view element : ElementsOf(name)) {
        if (element == ".") continue;
        if (element == "..") {
            if (place.empty()) return std::nullopt;
            place.pop_back();
        } else {
            place.emplace_back(element);
        }
    }
    // A file that names no file of its own, as "a/.." does, is the root or a folder on the way.
    if (!IsFolderName(name) && (place.empty() || ElementsOf(name).back() == "." || ElementsOf(name).back() == ".."))
        return std::nullopt;
    return place;
}

/// One run of UnZip. An entry that cannot be written where it goes is passed over, and named by the error that the
/// run ends with; what is wrong with the archive itself ends the run at once.
///
/// Everything is written relative to the root folder, opened once, and to the folders inside it, each opened on the
/// way without following a link: a folder that is checked by its path and then written by it could be swapped for a
/// link in between.
class Extraction {
public:
    Extraction(const fs::path& archive, fs::path root, bool overWrite)
        : m_path(archive), m_archive(OpenForReading(archive)), m_root(std::move(root)), m_overWrite(overWrite) {}

    void Run(const std::string& password) {
        zip_t* zip = m_archive.zip.get();
        if (!password.empty() && zip_set_default_password(zip, password.c_str()) != 0) Fail(m_path, zip_strerror(zip));
        m_spans = RefuseSharedData(m_archive, m_path);
        m_password = password;
        std::error_code error;
        fs::create_directories(m_root, error);
        m_rootFolder = FileDescriptor(::open(m_root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!m_rootFolder) FailOnFile(m_root);
        const zip_int64_t count = zip_get_num_entries(zip, 0);
        try {
            for (zip_int64_t index = 0; index < count; ++index) {
                const std::string_view name = NameOf(zip, index, m_path);
                if (Result<> extracted = Entry(index, name); !extracted) m_unwritten.push_back(extracted.error());
            }
        } catch (const ZipError& error) {
            throw ZipError(error.what() + Unwritten("; before that, "));
        }
        if (!m_unwritten.empty()) throw ZipError(m_path.string() + Unwritten(": "));
    }

private:
    Result<> Entry(zip_uint64_t index, std::string_view name) {
        std::optional<std::vector<std::string>> place = PlaceOf(name);
        if (!place) {
            Console::Warning(fmt::format("{}: {} is not extracted, as it names no place inside {}", m_path.string(),
                                         name, m_root.string()));
            return {};
        }
        std::string file;
        if (!IsFolderName(name)) {
            file = std::move(place->back());
            place->pop_back();
        }
        Result<FileDescriptor> folder = Folder(*place, name);
        if (!folder) return folder.failure();
        if (file.empty()) return {};
        struct stat existing{};
        if (!m_overWrite && ::fstatat(folder->get(), file.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0) return {};
        fs::path shown = m_root;
        for (const std::string& element : *place) shown /= element;
        return Extract(index, name, *folder, file, shown / file);
    }

    /// Opens the folders on the way in turn, making those that are missing. Each is opened without following a link,
    /// so a link on the way fails the entry, whichever way it leads.
    Result<FileDescriptor> Folder(const std::vector<std::string>& elements, std::string_view name) {
        FileDescriptor folder(::fcntl(m_rootFolder.get(), F_DUPFD_CLOEXEC, 0));
        if (!folder) return FileFailure(m_root);
        fs::path shown = m_root;
        for (const std::string& element : elements) {
            shown /= element;
            if (::mkdirat(folder.get(), element.c_str(), 0777) != 0 && errno != EEXIST) return FileFailure(shown);
            FileDescriptor next(
                ::openat(folder.get(), element.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (!next) {
                Failure failure{fmt::format("{}: {}", name, FileFailure(shown).message)};
                struct stat status{};
                if (::fstatat(folder.get(), element.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
                    S_ISLNK(status.st_mode))
                    failure.message =
                        fmt::format("{}: {} is a link, which no entry is written through", name, shown.string());
                return failure;
            }
            folder = std::move(next);
        }
        if (m_cleared.insert(shown).second) PendingFile::RemoveLeftoversAt(folder);
        return folder;
    }

    /// Reads the entry into a file beside its target, which takes the target's place only once the entry has been
    /// read whole, is as long as the archive declares and has its CRC. Whatever fails, the target stays as it was;
    /// a link or a hard link in its place is replaced, never written through.
    Result<> Extract(zip_uint64_t index, std::string_view name, const FileDescriptor& folder, const std::string& file,
                     const fs::path& shown) {
        zip_t* zip = m_archive.zip.get();
        zip_stat_t stat;
        if (zip_stat_index(zip, index, 0, &stat) != 0) FailOnEntry(name, zip_strerror(zip));
        const ZipEntry entry(zip_fopen_index(zip, index, 0));
        if (!entry) FailOnEntry(name, zip_strerror(zip));
        Result<PendingFile> out = PendingFile::CreateAt(folder, file, shown);
        if (!out) return out.failure();
        std::uint64_t left = stat.size;
        std::array<std::uint8_t, kExtractBlock> block;
        for (;;) {
            // One byte more than is left, so that an entry longer than declared shows itself.
            const std::size_t wanted = left < block.size() ? left + 1 : block.size();
            const zip_int64_t got = zip_fread(entry.get(), block.data(), wanted);
            if (got < 0 && left == 0 && CheckedByItsCode(index, stat.size, entry.get())) {
                if (!Authenticated(index)) FailOnData(stat, name, "its data does not match its authentication code");
                break;
            }
            if (got < 0) FailOnData(stat, name, zip_file_strerror(entry.get()));
            if (got == 0) break;
            if (static_cast<std::uint64_t>(got) > left)
                FailOnData(stat, name, fmt::format("its data is longer than the {} bytes declared", stat.size));
            left -= got;
            if (Result<> written = out->Write(ByteView(block).first(got)); !written) return written;
        }
        if (left > 0)
            FailOnData(stat, name,
                       fmt::format("its data is {} bytes, not the {} declared", stat.size - left, stat.size));
        return out->Commit(PendingFile::Sync::No);
    }

    /// Whether a CRC error at the end of an entry's data may be the library's own, on an entry of WinZip's AES of the
    /// second kind. Such an entry leaves its CRC 0, as its authentication code stands for it, but the library checks
    /// that 0 all the same, except for the shortest entries; so the code is checked here instead.
    bool CheckedByItsCode(zip_uint64_t index, std::uint64_t size, zip_file_t* file) const {
        // The library checks the CRC of such an entry from this size on.
        constexpr std::uint64_t kCrcCheckedFrom = 20;
        return zip_error_code_zip(zip_file_get_error(file)) == ZIP_ER_CRC &&
               m_archive.directory.entries[index].aesVersion == 2 && size >= kCrcCheckedFrom;
    }

    bool Authenticated(zip_uint64_t index) const {
        const ZipFormat::Entry& entry = m_archive.directory.entries[index];
        const ZipFormat::Span& span = m_spans[index];
        return ZipFormat::AesAuthenticates(m_archive.file, {span.end - entry.compressedSize, span.end},
                                           entry.aesStrength, m_password);
    }

    [[noreturn]] void FailOnEntry(std::string_view name, std::string_view cause) const {
        Fail(m_path, fmt::format("{}: {}", name, cause));
    }

    /// Data that cannot be read: the archive is damaged, or, when the entry is encrypted, the password is wrong
    /// though it passed the library's check, which lets one wrong password in 256 through.
    [[noreturn]] void FailOnData(const zip_stat_t& stat, std::string_view name, std::string_view cause) const {
        const bool encrypted = (stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE;
        FailOnEntry(name, encrypted ? fmt::format("{} (the password may be wrong)", cause) : std::string(cause));
    }

    std::string Unwritten(std::string_view lead) const {
        if (m_unwritten.empty()) return {};
        std::string text = fmt::format("{}{} {} could not be written: ", lead, m_unwritten.size(),
                                       m_unwritten.size() == 1 ? "entry" : "entries");
        for (std::size_t i = 0; i < std::min(m_unwritten.size(), kNamedFailures); ++i)
            text += (i > 0 ? "; " : "") + m_unwritten[i];
        if (m_unwritten.size() > kNamedFailures) text += "; ...";
        return text;
    }

    fs::path m_path;
    OpenArchive m_archive;
    fs::path m_root;
    bool m_overWrite;
    std::string m_password;
    std::vector<ZipFormat::Span> m_spans;
    FileDescriptor m_rootFolder;
    /// The folders whose leftovers of killed runs have been removed.
    std::set<fs::path> m_cleared;
    std::vector<std::string> m_unwritten;
};

/// The paths of a filter, as the folder walk builds them.
std::set<fs::path> Normalized(const ZipHelper::Paths& paths) {
    std::set<fs::path> normalized;
    for (const std::string& path : paths) normalized.insert(fs::path(path).lexically_normal());
    return normalized;
}

/// The entries that an operation puts into an archive, by the files that they come from. Two files never go in under
/// one name, and a name never holds a backslash of its own, which a reader would take for a separator.
class Members {
public:
    explicit Members(ZipWriter& writer) : m_writer(writer) {}

    ZipWriter& writer() const { return m_writer; }

    void Put(const std::string& parentPath, const fs::path& file) {
        const std::string name = NameOf(file);
        const std::string entry = parentPath + name;
        const auto [stored, added] = m_sources.try_emplace(entry, file.lexically_normal());
        if (!added && stored->second != file.lexically_normal())
            throw ZipError(fmt::format("{} and {} would both be stored as {}, so no archive was written",
                                       stored->second.string(), file.string(), entry));
        if (added) m_writer.PutFile(entry, file, std::time(nullptr), kCopyBlock);
    }

    /// The file's own name, which a folder or file name of this system may hold a backslash in.
    static std::string NameOf(const fs::path& file) {
        std::string name = file.filename().string();
        if (name.find(kEntrySeparator) != std::string::npos)
            throw ZipError(
                fmt::format("{}: a name that holds a backslash cannot be stored, as the backslash separates "
                            "folders in an archive, so no archive was written",
                            file.string()));
        return name;
    }

private:
    ZipWriter& m_writer;
    std::map<std::string, fs::path> m_sources;
};

class FolderWalk {
public:
    FolderWalk(Members& members, const ZipHelper::Paths* filter) : m_members(members) {
        if (filter) m_filter = Normalized(*filter);
    }

    void Add(const fs::path& folder, const std::string& parentPath) {
        std::string prefix = folder.string();
        if (!prefix.ends_with(fs::path::preferred_separator)) prefix += fs::path::preferred_separator;
        const fs::path canonical = fs::canonical(prefix);
        if (std::ranges::find(m_walking, canonical) != m_walking.end()) return;
        m_walking.push_back(canonical);
        for (const fs::directory_entry& member : fs::directory_iterator(prefix)) {
            const fs::path& path = member.path();
            if (m_filter && !m_filter->contains(path.lexically_normal())) continue;
            if (member.is_directory()) {
                Add(path, parentPath + Members::NameOf(path) + kEntrySeparator);
            } else if (member.is_regular_file() && !m_members.writer().IsOutput(path)) {
                m_members.Put(parentPath, path);
            }
        }
        m_walking.pop_back();
    }

private:
    Members& m_members;
    std::optional<std::set<fs::path>> m_filter;
    std::vector<fs::path> m_walking;
};

/// The folder's own name and a separator, as the start of the names of its members. Of "." or "..", the name of the
/// folder meant; of the root folder, nothing.
std::string PrefixOf(const fs::path& folder) {
    const fs::path normal = fs::absolute(folder).lexically_normal();
    const std::string name = Members::NameOf(normal.has_filename() ? normal : normal.parent_path());
    return name.empty() ? name : name + kEntrySeparator;
}

std::vector<std::string> List(const fs::path& zipedFile, const ZipHelper::Paths* fileExtension) {
    const OpenArchive archive = OpenForReading(zipedFile);
    zip_t* zip = archive.zip.get();
    std::vector<std::string> names;
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    for (zip_int64_t index = 0; index < count; ++index) {
        const std::string_view name = NameOf(zip, index, zipedFile);
        if (IsFolderName(name)) continue;
        if (fileExtension && std::ranges::find(*fileExtension, ExtensionOf(name)) == fileExtension->end()) continue;
        names.emplace_back(name);
    }
    return names;
}

}  // namespace

void ZipHelper::ZipFile(const fs::path& fileToZip, const fs::path& zipedFile, int compressionLevel, int blockSize) {
    RequireSource(fileToZip);
    ZipWriter writer(zipedFile);
    writer.SetLevel(compressionLevel);
    writer.PutFile(SingleEntryName(fileToZip), fileToZip, std::time(nullptr), blockSize);
    writer.Finish();
}

void ZipHelper::ZipFile(const fs::path& fileToZip, const fs::path& zipedFile) {
    RequireSource(fileToZip);
    ZipWriter writer(zipedFile);
    if (writer.IsOutput(fileToZip))
        Fail(zipedFile, fmt::format("{}: the archive cannot hold itself", fileToZip.string()));
    Result<Bytes> content = ReadFile(fileToZip);
    if (!content) throw ZipError(content.error());
    writer.SetLevel(kWholeFileLevel);
    writer.PutBytes(SingleEntryName(fileToZip), *std::move(content), std::time(nullptr));
    writer.Finish();
}

std::int64_t ZipHelper::ZipFile(const Paths& sourceFileNames, const fs::path& zipFileName) {
    ZipWriter writer(zipFileName);
    writer.SetLevel(kListLevel);
    Members members(writer);
    for (const std::string& name : sourceFileNames) {
        const fs::path path(name);
        if (fs::is_directory(path)) {
            FolderWalk(members, &sourceFileNames).Add(path, PrefixOf(path));
        } else {
            members.Put("", path);
        }
    }
    return writer.Finish();
}

void ZipHelper::ZipFileDirectory(const fs::path& strDirectory, const fs::path& zipedFile,
                                 const std::string& parentPath) {
    ZipWriter writer(zipedFile);
    writer.SetLevel(kListLevel);
    ZipSetp(strDirectory, writer, parentPath);
    writer.Finish();
}

void ZipHelper::ZipFileDirectory(const fs::path& strDirectory, const fs::path& zipedFile, const Paths& files) {
    ZipWriter writer(zipedFile);
    writer.SetLevel(kListLevel);
    ZipSetp(strDirectory, writer, "", files);
    writer.Finish();
}

void ZipHelper::ZipSetp(const fs::path& strDirectory, ZipWriter& s, const std::string& parentPath) {
    Members members(s);
    FolderWalk(members, nullptr).Add(strDirectory, parentPath);
}

void ZipHelper::ZipSetp(const fs::path& strDirectory, ZipWriter& s, const std::string& parentPath, const Paths& files) {
    Members members(s);
    FolderWalk(members, &files).Add(strDirectory, parentPath);
}

void ZipHelper::UnZip(const fs::path& zipedFile, const fs::path& strDirectory, bool overWrite,
                      const std::string& password) {
    const fs::path root = fs::weakly_canonical(strDirectory.empty() ? fs::current_path() : fs::absolute(strDirectory));
    Extraction(zipedFile, root, overWrite).Run(password);
}

void ZipHelper::UnZip(const fs::path& zipedFile, const fs::path& strDirectory, bool overWrite) {
    UnZip(zipedFile, strDirectory, overWrite, "");
}

void ZipHelper::UnZip(const fs::path& zipedFile, const fs::path& strDirectory) {
    UnZip(zipedFile, strDirectory, true, "");
}

ZipHelper::Paths ZipHelper::GetFiles(const fs::path& zipedFile, const Paths& fileExtension) {
    return List(zipedFile, &fileExtension);
}

ZipHelper::Paths ZipHelper::GetFiles(const fs::path& zipedFile) {
    return List(zipedFile, nullptr);
}

}  // namespace QelEngine
