#pragma once

#include <utility>

#include "sdk/Listeners.h"

namespace Zarn {

/// The platform's shop, from SDKCenter::GetPurchase(). Operations and listeners work as those of Account do.
class Purchase : public CoreDLLName {
public:
    Purchase(const Purchase&) = delete;

    void Prepare();
    bool IsDefault() const;
    void SetDefaultPurchaseSDKByClassName(TextView className);
    void RequestLocalPrice(TextView key);
    /// Buys what the Purchase_Param keys of GAOtherInfo have been set to.
    void StartPurchase();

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

    const OutcomeListener& DidPurchaseFinishedCallback() const { return m_didPurchaseFinished; }
    void DidPurchaseFinishedCallback(OutcomeListener listener) { m_didPurchaseFinished = std::move(listener); }
    const CancelListener& DidPurchaseCancelCallback() const { return m_didPurhcaseCancel; }
    void DidPurchaseCancelCallback(CancelListener listener) { m_didPurhcaseCancel = std::move(listener); }

    /// Hands one event to its listener. What the listener throws becomes a warning.
    static void Operate(const Error* zivError, int eventType);

private:
    friend class SDKCenter;
    Purchase();

    OutcomeListener m_didPurchaseFinished;
    CancelListener m_didPurhcaseCancel;
};

}  // namespace Zarn
