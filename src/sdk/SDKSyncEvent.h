#pragma once

#include <optional>

#include "sdk/Listeners.h"
#include "sdk/Runloop.h"

namespace Zarn {

/// Carries one callback of the native library to the main thread.
class SDKSyncEvent final : public RunloopObserver {
public:
    static constexpr int DidLoginFinished = 10;
    static constexpr int DidLoginCancel = 11;
    static constexpr int DidLogoutFinished = 12;
    static constexpr int DidBindingFinished = 13;
    static constexpr int DidInitFinished = 14;
    static constexpr int DidCommentFinished = 15;
    static constexpr int DidShareFinished = 16;

    static constexpr int DidPurchaseFinish = 20;
    static constexpr int DidPurchaseCancel = 21;

    // For a voice module. They reach no listener.
    static constexpr int DidJoinRoom = 30;
    static constexpr int DidStatusUpdate = 31;
    static constexpr int DidQuitRoom = 32;
    static constexpr int DidUpdloadFile = 33;
    static constexpr int DidDownloadFile = 34;
    static constexpr int DidPlayRecordedFile = 35;
    static constexpr int DidApplyMessageKey = 36;
    static constexpr int DidSpeechToText = 37;
    static constexpr int DidStreamSpeechToText = 38;

    explicit SDKSyncEvent(int eventType) : m_eventType(eventType) {}

    // Both add an event to the run loop, from any thread.
    static void Post(std::optional<Error> error, int logoutFrom, int eventType);
    static void PostGameVoice(int eventType, int compleCode, TextView roomName, int memberId, TextView filePath,
                              TextView fileID, int erroCode, TextView result);

    void Operate() override;

    /// Absent for a success.
    std::optional<Error> m_error;
    int m_eventType;
    /// Where a logout came from, or the code of an init, a comment or a share.
    int m_logoutFrom = 0;

    // Voice events only.
    int m_completeCode = 0;
    Text m_roomName;
    int m_memberId = 0;
    Text m_filePath;
    Text m_fileID;
    int m_erroCode = 0;
    Text m_result;
};

}  // namespace Zarn
