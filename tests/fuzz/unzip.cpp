// Extracts damaged archives. UnZip may refuse one with a ZipError, but must not crash or throw anything else, must
// write nothing outside the folder that it extracts into, whatever the entry names say, and must leave no temporary
// file behind.

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "platform/base/Files.h"
#include "serialization/ZipHelper.h"

namespace {

namespace fs = std::filesystem;

/// A folder of this process's own, made for one input and removed after it.
class Sandbox {
public:
    Sandbox() { fs::create_directories(inside / "out"); }
    ~Sandbox() { fs::remove_all(path); }

    const fs::path path = fs::temp_directory_path() / ("qel-fuzz-unzip-" + std::to_string(::getpid()));
    const fs::path archive = path / "archive.zip";
    const fs::path inside = path / "inside";
};

}  // namespace

// The library loses a few hundred bytes when a damaged entry fails to decrypt; that leak is not ours to find.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libzip.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Sandbox sandbox;
    std::ofstream(sandbox.archive, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    try {
        QelEngine::ZipHelper::GetFiles(sandbox.archive, {".png"});
        QelEngine::ZipHelper::UnZip(sandbox.archive, sandbox.inside / "out", true, size % 2 ? "password" : "");
    } catch (const QelEngine::ZipError&) {
    }

    std::vector<fs::path> found = Platform::ListFolder(sandbox.path);
    std::ranges::sort(found);
    if (found != std::vector{sandbox.archive, sandbox.inside} ||
        Platform::ListFolder(sandbox.inside) != std::vector{sandbox.inside / "out"})
        __builtin_trap();
    // Temporary files end in this process's id, a serial number and the suffix, which no archive can know.
    const std::string temporary = "." + std::to_string(::getpid()) + "-";
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(sandbox.inside / "out")) {
        const std::string name = entry.path().filename().string();
        if (name.ends_with(Platform::PendingFile::kSuffix) && name.find(temporary) != std::string::npos)
            __builtin_trap();
    }
    return 0;
}
