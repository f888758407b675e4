#include "core/BaseGameCfg.h"

#include <fmt/core.h>

std::string BaseGameCfg::GameKey() const {
    if (!GameKeyCfg) return "请指定渠道配置";
    return fmt::format("{0}_{1}_{2}_{3}", GameKeyCfg->PlatformId, GameKeyCfg->SdkId, GameKeyCfg->ProductId,
                       GameKeyCfg->TagId);
}
