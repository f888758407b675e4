#pragma once

#include "core/BaseGameCfg.h"

namespace QelEngine {

/// Lets a channel build replace the four channel ids through a file among the streaming assets.
class GameKeyOverrideLoader {
public:
    /// Blocks the frame while it reads the file. Without the file or its "GameKey" member nothing happens; a key that
    /// is not four numbers joined by "_" is a warning.
    static void Apply(const Ref<BaseGameCfg>& gameCfg);

private:
    static constexpr const char* OverrideRelativePath = "GameKeyOverride/GameKeyOverride.json";
};

}  // namespace QelEngine
