#include <functional>

#include "sdk/Entry.h"
#include "sdk/SDKCenter.h"
#include "support/EngineTest.h"
#include "zarncore/StandIn.h"

namespace {

using namespace testing;
using namespace Zarn;

class FacadeTest : public Testing::EngineTest {
protected:
    FacadeTest() {
        // Passed to the library as a plain function, so the lambda captures nothing and writes
        // into a static list. The text is copied into a string at once.
        ZARN_CALL(StandInWatch, [](const char* call) { s_calls.emplace_back(call); });
    }
    ~FacadeTest() override {
        // The watcher goes first, so nothing is added to the list once it is cleared. The answer
        // returns to 1 because a test may have changed it.
        ZARN_CALL(StandInWatch, nullptr);
        ZARN_CALL(StandInAnswer, 1);
        s_calls.clear();
    }

    static std::vector<std::string> TakeCalls() { return std::exchange(s_calls, {}); }

    /// Hears the stand-in out, so that its answers do not reach a later test.
    void AwaitAnswers() {
        // The two answers are the share asked for here and the purchase that the caller started
        // before. The count relies on exactly one such purchase: with none, the wait would not
        // reach 2.
        int answered = 0;
        SDKCenter::GetAccount().DidShareFinishedCallback([&](int) { ++answered; });
        SDKCenter::GetPurchase().DidPurchaseFinishedCallback([&](const Error*) { ++answered; });
        SDKCenter::GetAccount().CallFunction("share");
        StepUntil([&] { return answered == 2; });
    }

private:
    static inline std::vector<std::string> s_calls;
};

TEST_F(FacadeTest, OnlyTheFirstUseInitializesTheLibrary) {
    // A GameAnalysis made directly does not go through SDKCenter, and its Prepare calls no entry,
    // so the library is still uninitialized afterwards.
    GameAnalysis().Prepare();
    EXPECT_THAT(TakeCalls(), IsEmpty());

    SDKCenter::GetDevice();
    // Asking for the device is enough to set up Account and then Purchase, each initialized before
    // its callbacks are set.
    EXPECT_THAT(TakeCalls(),
                ElementsAre("CAccountInit", "CAccountSetCallback", "CPurchaseInit", "CPurchaseSetCallback"));

    // Replacing the GameAnalysis and getting it back are later uses, so they must not initialize
    // again.
    const auto own = std::make_shared<GameAnalysis>();
    SDKCenter::SetGameAnalysis(own);
    EXPECT_EQ(SDKCenter::GetGameAnalysis(), own);
    EXPECT_THAT(TakeCalls(), IsEmpty());
}

TEST_F(FacadeTest, EachOperationCallsItsOwnEntryOnce) {
    Account& account = SDKCenter::GetAccount();
    Purchase& purchase = SDKCenter::GetPurchase();
    const auto analysis = SDKCenter::GetGameAnalysis();
    const Device& device = SDKCenter::GetDevice();
    // Pairs an operation with the exact line the watcher must report: the entry's name, then its
    // arguments, with a bool as 0 or 1 and a null pointer as null. Names are compared letter by
    // letter, so their spelling has to match the library's entries. The two forms of ShowToolbar
    // go to different entries: with a place as second argument the call lands in
    // CAccountShowToolbarWithPlace.
    const std::pair<std::function<void()>, const char*> cases[] = {
        {[&] { account.SetOtherInfo("k", "v"); }, "CAccountSetOtherInfo k v"},
        {[&] { account.CallFuntionBegin(); }, "CAccountCallFuntionBegin"},
        {[&] { account.AddFunctionParam("k", nullptr); }, "CAccountAddFunctionParam k null"},
        {[&] { account.CallFunction("f"); }, "CAccountCallFunction f"},
        {[&] { account.CallFunctionEnd(); }, "CAccountCallFunctionEnd"},
        {[&] { account.SetSyncParam("k", "v"); }, "CAccountSetSyncParam k v"},
        {[&] { account.CleanSyncParam(); }, "CAccountCleanSyncParam"},
        {[&] { account.Prepare(); }, "CAccountPrepare"},
        {[&] { account.IsDefault(); }, "CAccountIsDefault"},
        {[&] { account.Clean(); }, "CAccountClean"},
        {[&] { account.HasUserCenter(); }, "CAccountHasUserCenter"},
        {[&] { account.GotoUserCenter(); }, "CAccountGotoUserCenter"},
        {[&] { account.HasServiceCenter(); }, "CAccountHasServiceCenter"},
        {[&] { account.GotoServiceCenter(); }, "CAccountGotoServiceCenter"},
        {[&] { account.HasExitWindow(); }, "CAccountHasExitWindow"},
        {[&] { account.UseSDKExitWindow(); }, "CAccountUseSDKExitWindow"},
        {[&] { account.Login(); }, "CAccountLogin"},
        {[&] { account.Logout(); }, "CAccountLogout"},
        {[&] { account.SwtichAccount(); }, "CAccountSwtichAccount"},
        {[&] { account.BindingAccount(); }, "CAccountBindingAccount"},
        {[&] { account.GotoBBS(); }, "CAccountGotoBBS"},
        {[&] { account.GotoComment(); }, "CAccountGotoComment"},
        {[&] { account.GotoEnterAPPCetner(); }, "CAccountGotoEnterAPPCetner"},
        {[&] { account.ShowDealView(); }, "CAccountShowDealView"},
        {[&] { account.ShowToolbar(true); }, "CAccountShowToolbar 1"},
        {[&] { account.ShowToolbar(false, 3); }, "CAccountShowToolbarWithPlace 0 3"},
        {[&] { account.Name(); }, "CAccountGetName"},
        {[&] { account.Id(); }, "CAccountGetId"},
        {[&] { account.SessionId(); }, "CAccountGetSessionId"},
        {[&] { account.Gender(); }, "CAccountGetGender"},
        {[&] { account.Locale(); }, "CAccountGetLocale"},
        {[&] { account.Email(); }, "CAccountGetEmail"},
        {[&] { account.ProfileImage(); }, "CAccountGetProfileImage"},
        {[&] { account.ChannelId(); }, "CAccountGetChannelId"},
        {[&] { account.ChannelName(); }, "CAccountGetChannelName"},
        {[&] { account.AppId(); }, "CAccountGetAppId"},
        {[&] { account.AppKey(); }, "CAccountGetAppKey"},
        {[&] { purchase.SetOtherInfo("k", "v"); }, "CPurchaseSetOtherInfo k v"},
        {[&] { purchase.CallFuntionBegin(); }, "CPurchaseCallFuntionBegin"},
        {[&] { purchase.AddFunctionParam("k", nullptr); }, "CPurchaseAddFunctionParam k null"},
        {[&] { purchase.CallFunction("f"); }, "CPurchaseCallFunction f"},
        {[&] { purchase.CallFunctionEnd(); }, "CPurchaseCallFunctionEnd"},
        {[&] { purchase.SetSyncParam("k", "v"); }, "CPurchaseSetSyncParam k v"},
        {[&] { purchase.CleanSyncParam(); }, "CPurchaseCleanSyncParam"},
        {[&] { purchase.Prepare(); }, "CPurchasePrepare"},
        {[&] { purchase.IsDefault(); }, "CPurchaseIsDefault"},
        {[&] { purchase.StartPurchase(); }, "CPurchaseStartPurchase"},
        {[&] { purchase.SetDefaultPurchaseSDKByClassName("c"); }, "CPurchaseSetDefaultPurchaseSDKByClassName c"},
        {[&] { purchase.RequestLocalPrice("k"); }, "CPurchaseRequestLocalPrice k"},
        {[&] { analysis->Commit(); }, "CGameAnalysisCommit"},
        {[&] { device.GetNotchWidth(); }, "CDeviceGetNotchWidth"},
        {[&] { device.GetNotchHeight(); }, "CDeviceGetNotchHeight"},
        {[&] { device.GetAppVersion(); }, "CDeviceGetAppVersion"},
        {[&] { device.GetAppBuild(); }, "CDeviceGetAppBuild"},
        {[&] { device.GetObbPath(); }, "CDeviceGetObbPath"},
        {[&] { device.GetAndroidId(); }, "CDeviceGetAndroidId"},
        // The entries that no operation calls.
        {[] { ZARN_CALL(CAccountSetDefaultAccountSDKByClassName, "c"); }, "CAccountSetDefaultAccountSDKByClassName c"},
        {[] { ZARN_CALL(CPurchaseClean); }, "CPurchaseClean"},
        {[] { ZARN_CALL(CGameAnalysisPrepare); }, "CGameAnalysisPrepare"},
    };
    // Throws away the calls that the getters' first use may have made, which would otherwise spoil
    // the first case.
    TakeCalls();
    for (const auto& [operate, call] : cases) {
        operate();
        // Expects a list of exactly one line, so an operation that calls a second entry, or none,
        // fails as well.
        EXPECT_THAT(TakeCalls(), ElementsAre(call));
    }
    // StartPurchase in the table leaves one purchase answer on its way, which is the one this
    // waits for.
    AwaitAnswers();
}

TEST_F(FacadeTest, OnlyOneIsTrueExceptForTheNotch) {
    // Sets the number with which the library answers yes-or-no questions, then asks six of them,
    // the notch last.
    const auto answers = [](int truth) {
        ZARN_CALL(StandInAnswer, truth);
        const Account& account = SDKCenter::GetAccount();
        return std::vector{account.IsDefault(),
                           account.HasUserCenter(),
                           account.HasServiceCenter(),
                           account.HasExitWindow(),
                           SDKCenter::GetPurchase().IsDefault(),
                           SDKCenter::GetDevice().HasNotchInScreen()};
    };
    EXPECT_THAT(answers(0), Each(false));
    EXPECT_THAT(answers(1), Each(true));
    // The value 2 tells two readings apart: the first five count nothing but 1 as yes, while the
    // notch counts 2 as yes too.
    EXPECT_THAT(answers(2), ElementsAre(false, false, false, false, false, true));
}

TEST_F(FacadeTest, TextsCrossBothWaysAndNullStaysNull) {
    Account& account = SDKCenter::GetAccount();
    Purchase& purchase = SDKCenter::GetPurchase();
    const auto analysis = SDKCenter::GetGameAnalysis();
    const char* key = GAOtherInfo::Info_RoleName;
    account.SetOtherInfo("Info_RoleName", "勇者");
    // The view covers two letters with no terminator behind them, so its length must be respected;
    // read as a plain C string it would come back as "unterminated" instead of "un".
    account.SetSyncParam(key, std::string_view("unterminated").substr(0, 2));
    // A default view holds a null pointer, yet it has to arrive as an empty text and not as a
    // missing one.
    purchase.SetOtherInfo(key, std::string_view());
    // Long enough to show a buffer of modest fixed size cutting the text off.
    purchase.SetSyncParam(key, std::string(5000, 'x'));
    analysis->SetOtherInfo(key, GALoginType::Login);

    // Written under the literal name and read under the constant, so the constant must spell that
    // very name.
    EXPECT_EQ(account.GetOtherInfo(key), "勇者");
    EXPECT_EQ(account.GetSyncParam(key), "un");
    EXPECT_EQ(purchase.GetOtherInfo(key), "");
    EXPECT_EQ(purchase.GetSyncParam(key), std::string(5000, 'x'));
    EXPECT_EQ(analysis->GetOtherInfo(key), "login");
    // A key that was not set gives no value at all, which callers can tell from the empty text
    // above.
    EXPECT_EQ(account.GetOtherInfo("unknown"), std::nullopt);
}

TEST_F(FacadeTest, DictionariesKeepTheirOrderAndTheLaterOfTwoEqualKeys) {
    Handle dict = SDKHelper::ToDictionary({{"z", "1"}, {"a", std::nullopt}, {"m", ""}});
    // Adding "z" again replaces its value where it stands, so it stays first instead of moving
    // behind "m". A missing value, as under "a", is kept apart from the empty one under "m".
    SDKHelper::DictionaryAdd(dict, "z", "2");
    EXPECT_EQ(SDKHelper::ParseDictionary(dict), (Dictionary{{"z", "2"}, {"a", std::nullopt}, {"m", ""}}));

    // The null key is accepted when added; it is the reading of the whole dictionary that throws.
    SDKHelper::DictionaryAdd(dict, nullptr, "3");
    EXPECT_THROW(SDKHelper::ParseDictionary(dict), std::runtime_error);
}

TEST_F(FacadeTest, AllSyncParamsComeAsADictionary) {
    Account& account = SDKCenter::GetAccount();
    // With no parameters set the result is an empty dictionary, and two warnings are logged on the
    // way. Taking them also empties the console.
    EXPECT_TRUE(account.GetAllSyncParam().empty());
    EXPECT_THAT(console.TakeWarnings(), ElementsAre("===-GetAllSyncParam 11111", "GetAllSyncParam 2222"));

    account.SetSyncParam("zone", "7");
    EXPECT_EQ(account.GetAllSyncParam(), (Dictionary{{"zone", "7"}}));
}

}  // namespace
