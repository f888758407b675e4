#pragma once

#include "core/BaseGameCfg.h"
#include "platform/scene/Component.h"

namespace QelEngine {

/// Lets a scene refer to the configuration.
class GameInfoComponent final : public Platform::Component {
public:
    Ref<BaseGameCfg> gameCfg;
};

}  // namespace QelEngine
