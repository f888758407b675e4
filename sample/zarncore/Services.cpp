/*
 * Answers the account, purchase, analytics and device entries from memory. The entries named with
 * a leading C first report themselves through Note, then read or change the state below. Outcomes
 * don't come back as return values: Service::Reply queues the registered callback on that
 * service's courier, so it runs on another thread and may run before the entry has returned. Reply
 * takes the callback as it stands at that moment, so callbacks must be registered before the call
 * whose answer is wanted.
 */
#include <atomic>

#include "StandIn.h"
#include "Support.h"

using namespace StandIn;

namespace {

constexpr const char* kProductKey = "Purchase_Param_GameProductId";

// Account and shop each own one, so a slow callback of one doesn't hold up the other's. The
// courier is declared last and therefore destroyed first, which joins its thread while the maps
// still exist.
struct Service {
    /// A text among the arguments must be a literal.
    template <class Callback, class... Args>
    void Reply(Callback callback, Args... args) {
        // The lambda copies the callback and the arguments, because it may run after this frame is
        // gone. For a text only the pointer is copied. Without a callback the answer is dropped.
        if (callback) courier.Send([=] { callback(args...); });
    }

    // Answers already queued on the courier are still delivered.
    void Forget() {
        otherInfo.Clear();
        syncParams.Clear();
    }

    Values otherInfo;
    Values syncParams;
    Courier courier;
};

// Static storage starts these as null, which Reply takes as not registered.
StandInCallbacks s_callbacks;
// Returned as it is, so after StandInAnswer(5) CAccountIsDefault gives 5.
std::atomic<int32_t> s_truth = 1;
std::atomic<bool> s_loggedIn;
Values s_report;
Service s_account;
Service s_shop;

// The flag is set before the answer is queued, so a loginFinished callback that asks for the name
// gets it, unless a logout has come in between.
void LogIn() {
    s_loggedIn = true;
    s_account.Reply(s_callbacks.loginFinished, 0, nullptr);
}

void LogOut() {
    s_loggedIn = false;
    s_account.Reply(s_callbacks.logoutFinished, 0);
}

// Facts about the player are null while nobody is logged in; otherwise the caller gets its own
// copy to free.
char* OfPlayer(const char* fact) {
    return s_loggedIn ? HandOver(fact) : nullptr;
}

}  // namespace

StandInCallbacks StandInGetCallbacks() {
    return s_callbacks;
}

void StandInAnswer(int32_t truth) {
    s_truth = truth;
}

// Registered callbacks survive this, and nothing is answered: initFinished comes from
// CAccountPrepare.
void CAccountInit() {
    Note(__func__);
    s_account.Forget();
    s_loggedIn = false;
}

// Replaces all seven at once, so a null here unregisters. Answers already queued still go to the
// earlier callback. loginCancel is only stored, for a test to raise through StandInGetCallbacks.
void CAccountSetCallback(ZarnOutcomeCallback loginFinished, ZarnPlainCallback loginCancel,
                         ZarnCodeCallback logoutFinished, ZarnBindingCallback bindingFinished,
                         ZarnCodeCallback initFinished, ZarnCodeCallback commentFinished,
                         ZarnCodeCallback shareFinished) {
    Note(__func__);
    s_callbacks.loginFinished = loginFinished;
    s_callbacks.loginCancel = loginCancel;
    s_callbacks.logoutFinished = logoutFinished;
    s_callbacks.bindingFinished = bindingFinished;
    s_callbacks.initFinished = initFinished;
    s_callbacks.commentFinished = commentFinished;
    s_callbacks.shareFinished = shareFinished;
}

void CAccountSetDefaultAccountSDKByClassName(const char* className) {
    Note(__func__, className);
}

void CAccountPrepare() {
    Note(__func__);
    s_account.Reply(s_callbacks.initFinished, 0);
}

// Ends the login silently, without the logoutFinished that CAccountLogout raises.
void CAccountClean() {
    Note(__func__);
    s_account.Forget();
    s_loggedIn = false;
}

