#pragma once

#include <memory>

#include "sdk/Account.h"
#include "sdk/Device.h"
#include "sdk/GameAnalysis.h"
#include "sdk/Purchase.h"
#include "sdk/SDKConstants.h"

namespace Zarn {

/// The way to the platform's account, purchase, analytics and device services. The first use in a run makes the run
/// loop and initializes the native library, so every getter throws MissingNative when the library is missing; a call
/// whose entry is missing throws it too. The library is loaded from beside libqel: an installed copy has a stand-in
/// there, which answers as a platform's SDK would during development. Main thread only.
///
///     Account& account = SDKCenter::GetAccount();
///     account.DidLoginFinishedCallback([](const Error* error) { ... });
///     account.Login();
class SDKCenter {
public:
    static SDKCenter& GetInstance();

    static Account& GetAccount() { return GetInstance().m_account; }
    static Purchase& GetPurchase() { return GetInstance().m_purchase; }
    static Device& GetDevice() { return GetInstance().m_device; }
    static std::shared_ptr<GameAnalysis> GetGameAnalysis() { return GetInstance().m_gameAnalysis; }
    static void SetGameAnalysis(std::shared_ptr<GameAnalysis> gameAnalysis);

private:
    SDKCenter() = default;

    Account m_account;
    Purchase m_purchase;
    std::shared_ptr<GameAnalysis> m_gameAnalysis = std::make_shared<GameAnalysis>();
    Device m_device;
};

}  // namespace Zarn
