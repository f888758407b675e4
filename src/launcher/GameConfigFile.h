#pragma once

#include <filesystem>

#include "core/BaseGameCfg.h"
#include "platform/base/Result.h"

namespace QelEngine {

/// Where the packaged files keep the configuration: BaseGameCfg under its field names, with the channel
/// configuration as the member "GameKeyCfg" and enumerations as numbers.
inline constexpr const char* kGameConfigFile = "config.json";

/// A failure names the file and the member.
Platform::Result<Ref<BaseGameCfg>> LoadGameConfig(const std::filesystem::path& file);

}  // namespace QelEngine
