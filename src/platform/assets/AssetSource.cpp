#include "platform/assets/AssetSource.h"

#include <algorithm>

#include "platform/base/Files.h"
#include "platform/base/Text.h"

namespace Platform {
namespace {

namespace fs = std::filesystem;

/// Also refuses the detours "." and "//", so that a file has one address.
bool IsAddress(std::string_view address) {
    return std::ranges::none_of(Split(address, '/'), [](std::string_view step) {
        return step.empty() || step == "." || step == ".." || step.find('\0') != std::string_view::npos;
    });
}

}  // namespace

bool FolderSource::Contains(const std::string& address) const {
    std::error_code meansNo;
    return IsAddress(address) && fs::is_regular_file(m_folder / address, meansNo);
}

Result<Bytes> FolderSource::Read(const std::string& address) const {
    if (!IsAddress(address)) return Failure{address + ": not an address below " + m_folder.string()};
    return ReadFile(m_folder / address);
}

std::vector<std::string> FolderSource::Complete(const std::string& address) const {
    if (Contains(address)) return {address};
    if (!IsAddress(address)) return {};

    const fs::path wanted = m_folder / address;
    std::vector<std::string> found;
    std::error_code meansNone;
    for (const fs::path& file : fs::directory_iterator(wanted.parent_path(), meansNone)) {
        if (file.stem() != wanted.filename()) continue;
        if (std::string whole = address + file.extension().string(); Contains(whole)) found.push_back(std::move(whole));
    }
    std::ranges::sort(found);
    return found;
}

}  // namespace Platform