int32_t CAccountIsDefault() {
    Note(__func__);
    return s_truth;
}

int32_t CAccountHasUserCenter() {
    Note(__func__);
    return s_truth;
}

int32_t CAccountHasServiceCenter() {
    Note(__func__);
    return s_truth;
}

int32_t CAccountHasExitWindow() {
    Note(__func__);
    return s_truth;
}

char* CAccountGetName() {
    Note(__func__);
    return OfPlayer("Guest");
}

char* CAccountGetId() {
    Note(__func__);
    return OfPlayer("10001");
}

char* CAccountGetSessionId() {
    Note(__func__);
    return OfPlayer("stand-in-session");
}

char* CAccountGetGender() {
    Note(__func__);
    return OfPlayer("unknown");
}

char* CAccountGetLocale() {
    Note(__func__);
    return OfPlayer("en_US");
}

char* CAccountGetEmail() {
    Note(__func__);
    return OfPlayer("guest@example.org");
}

char* CAccountGetProfileImage() {
    Note(__func__);
    return OfPlayer("guest.png");
}

char* CAccountGetChannelId() {
    Note(__func__);
    return HandOver("0");
}

char* CAccountGetChannelName() {
    Note(__func__);
    return HandOver("stand-in");
}

char* CAccountGetAppId() {
    Note(__func__);
    return HandOver("sample");
}

char* CAccountGetAppKey() {
    Note(__func__);
    return HandOver("none");
}

void CAccountLogin() {
    Note(__func__);
    LogIn();
}

void CAccountLogout() {
    Note(__func__);
    LogOut();
}

// Both answers use one courier, so logoutFinished runs before loginFinished. The flag may already
// be true again when the first one runs.
void CAccountSwtichAccount() {
    Note(__func__);
    LogOut();
    LogIn();
}

void CAccountBindingAccount() {
    Note(__func__);
    if (s_loggedIn) {
        s_account.Reply(s_callbacks.bindingFinished, "bound", 0);
    } else {
        s_account.Reply(s_callbacks.bindingFinished, "not logged in", 1);
    }
}

void CAccountGotoUserCenter() {
    Note(__func__);
}

void CAccountGotoServiceCenter() {
    Note(__func__);
}

void CAccountGotoBBS() {
    Note(__func__);
}

void CAccountGotoComment() {
    Note(__func__);
    s_account.Reply(s_callbacks.commentFinished, 0);
}

void CAccountGotoEnterAPPCetner() {
    Note(__func__);
}

void CAccountShowDealView() {
    Note(__func__);
}

void CAccountUseSDKExitWindow() {
    Note(__func__);
}

void CAccountShowToolbar(int32_t visible) {
    Note(__func__, visible);
}

void CAccountShowToolbarWithPlace(int32_t visible, int32_t place) {
    Note(__func__, visible, place);
}

// A key that was never set, or was set to null, gives null.
char* CAccountGetOtherInfo(const char* key) {
    Note(__func__, key);
    return HandOver(s_account.otherInfo.Get(key));
}

void CAccountSetOtherInfo(const char* key, const char* value) {
    Note(__func__, key, value);
    s_account.otherInfo.Set(key, value);
}

void CAccountCallFuntionBegin() {
    Note(__func__);
}

void CAccountAddFunctionParam(const char* key, const char* value) {
    Note(__func__, key, value);
}

void CAccountCallFunction(const char* name) {
    Note(__func__, name);
    // Keep turns a null name into an empty optional, which doesn't equal "share". Parameters added
    // beforehand are only noted and don't affect the answer.
    if (Keep(name) == "share") s_account.Reply(s_callbacks.shareFinished, 0);
}

void CAccountCallFunctionEnd() {
    Note(__func__);
}

void CAccountSetSyncParam(const char* key, const char* value) {
    Note(__func__, key, value);
    s_account.syncParams.Set(key, value);
}

char* CAccountGetSyncParam(const char* key) {
    Note(__func__, key);
    return HandOver(s_account.syncParams.Get(key));
}

