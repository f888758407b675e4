/*
 * Builds a game's folder by copying the installed starter and fitting the copy to its place.
 * MakeStarter checks the starter and the target before it writes anything, then fills in the
 * gameplay's preset and makes the keys. The starter is found from the running program's own path.
 */
#include "qel-content/Starter.h"

#include <stdexcept>
#include <string>

#include "platform/base/Bytes.h"
#include "platform/base/Console.h"
#include "platform/base/Files.h"
#include "qel-content/Publisher.h"

namespace Content {
namespace {

namespace fs = std::filesystem;
using namespace Platform;

constexpr const char* kPresets = "gameplay/CMakePresets.json";
constexpr std::string_view kPrefixMark = "@QEL_PREFIX@";

void RequireNewOrEmpty(const fs::path& folder) {
    std::error_code missing;
    // On an error is_empty answers false, so a folder that cannot be read is refused like a full
    // one.
    if (fs::exists(folder) && !fs::is_empty(folder, missing))
        throw std::runtime_error(folder.string() + ": exists and is not empty; name a new folder");
}

/// The gameplay's preset names the copy to build against.
void NameThePrefix(const fs::path& presets, const fs::path& prefix) {
    std::string text(AsText(*ReadFile(presets)));
    for (std::size_t at = text.find(kPrefixMark); at != std::string::npos; at = text.find(kPrefixMark, at))
        text.replace(at, kPrefixMark.size(), prefix.generic_string());
    ReplaceFile(presets, AsBytes(text)).ThrowIfFailed();
}

}  // namespace

void MakeStarter(const fs::path& folder, const fs::path& starter, const fs::path& prefix) {
    if (!fs::is_directory(starter / "app"))
        throw std::runtime_error(starter.string() + ": holds no starter; new works from an installed copy");
    RequireNewOrEmpty(folder);
    fs::create_directories(folder);
    fs::copy(starter, folder, fs::copy_options::recursive);
    NameThePrefix(folder / kPresets, prefix);
    if (!fs::exists(prefix / QEL_INSTALL_LIBDIR / "cmake/QelEngine"))
        Console::Warning(prefix.string() + ": not an installed copy, so gameplay/ will not find QelEngine there");
    MakeKeys(folder / "keys");
    // Follows MakeKeys, which writes the source. Overwriting lets the new key replace one that
    // came with the starter's app/, where copy_file would otherwise fail.
    fs::copy_file(folder / "keys/trusted.pem", folder / "app/trusted.pem", fs::copy_options::overwrite_existing);
}

fs::path InstalledPrefix() {
    // Two steps up from the program: /opt/qel/bin/tool gives /opt/qel. The canonical path has its
    // links resolved first.
    return fs::canonical("/proc/self/exe").parent_path().parent_path();
}

fs::path InstalledStarter() {
    return InstalledPrefix() / QEL_INSTALL_DATADIR / "qel/starter";
}

}  // namespace Content
