#include "sdk/SDKSyncEvent.h"

#include <fmt/core.h>

#include "platform/base/Console.h"
#include "sdk/Account.h"
#include "sdk/Purchase.h"

namespace Zarn {
namespace {

template <class... Args>
void Log(fmt::format_string<Args...> format, Args&&... args) {
    Platform::Console::Info("===-ZARN.SDKSyncEvent " + fmt::format(format, std::forward<Args>(args)...));
}

}  // namespace

void SDKSyncEvent::Post(std::optional<Error> error, int logoutFrom, int eventType) {
    Log("Post logoutFrom = {} eventType = {}", logoutFrom, eventType);
    auto event = std::make_unique<SDKSyncEvent>(eventType);
    event->m_error = std::move(error);
    event->m_logoutFrom = logoutFrom;
    Runloop::Add(std::move(event));
}

void SDKSyncEvent::PostGameVoice(int eventType, int compleCode, TextView roomName, int memberId, TextView filePath,
                                 TextView fileID, int erroCode, TextView result) {
    Log("PostGameVoice");
    auto event = std::make_unique<SDKSyncEvent>(eventType);
    event->m_completeCode = compleCode;
    event->m_roomName = Text(roomName);
    event->m_memberId = memberId;
    event->m_filePath = Text(filePath);
    event->m_fileID = Text(fileID);
    event->m_erroCode = erroCode;
    event->m_result = Text(result);
    Runloop::Add(std::move(event));
}

void SDKSyncEvent::Operate() {
    Log("Operate()");
    const auto within = [this](int first, int last) { return first <= m_eventType && m_eventType <= last; };
    const Error* error = m_error ? &*m_error : nullptr;
    if (within(DidLoginFinished, DidShareFinished)) {
        Log("Operate-> Account.Operate logoutFrom = {} eventType = {}", m_logoutFrom, m_eventType);
        Account::Operate(error, m_logoutFrom, m_eventType);
    } else if (within(DidPurchaseFinish, DidPurchaseCancel)) {
        Log("Operate-> Purchase.Operate m_eventType = {}", m_eventType);
        Purchase::Operate(error, m_eventType);
    } else if (within(DidJoinRoom, DidStreamSpeechToText)) {
        Log("Operate-> GameVoice.Operate");
    }
}

}  // namespace Zarn
