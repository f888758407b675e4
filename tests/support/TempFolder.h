#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace Testing {

/// A new empty folder that is removed with all its content.
class TempFolder {
public:
    TempFolder();
    TempFolder(const TempFolder&) = delete;
    ~TempFolder();

    const std::filesystem::path& path() const { return m_path; }
    std::filesystem::path operator/(const std::filesystem::path& relative) const { return m_path / relative; }

    /// Makes the folders on the way, and answers the whole path.
    std::filesystem::path Write(const std::filesystem::path& relative, std::string_view content) const;
    /// Throws when the file is missing.
    std::string Read(const std::filesystem::path& relative) const;

private:
    std::filesystem::path m_path;
};

}  // namespace Testing
