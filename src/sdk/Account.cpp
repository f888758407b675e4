#include "sdk/Account.h"

#include "platform/base/Console.h"
#include "sdk/Entry.h"
#include "sdk/Trace.h"

namespace Zarn {

namespace Console = Platform::Console;

void Account::Login() {
    Detail::Trace("Account", "Login was called");
    ZARN_CALL(CAccountLogin);
}

void Account::Prepare() {
    ZARN_CALL(CAccountPrepare);
}

void Account::Clean() {
    ZARN_CALL(CAccountClean);
}

bool Account::IsDefault() const {
    return IsTrue(ZARN_CALL(CAccountIsDefault));
}

void Account::Logout() {
    ZARN_CALL(CAccountLogout);
}

void Account::SwtichAccount() {
    ZARN_CALL(CAccountSwtichAccount);
}

void Account::BindingAccount() {
    ZARN_CALL(CAccountBindingAccount);
}

Text Account::Name() const {
    return ZARN_CALL(CAccountGetName);
}

Text Account::Id() const {
    return ZARN_CALL(CAccountGetId);
}

Text Account::SessionId() const {
    return ZARN_CALL(CAccountGetSessionId);
}

Text Account::Gender() const {
    return ZARN_CALL(CAccountGetGender);
}

Text Account::Locale() const {
    return ZARN_CALL(CAccountGetLocale);
}

Text Account::Email() const {
    return ZARN_CALL(CAccountGetEmail);
}

Text Account::ProfileImage() const {
    return ZARN_CALL(CAccountGetProfileImage);
}

Text Account::ChannelId() const {
    return ZARN_CALL(CAccountGetChannelId);
}

Text Account::ChannelName() const {
    return ZARN_CALL(CAccountGetChannelName);
}

Text Account::AppId() const {
    return ZARN_CALL(CAccountGetAppId);
}

Text Account::AppKey() const {
    return ZARN_CALL(CAccountGetAppKey);
}

bool Account::HasUserCenter() const {
    return IsTrue(ZARN_CALL(CAccountHasUserCenter));
}

void Account::GotoUserCenter() {
    ZARN_CALL(CAccountGotoUserCenter);
}

bool Account::HasServiceCenter() const {
    return IsTrue(ZARN_CALL(CAccountHasServiceCenter));
}

void Account::GotoServiceCenter() {
    ZARN_CALL(CAccountGotoServiceCenter);
}

bool Account::HasExitWindow() const {
    return IsTrue(ZARN_CALL(CAccountHasExitWindow));
}

void Account::UseSDKExitWindow() {
    ZARN_CALL(CAccountUseSDKExitWindow);
}

void Account::GotoBBS() {
    ZARN_CALL(CAccountGotoBBS);
}

void Account::GotoComment() {
    ZARN_CALL(CAccountGotoComment);
}

void Account::GotoEnterAPPCetner() {
    ZARN_CALL(CAccountGotoEnterAPPCetner);
}

void Account::ShowDealView() {
    ZARN_CALL(CAccountShowDealView);
}

Text Account::GetOtherInfo(TextView key) const {
    return ZARN_CALL(CAccountGetOtherInfo, key);
}

void Account::SetOtherInfo(TextView key, TextView value) {
    ZARN_CALL(CAccountSetOtherInfo, key, value);
}

void Account::CallFuntionBegin() {
    ZARN_CALL(CAccountCallFuntionBegin);
}

void Account::AddFunctionParam(TextView key, TextView value) {
    ZARN_CALL(CAccountAddFunctionParam, key, value);
}

void Account::CallFunction(TextView name) {
    ZARN_CALL(CAccountCallFunction, name);
}

void Account::CallFunctionEnd() {
    ZARN_CALL(CAccountCallFunctionEnd);
}

void Account::SetSyncParam(TextView key, TextView value) {
    ZARN_CALL(CAccountSetSyncParam, key, value);
}

Text Account::GetSyncParam(TextView key) const {
    return ZARN_CALL(CAccountGetSyncParam, key);
}

void Account::CleanSyncParam() {
    ZARN_CALL(CAccountCleanSyncParam);
}

Dictionary Account::GetAllSyncParam() const {
    Console::Warning("===-GetAllSyncParam 11111");
    Console::Warning("GetAllSyncParam 2222");
    return SDKHelper::ParseDictionary(ZARN_CALL(CAccountGetAllSyncParam));
}

void Account::ShowToolbar(bool visible) {
    ZARN_CALL(CAccountShowToolbar, visible ? 1 : 0);
}

void Account::ShowToolbar(bool visible, int place) {
    ZARN_CALL(CAccountShowToolbarWithPlace, visible ? 1 : 0, place);
}

void Account::DidLogoutFinishedCallback(CodeListener listener) {
    m_didLogoutFinished = std::move(listener);
    Console::Info("===---Set m_didLogoutFinished Success");
}

}  // namespace Zarn
