#pragma once

#include <string>

#include "core/GameKeyCfg.h"

/// The configuration that is authored with the build, offered as GameManager::GameCfg().
class BaseGameCfg final : public Platform::Object {
public:
    /// Carried for the gameplay code; the runtime always asks for EnvirConfig::kFrameRate.
    int TargetFrame = 60;
    bool NoSleepTimeout = false;
    bool runInBackGround = false;
    Ref<::GameKeyCfg> GameKeyCfg;

    /// The four channel ids joined by "_", or a request to set the channel configuration when there is none.
    std::string GameKey() const;
    Platform::PlayMode assetMode() const { return GameKeyCfg->assetMode; }
    /// The address of the account server's configuration request.
    std::string reqHotFixPathUrl() const { return GameKeyCfg->GameUrl + "/accsvr/urlConfig/getConfig"; }
};
