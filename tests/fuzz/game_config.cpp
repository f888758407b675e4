// config.json ships with the app, and channel tools stamp it. Whatever it holds, reading it ends in a configuration
// whose derived values can be asked for, or in one error that names the file.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "launcher/GameConfigFile.h"
#include "platform/base/Files.h"

namespace {

/// The file that each input is written to, removed when the fuzzer ends.
struct ConfigFile {
    ~ConfigFile() {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
    }

    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("qel-fuzz-" + std::to_string(::getpid()) + "-config.json");
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const ConfigFile file;
    if (!Platform::ReplaceFile(file.path, Platform::ByteView(data, size))) std::abort();
    const auto config = QelEngine::LoadGameConfig(file.path);
    if (!config) {
        if (config.error().find("config.json") == std::string::npos) std::abort();
        return 0;
    }
    const Ref<BaseGameCfg>& read = *config;
    if (!read->GameKeyCfg) std::abort();
    static_cast<void>(read->reqHotFixPathUrl());
    static_cast<void>(read->GameKey());
    static_cast<void>(read->assetMode());
    return 0;
}
