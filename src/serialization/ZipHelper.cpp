#include "serialization/ZipHelper.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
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

/// A name that starts at the top of a file system rather than in the folder it is extracted into.
bool IsRooted(std::string_view name) {
    const bool hasDrive = name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0]));
    return (!name.empty() && IsSeparator(name[0])) || hasDrive;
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

Zip OpenForReading(const fs::path& archive) {
    ZipFormat::RequireFile(archive, archive.string());
    int code = 0;
    Zip zip(zip_open(archive.c_str(), ZIP_RDONLY, &code));
    if (!zip) FailToOpen(archive, code);
    return zip;
}

std::string_view NameOf(zip_t* zip, zip_uint64_t index, const fs::path& archive) {
    const char* name = zip_get_name(zip, index, ZIP_FL_ENC_GUESS);
    if (!name) Fail(archive, zip_strerror(zip));
    return name;
}

bool IsFolderName(std::string_view name) {
    return !name.empty() && IsSeparator(name.back());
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

std::optional<Target> TargetOf(const fs::path& root, std::string_view name) {
    if (IsRooted(name)) return std::nullopt;
    std::vector<std::string_view> elements = ElementsOf(name);
    std::string_view file;
    if (!elements.empty() && !IsFolderName(name)) {
        file = elements.back();
        elements.pop_back();
    }
    if (file == "." || file == "..") return std::nullopt;
    fs::path folder = root;
    for (const std::string_view element : elements) folder /= element;
    Target target{fs::weakly_canonical(folder), {}};
    if (!Within(root, target.folder, true)) return std::nullopt;
    if (file.empty()) return target;
    target.file = fs::weakly_canonical(target.folder / file);
    if (!Within(root, target.file, false)) return std::nullopt;
    return target;
}

void Extract(zip_t* zip, zip_uint64_t index, const fs::path& file, const fs::path& archive) {
    const std::string_view name = NameOf(zip, index, archive);
    // Opened first, so that a wrong password leaves an existing file as it was.
    const ZipEntry entry(zip_fopen_index(zip, index, 0));
    if (!entry) Fail(archive, fmt::format("{}: {}", name, zip_strerror(zip)));
    const FileDescriptor out(::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (!out) FailOnFile(file);
    std::array<std::uint8_t, kExtractBlock> block;
    for (;;) {
        const zip_int64_t got = zip_fread(entry.get(), block.data(), block.size());
        if (got < 0) Fail(archive, fmt::format("{}: {}", name, zip_file_strerror(entry.get())));
        if (got == 0) return;
        if (!out.WriteAll(ByteView(block).first(got))) FailOnFile(file);
    }
}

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
    const Zip zip = OpenForReading(zipedFile);
    std::vector<std::string> names;
    const zip_int64_t count = zip_get_num_entries(zip.get(), 0);
    for (zip_int64_t index = 0; index < count; ++index) {
        const std::string_view name = NameOf(zip.get(), index, zipedFile);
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
    const Zip zip = OpenForReading(zipedFile);
    if (!password.empty() && zip_set_default_password(zip.get(), password.c_str()) != 0)
        Fail(zipedFile, zip_strerror(zip.get()));
    const zip_int64_t count = zip_get_num_entries(zip.get(), 0);
    for (zip_int64_t index = 0; index < count; ++index) {
        const std::optional<Target> target = TargetOf(root, NameOf(zip.get(), index, zipedFile));
        if (!target) continue;
        fs::create_directories(target->folder);
        std::error_code countsAsMissing;
        if (target->file.empty() || (!overWrite && fs::exists(fs::symlink_status(target->file, countsAsMissing))))
            continue;
        Extract(zip.get(), index, target->file, zipedFile);
    }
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