void CAccountCleanSyncParam() {
    Note(__func__);
    s_account.syncParams.Clear();
}

void* CAccountGetAllSyncParam() {
    Note(__func__);
    // A snapshot: later changes to the parameters don't reach it.
    return s_account.syncParams.ToDictionary();
}

void CPurchaseInit() {
    Note(__func__);
    s_shop.Forget();
}

void CPurchaseSetCallback(ZarnOutcomeCallback purchaseFinished, ZarnPlainCallback purchaseCancel) {
    Note(__func__);
    s_callbacks.purchaseFinished = purchaseFinished;
    s_callbacks.purchaseCancel = purchaseCancel;
}

void CPurchaseSetDefaultPurchaseSDKByClassName(const char* className) {
    Note(__func__, className);
}

void CPurchasePrepare() {
    Note(__func__);
}

void CPurchaseClean() {
    Note(__func__);
    s_shop.Forget();
}

int32_t CPurchaseIsDefault() {
    Note(__func__);
    return s_truth;
}

void CPurchaseStartPurchase() {
    Note(__func__);
    // The product may be named through either setter. Only the key's presence counts, and it isn't
    // used up: with it set, two starts in a row both answer 0; after CPurchaseInit the answer is
    // 1.
    if (s_shop.otherInfo.Get(kProductKey) || s_shop.syncParams.Get(kProductKey)) {
        s_shop.Reply(s_callbacks.purchaseFinished, 0, "");
    } else {
        s_shop.Reply(s_callbacks.purchaseFinished, 1, "no product");
    }
}

void CPurchaseRequestLocalPrice(const char* key) {
    Note(__func__, key);
}

char* CPurchaseGetOtherInfo(const char* key) {
    Note(__func__, key);
    return HandOver(s_shop.otherInfo.Get(key));
}

void CPurchaseSetOtherInfo(const char* key, const char* value) {
    Note(__func__, key, value);
    s_shop.otherInfo.Set(key, value);
}

void CPurchaseCallFuntionBegin() {
    Note(__func__);
}

void CPurchaseAddFunctionParam(const char* key, const char* value) {
    Note(__func__, key, value);
}

void CPurchaseCallFunction(const char* name) {
    Note(__func__, name);
}

void CPurchaseCallFunctionEnd() {
    Note(__func__);
}

void CPurchaseSetSyncParam(const char* key, const char* value) {
    Note(__func__, key, value);
    s_shop.syncParams.Set(key, value);
}

char* CPurchaseGetSyncParam(const char* key) {
    Note(__func__, key);
    return HandOver(s_shop.syncParams.Get(key));
}

void CPurchaseCleanSyncParam() {
    Note(__func__);
    s_shop.syncParams.Clear();
}

char* CGameAnalysisPrepare() {
    Note(__func__);
    return HandOver("ready");
}

char* CGameAnalysisGetOtherInfo(const char* key) {
    Note(__func__, key);
    return HandOver(s_report.Get(key));
}

void CGameAnalysisSetOtherInfo(const char* key, const char* value) {
    Note(__func__, key, value);
    s_report.Set(key, value);
}

void CGameAnalysisCommit() {
    Note(__func__);
    s_report.Clear();
}

int32_t CDeviceHasNotchInScreen() {
    Note(__func__);
    return s_truth;
}

// A fixed size, given even when StandInAnswer(0) makes CDeviceHasNotchInScreen deny a notch.
int32_t CDeviceGetNotchWidth() {
    Note(__func__);
    return 240;
}

int32_t CDeviceGetNotchHeight() {
    Note(__func__);
    return 80;
}

char* CDeviceGetAppVersion() {
    Note(__func__);
    return HandOver("1.0.0");
}

char* CDeviceGetAppBuild() {
    Note(__func__);
    return HandOver("1");
}

char* CDeviceGetObbPath() {
    Note(__func__);
    return HandOver("");
}

char* CDeviceGetAndroidId() {
    Note(__func__);
    return HandOver("stand-in-device");
}
