/*
 * Moves native callbacks from whatever thread they come on to the main thread. Post and
 * PostGameVoice pack the arguments into an event and queue it on the run loop, which later calls
 * Operate there to pick the receiver by the range of the event type.
 */
#include "sdk/SDKSyncEvent.h"

#include "sdk/Account.h"
#include "sdk/Purchase.h"
#include "sdk/Trace.h"

namespace Zarn {
namespace {

using Detail::Trace;

constexpr std::string_view kSyncEvent = "SDKSyncEvent";

}  // namespace

void SDKSyncEvent::Post(std::optional<Error> error, int logoutFrom, int eventType) {
    Trace(kSyncEvent, "Post logoutFrom = {} eventType = {}", logoutFrom, eventType);
    auto event = std::make_unique<SDKSyncEvent>(eventType);
    event->m_error = std::move(error);
    event->m_logoutFrom = logoutFrom;
    // Add comes last, since it gives up ownership and the main thread may run the event at once.
    Runloop::Add(std::move(event));
}

void SDKSyncEvent::PostGameVoice(int eventType, int compleCode, TextView roomName, int memberId, TextView filePath,
                                 TextView fileID, int erroCode, TextView result) {
    Trace(kSyncEvent, "PostGameVoice");
    auto event = std::make_unique<SDKSyncEvent>(eventType);
    event->m_completeCode = compleCode;
    // A TextView only views its characters, and the event runs after the callback's texts may be
    // gone, so each one is copied. Null stays null.
    event->m_roomName = Text(roomName);
    event->m_memberId = memberId;
    event->m_filePath = Text(filePath);
    event->m_fileID = Text(fileID);
    event->m_erroCode = erroCode;
    event->m_result = Text(result);
    Runloop::Add(std::move(event));
}

void SDKSyncEvent::Operate() {
    Trace(kSyncEvent, "Operate()");
    // Both ends are included: 16 goes to Account, 20 to Purchase, while 17 matches no range and is
    // dropped silently.
    const auto within = [this](int first, int last) { return first <= m_eventType && m_eventType <= last; };
    // Points into this event, so it is valid only until the event is destroyed.
    const Error* error = m_error ? &*m_error : nullptr;
    if (within(DidLoginFinished, DidShareFinished)) {
        Trace(kSyncEvent, "Operate-> Account.Operate logoutFrom = {} eventType = {}", m_logoutFrom, m_eventType);
        Account::Operate(error, m_logoutFrom, m_eventType);
    } else if (within(DidPurchaseFinish, DidPurchaseCancel)) {
        Trace(kSyncEvent, "Operate-> Purchase.Operate m_eventType = {}", m_eventType);
        Purchase::Operate(error, m_eventType);
    } else if (within(DidJoinRoom, DidStreamSpeechToText)) {
        Trace(kSyncEvent, "Operate-> GameVoice.Operate");
    }
}

}  // namespace Zarn
