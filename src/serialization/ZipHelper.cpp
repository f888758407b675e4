#include "serialization/ZipHelper.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <numeric>
#include <optional>
#include <set>

#include <fcntl.h>
#include <fmt/core.h>
#include <unistd.h>
#include <zip.h>

#include "platform/base/CHandle.h"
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

/// An archive open in the zip library, and the same open file for reading what the library does not tell.
struct OpenArchive {
    FileDescriptor file;
    Zip zip;
};

OpenArchive OpenForReading(const fs::path& archive) {
    ZipFormat::RequireFile(archive, archive.string());
    OpenArchive open{FileDescriptor(::open(archive.c_str(), O_RDONLY | O_CLOEXEC)), nullptr};
    if (!open.file) FailOnFile(archive);
    FileDescriptor forLibrary(::fcntl(open.file.get(), F_DUPFD_CLOEXEC, 0));
    if (!forLibrary) FailOnFile(archive);
    int code = 0;
    open.zip.reset(zip_fdopen(forLibrary.get(), ZIP_RDONLY, &code));
    if (!open.zip) FailToOpen(archive, code);
    // The library closes it from now on.
    forLibrary.Release();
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
/// one. The library does not tell where an entry lies, so the directory is read apart, and only one that agrees with
/// the library's, entry by entry, is taken.
void RefuseSharedData(const OpenArchive& archive, const fs::path& path) {
    zip_t* zip = archive.zip.get();
    const auto count = static_cast<std::size_t>(zip_get_num_entries(zip, 0));
    const auto agrees = [zip, count](const ZipFormat::CentralDirectory& directory) {
        if (directory.entries.size() != count) return false;
        for (std::size_t index = 0; index < count; ++index) {
            zip_stat_t stat;
            const ZipFormat::Entry& entry = directory.entries[index];
            if (zip_stat_index(zip, index, 0, &stat) != 0 || stat.size != entry.size ||
                stat.comp_size != entry.compressedSize || stat.crc != entry.crc)
                return false;
        }
        return true;
    };
    const Result<ZipFormat::CentralDirectory> directory = ZipFormat::ReadCentralDirectory(archive.file, agrees);
    if (!directory) Fail(path, directory.error());
    const Result<std::vector<ZipFormat::Span>> spans = ZipFormat::SpansOf(archive.file, *directory);
    if (!spans) Fail(path, spans.error());

    std::vector<std::size_t> order(count);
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
}

/// Whether a path that weakly_canonical has resolved lies in the root folder, or is it when `orRoot` allows. What is
/// left a link after that is one that leads nowhere yet, and might lead anywhere later.
bool Within(const fs::path& root, const fs::path& resolved, bool orRoot) {
    const fs::path relative = resolved.lexically_relative(root);
    if (relative.empty() || *relative.begin() == "..") return false;
    if (relative == ".") return orRoot;
    fs::path walked = root;
    for (const fs::path& element : relative) {
        walked /= element;
        std::error_code ignored;
        if (fs::is_symlink(fs::symlink_status(walked, ignored))) return false;
    }
    return true;
}

/// Where an entry goes: its folder, and its file unless it names a folder.
struct Target {
    fs::path folder;
    fs::path file;
};

Result<fs::path> Resolved(const fs::path& path) {
    std::error_code error;
    fs::path resolved = fs::weakly_canonical(path, error);
    if (error) return Failure{fmt::format("{}: {}", path.string(), error.message())};
    return resolved;
}

/// No target when the entry would land outside the root folder; a failure when its path cannot be resolved.
Result<std::optional<Target>> TargetOf(const fs::path& root, std::string_view name) {
    if (IsRooted(name)) return std::optional<Target>();
    std::vector<std::string_view> elements = ElementsOf(name);
    std::string_view file;
    if (!elements.empty() && !IsFolderName(name)) {
        file = elements.back();
        elements.pop_back();
    }
    if (file == "." || file == "..") return std::optional<Target>();
    fs::path folder = root;
    for (const std::string_view element : elements) folder /= element;
    Result<fs::path> resolvedFolder = Resolved(folder);
    if (!resolvedFolder) return resolvedFolder.failure();
    if (!Within(root, *resolvedFolder, true)) return std::optional<Target>();
    Target target{*std::move(resolvedFolder), {}};
    if (file.empty()) return std::optional(std::move(target));
    Result<fs::path> resolvedFile = Resolved(target.folder / file);
    if (!resolvedFile) return resolvedFile.failure();
    if (!Within(root, *resolvedFile, false)) return std::optional<Target>();
    target.file = *std::move(resolvedFile);
    return std::optional(std::move(target));
}

/// One run of UnZip. An entry that cannot be written where it goes is passed over, and named by the error that the
/// run ends with; what is wrong with the archive itself ends the run at once.
class Extraction {
public:
    Extraction(const fs::path& archive, fs::path root, bool overWrite)
        : m_path(archive), m_archive(OpenForReading(archive)), m_root(std::move(root)), m_overWrite(overWrite) {}

    void Run(const std::string& password) {
        zip_t* zip = m_archive.zip.get();
        if (!password.empty() && zip_set_default_password(zip, password.c_str()) != 0) Fail(m_path, zip_strerror(zip));
        RefuseSharedData(m_archive, m_path);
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
        const Result<std::optional<Target>> target = TargetOf(m_root, name);
        if (!target) return target.failure();
        if (!*target) return {};
        std::error_code error;
        fs::create_directories((*target)->folder, error);
        if (error) return Failure{fmt::format("{}: {}", (*target)->folder.string(), error.message())};
        const fs::path& file = (*target)->file;
        if (file.empty() || (!m_overWrite && fs::exists(fs::symlink_status(file, error)))) return {};
        return Extract(index, name, file);
    }

    /// Reads the entry into a file beside its target, which takes the target's place only once the entry has been
    /// read whole, is as long as the archive declares and has its CRC. Whatever fails, the target stays as it was,
    /// also when it is a hard link to a file elsewhere.
    Result<> Extract(zip_uint64_t index, std::string_view name, const fs::path& file) {
        zip_t* zip = m_archive.zip.get();
        zip_stat_t stat;
        if (zip_stat_index(zip, index, 0, &stat) != 0) FailOnEntry(name, zip_strerror(zip));
        const ZipEntry entry(zip_fopen_index(zip, index, 0));
        if (!entry) FailOnEntry(name, zip_strerror(zip));
        Result<PendingFile> out = PendingFile::Create(file);
        if (!out) return out.failure();
        std::uint64_t left = stat.size;
        std::array<std::uint8_t, kExtractBlock> block;
        for (;;) {
            // One byte more than is left, so that an entry longer than declared shows itself.
            const std::size_t wanted = left < block.size() ? left + 1 : block.size();
            const zip_int64_t got = zip_fread(entry.get(), block.data(), wanted);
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
    std::vector<std::string> m_unwritten;
};

/// The paths of a filter, as the folder walk builds them.
std::set<fs::path> Normalized(const ZipHelper::Paths& paths) {
    std::set<fs::path> normalized;
    for (const std::string& path : paths) normalized.insert(fs::path(path).lexically_normal());
    return normalized;
}

class FolderWalk {
public:
    FolderWalk(ZipWriter& writer, const ZipHelper::Paths* filter) : m_writer(writer) {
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
            const std::string name = path.filename().string();
            if (member.is_directory()) {
                Add(path, parentPath + name + kEntrySeparator);
            } else if (member.is_regular_file()) {
                m_writer.PutFile(parentPath + name, path, std::time(nullptr), kCopyBlock);
            }
        }
        m_walking.pop_back();
    }

private:
    ZipWriter& m_writer;
    std::optional<std::set<fs::path>> m_filter;
    std::vector<fs::path> m_walking;
};

/// The folder's own name and a separator, as the start of the names of its members. Of "." or "..", the name of the
/// folder meant; of the root folder, nothing.
std::string PrefixOf(const fs::path& folder) {
    const fs::path normal = fs::absolute(folder).lexically_normal();
    const std::string name = (normal.has_filename() ? normal : normal.parent_path()).filename().string();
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
    Result<Bytes> content = ReadFile(fileToZip);
    if (!content) throw ZipError(content.error());
    ZipWriter writer(zipedFile);
    writer.SetLevel(kWholeFileLevel);
    writer.PutBytes(SingleEntryName(fileToZip), *std::move(content), std::time(nullptr));
    writer.Finish();
}

std::int64_t ZipHelper::ZipFile(const Paths& sourceFileNames, const fs::path& zipFileName) {
    ZipWriter writer(zipFileName);
    writer.SetLevel(kListLevel);
    for (const std::string& name : sourceFileNames) {
        const fs::path path(name);
        if (fs::is_directory(path)) {
            ZipSetp(path, writer, PrefixOf(path), sourceFileNames);
        } else {
            writer.PutFile(path.filename().string(), path, std::time(nullptr), kCopyBlock);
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
    FolderWalk(s, nullptr).Add(strDirectory, parentPath);
}

void ZipHelper::ZipSetp(const fs::path& strDirectory, ZipWriter& s, const std::string& parentPath, const Paths& files) {
    FolderWalk(s, &files).Add(strDirectory, parentPath);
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
