#pragma once

#include "core/QelConst.h"
#include "platform/base/MessageBroker.h"

// Subscribe to these with Platform::MessageBroker::Subscribe.
namespace QelEngine::Messages {

struct QelNotifyGameStateChange {
    explicit QelNotifyGameStateChange(QelConst::Enum::eGameState state) : gameState(state) {}

    static void Notify(QelConst::Enum::eGameState state) {
        Platform::MessageBroker::Publish(QelNotifyGameStateChange(state));
    }

    QelConst::Enum::eGameState gameState;
};

struct QelNotifyAppPause {
    explicit QelNotifyAppPause(bool paused) : isPause(paused) {}

    static void Notify(bool paused) { Platform::MessageBroker::Publish(QelNotifyAppPause(paused)); }

    /// False when the app resumes.
    bool isPause;
};

}  // namespace QelEngine::Messages
