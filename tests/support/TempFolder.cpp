/*
 * Makes a uniquely named folder in the system's temporary directory, reads and writes files below
 * it, and removes it on destruction.
 */
#include "support/TempFolder.h"

#include <cstdlib>
#include <fstream>

#include "platform/base/Files.h"

namespace Testing {

TempFolder::TempFolder() {
    std::string pattern = std::filesystem::temp_directory_path() / "qel-XXXXXX";
    // Replaces the X's in place, so `pattern` holds the real name afterwards.
    if (!mkdtemp(pattern.data())) throw std::runtime_error(Platform::FileFailure(pattern).message);
    m_path = pattern;
}

TempFolder::~TempFolder() {
    // With an error code the removal does not throw for a file system error, which would end the
    // process from a destructor.
    std::error_code ignored;
    remove_all(m_path, ignored);
}

std::filesystem::path TempFolder::Write(const std::filesystem::path& relative, std::string_view content) const {
    std::filesystem::path file = m_path / relative;
    create_directories(file.parent_path());
    if (!(std::ofstream(file, std::ios::binary) << content))
        throw std::runtime_error(Platform::FileFailure(file).message);
    return file;
}

std::string TempFolder::Read(const std::filesystem::path& relative) const {
    return std::string(Platform::AsText(*Platform::ReadFile(m_path / relative)));
}

}  // namespace Testing
