// The way back from the native library: the functions that it calls on its own threads, their registration, and the
// delivery of their events to the listeners. Which outcomes count as failures is the library's protocol.

#include <fmt/core.h>

#include "platform/base/Console.h"
#include "sdk/Entry.h"
#include "sdk/SDKCenter.h"
#include "sdk/SDKSyncEvent.h"
#include "sdk/Trace.h"

namespace Zarn {
namespace {

namespace Console = Platform::Console;
using Detail::Trace;
using Event = SDKSyncEvent;

constexpr std::string_view kAccount = "Account";

std::string_view OrEmpty(const char* text) {
    return text ? text : "";
}

void PostOutcome(int eventType, bool failed, int code, const char* text) {
    Event::Post(failed ? std::optional(Error(code, text)) : std::nullopt, 0, eventType);
}

void CAccountDidLoginFinished(std::int32_t errorCode, const char* error) {
    Trace(kAccount, "CAccountDidLoginFinished errorCode={}{}", errorCode, OrEmpty(error));
    PostOutcome(Event::DidLoginFinished, error && !OrEmpty(error).ends_with(' '), errorCode, error);
}

void CAccountDidLoginCancel() {
    Trace(kAccount, "CAccountDidLoginCancel");
    Event::Post({}, 0, Event::DidLoginCancel);
}

void CAccountDidLogoutFinished(std::int32_t from) {
    Trace(kAccount, "CAccountDidLogoutFinished from={}", from);
    Event::Post({}, from, Event::DidLogoutFinished);
}

void CAccountDidBindingFinished(const char* result, std::int32_t code) {
    Trace(kAccount, "CAccountDidBindingFinished code={}{}", code, OrEmpty(result));
    PostOutcome(Event::DidBindingFinished, code != 0, code, result);
}

void CAccountDidInitFinished(std::int32_t code) {
    Trace(kAccount, "CAccountDidInitFinished code={}", code);
    Event::Post({}, code, Event::DidInitFinished);
}

void CAccountDidCommentFinished(std::int32_t code) {
    Trace(kAccount, "CAccountDidCommentFinished code={}", code);
    Event::Post({}, code, Event::DidCommentFinished);
}

void CAccountDidShareFinished(std::int32_t code) {
    Trace(kAccount, "CAccountDidShareFinished code={}", code);
    Event::Post({}, code, Event::DidShareFinished);
}

void CPurchaseDidPurchaseFinished(std::int32_t errorCode, const char* error) {
    PostOutcome(Event::DidPurchaseFinish, !OrEmpty(error).empty(), errorCode, error);
}

void CPurchaseDidPurchaseCancel() {
    Event::Post({}, 0, Event::DidPurchaseCancel);
}

void WarnOnFailure(std::string_view prefix, const auto& deliver) {
    try {
        deliver();
    } catch (...) {
        Console::Warning(fmt::format("{}: {}", prefix, Console::Describe(std::current_exception())));
    }
}

}  // namespace

Account::Account() {
    ZARN_CALL(CAccountInit);
    ZARN_CALL(CAccountSetCallback, CAccountDidLoginFinished, CAccountDidLoginCancel, CAccountDidLogoutFinished,
              CAccountDidBindingFinished, CAccountDidInitFinished, CAccountDidCommentFinished,
              CAccountDidShareFinished);
}

Purchase::Purchase() {
    ZARN_CALL(CPurchaseInit);
    ZARN_CALL(CPurchaseSetCallback, CPurchaseDidPurchaseFinished, CPurchaseDidPurchaseCancel);
}

void Account::Operate(const Error* zivError, int logoutFrom, int eventType) {
    Trace(kAccount, "Operate logoutFrom={} eventType={}", logoutFrom, eventType);

    const auto deliver = [&](auto field, std::string_view event, std::string_view warningSuffix, auto... argument) {
        WarnOnFailure(fmt::format("{} Operate CAccount{}{}", Detail::TraceTag(kAccount), event, warningSuffix), [&] {
            const auto& listener = SDKCenter::GetAccount().*field;
            if (!listener) return;
            Trace(kAccount, "Operate account.{}Callback logoutFrom={} eventType={}", event, logoutFrom, eventType);
            listener(argument...);
        });
    };
    switch (eventType) {
        case Event::DidLoginFinished:
            return deliver(&Account::m_didLoginFinished, "DidLoginFinished", "Error", zivError);
        case Event::DidLoginCancel: return deliver(&Account::m_didLoginCancel, "DidLoginCancel", "");
        case Event::DidLogoutFinished:
            return deliver(&Account::m_didLogoutFinished, "DidLogoutFinished", "Error", logoutFrom);
        case Event::DidBindingFinished:
            return deliver(&Account::m_didBindingFinished, "DidBindingFinished", "", zivError);
        case Event::DidInitFinished: return deliver(&Account::m_didInitFinished, "DidInitFinished", "", logoutFrom);
        case Event::DidCommentFinished:
            return deliver(&Account::m_didCommentFinished, "DidCommentFinished", "", logoutFrom);
        case Event::DidShareFinished: return deliver(&Account::m_didShareFinished, "DidShareFinished", "", logoutFrom);
        default: return;
    }
}

void Purchase::Operate(const Error* zivError, int eventType) {
    if (eventType == Event::DidPurchaseFinish) {
        WarnOnFailure("CPurchaseDidPurchaseFinished",
                      [&] { SDKCenter::GetPurchase().m_didPurchaseFinished(zivError); });
    } else if (eventType == Event::DidPurchaseCancel) {
        WarnOnFailure("CPurchaseDidPurchaseCancel", [] { SDKCenter::GetPurchase().m_didPurhcaseCancel(); });
    }
}

}  // namespace Zarn
