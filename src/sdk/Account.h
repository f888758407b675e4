#pragma once

#include <utility>

#include "sdk/Listeners.h"
#include "sdk/SDKHelper.h"

namespace Zarn {

/// The player's account with the platform, from SDKCenter::GetAccount(). Each operation is one call of the native
/// library; its outcome reaches a listener on the main thread, when the run loop next runs. Main thread only.
class Account : public CoreDLLName {
public:
    Account(const Account&) = delete;

    void Prepare();
    void Clean();
    bool IsDefault() const;

    void Login();
    void Logout();
    void SwtichAccount();
    void BindingAccount();

    Text Name() const;
    Text Id() const;
    Text SessionId() const;
    Text Gender() const;
    Text Locale() const;
    Text Email() const;
    Text ProfileImage() const;
    Text ChannelId() const;
    Text ChannelName() const;
    Text AppId() const;
    Text AppKey() const;

    bool HasUserCenter() const;
    void GotoUserCenter();
    bool HasServiceCenter() const;
    void GotoServiceCenter();
    bool HasExitWindow() const;
    void UseSDKExitWindow();
    void GotoBBS();
    void GotoComment();
    void GotoEnterAPPCetner();
    void ShowDealView();
    void ShowToolbar(bool visible);
    void ShowToolbar(bool visible, int place);

    Text GetOtherInfo(TextView key) const;
    void SetOtherInfo(TextView key, TextView value);

    /// A named native function is called by these four in turn, with one AddFunctionParam for each parameter.
    void CallFuntionBegin();
    void AddFunctionParam(TextView key, TextView value);
    void CallFunction(TextView name);
    void CallFunctionEnd();

    void SetSyncParam(TextView key, TextView value);
    Text GetSyncParam(TextView key) const;
    void CleanSyncParam();
    Dictionary GetAllSyncParam() const;

    const OutcomeListener& DidLoginFinishedCallback() const { return m_didLoginFinished; }
    void DidLoginFinishedCallback(OutcomeListener listener) { m_didLoginFinished = std::move(listener); }
    const CancelListener& DidLoginCancelCallback() const { return m_didLoginCancel; }
    void DidLoginCancelCallback(CancelListener listener) { m_didLoginCancel = std::move(listener); }
    const CodeListener& DidLogoutFinishedCallback() const { return m_didLogoutFinished; }
    void DidLogoutFinishedCallback(CodeListener listener);
    const OutcomeListener& DidBindingFinishedCallback() const { return m_didBindingFinished; }
    void DidBindingFinishedCallback(OutcomeListener listener) { m_didBindingFinished = std::move(listener); }
    const CodeListener& DidInitFinishedCallback() const { return m_didInitFinished; }
    void DidInitFinishedCallback(CodeListener listener) { m_didInitFinished = std::move(listener); }
    const CodeListener& DidCommentFinishedCallback() const { return m_didCommentFinished; }
    void DidCommentFinishedCallback(CodeListener listener) { m_didCommentFinished = std::move(listener); }
    const CodeListener& DidShareFinishedCallback() const { return m_didShareFinished; }
    void DidShareFinishedCallback(CodeListener listener) { m_didShareFinished = std::move(listener); }

    /// Hands one event to its listener. What the listener throws becomes a warning.
    static void Operate(const Error* zivError, int logoutFrom, int eventType);

private:
    friend class SDKCenter;
    Account();

    OutcomeListener m_didLoginFinished;
    CancelListener m_didLoginCancel;
    CodeListener m_didLogoutFinished;
    OutcomeListener m_didBindingFinished;
    CodeListener m_didInitFinished;
    CodeListener m_didCommentFinished;
    CodeListener m_didShareFinished;
};

}  // namespace Zarn
