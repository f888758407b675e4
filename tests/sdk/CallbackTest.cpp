#include <latch>
#include <thread>

#include <fmt/core.h>

#include "sdk/Entry.h"
#include "sdk/SDKCenter.h"
#include "sdk/SDKSyncEvent.h"
#include "support/EngineTest.h"
#include "zarncore/StandIn.h"

namespace {

using namespace testing;
using namespace Zarn;

class CallbackTest : public Testing::EngineTest {
protected:
    void ListenToAll() {
        // Writes a null error as the bare name, and an error as domain, code, native code and
        // description, so loginFinished(4, "no") is heard as "login failed 1 4 4 'no'".
        const auto outcome = [this](std::string name) {
            return [this, name](const Error* error) {
                Hear(error ? fmt::format("{} failed {} {} {} '{}'", name, error->Domain(), error->Code(),
                                         error->NativeCode(), error->Description().value_or("null"))
                           : name);
            };
        };
        const auto code = [this](std::string name) {
            return [this, name](int value) { Hear(fmt::format("{} {}", name, value)); };
        };
        account.DidLoginFinishedCallback(outcome("login"));
        account.DidLoginCancelCallback([this] { Hear("login cancel"); });
        account.DidLogoutFinishedCallback(code("logout"));
        account.DidBindingFinishedCallback(outcome("binding"));
        account.DidInitFinishedCallback(code("init"));
        account.DidCommentFinishedCallback(code("comment"));
        account.DidShareFinishedCallback(code("share"));
        purchase.DidPurchaseFinishedCallback(outcome("purchase"));
        purchase.DidPurchaseCancelCallback([this] { Hear("purchase cancel"); });
    }

    // Logout, init, comment and share get different numbers, so that a callback routed to the
    // wrong listener shows. Login is raised as a failure, binding and purchase as successes.
    void RaiseEachOnce() const {
        native.loginFinished(4, "no");
        native.loginCancel();
        native.logoutFinished(2);
        native.bindingFinished("ok", 0);
        native.initFinished(5);
        native.commentFinished(6);
        native.shareFinished(-7);
        native.purchaseFinished(0, nullptr);
        native.purchaseCancel();
    }

    // Listeners must run on the engine's thread, whichever thread raised the callback; this also
    // lets heard do without a lock. The text is stored before the throw, so a throwing listener
    // still leaves its entry.
    void Hear(std::string what) {
        EXPECT_TRUE(Platform::Engine::RunsOnThisThread());
        heard.push_back(std::move(what));
        if (listenersThrow) throw std::runtime_error("boom");
    }

    Account& account = SDKCenter::GetAccount();
    Purchase& purchase = SDKCenter::GetPurchase();
    // Members are initialized in the order of declaration, so SDKCenter has registered its
    // callbacks by the time this table is fetched.
    const StandInCallbacks native = ZARN_CALL(StandInGetCallbacks);
    std::vector<std::string> heard;
    bool listenersThrow = false;
};

TEST_F(CallbackTest, APlayerLogsInAndBuysThroughTheLibrarysOwnThreads) {
    ListenToAll();
    EXPECT_EQ(account.Name(), std::nullopt);
    account.Prepare();
    account.Login();
    // The answers come from other threads after an unknown number of frames, so the test steps
    // until both are there.
    StepUntil([&] { return heard.size() == 2; });
    EXPECT_EQ(account.Name(), "Guest");

    // This purchase has no product id and fails with "no product"; the one after SetOtherInfo
    // succeeds.
    purchase.StartPurchase();
    purchase.SetOtherInfo(GAOtherInfo::Purchase_Param_GameProductId, "gems");
    purchase.StartPurchase();
    StepUntil([&] { return heard.size() == 4; });
    EXPECT_THAT(heard, ElementsAre("init 0", "login", "purchase failed 1 1 1 'no product'", "purchase"));
}

TEST_F(CallbackTest, EachCallbackReachesItsListenerInTheNextFrame) {
    ListenToAll();
    RaiseEachOnce();
    EXPECT_THAT(heard, IsEmpty());
    Step();
    EXPECT_THAT(heard, ElementsAre("login failed 1 4 4 'no'", "login cancel", "logout 2", "binding", "init 5",
                                   "comment 6", "share -7", "purchase", "purchase cancel"));
}

TEST_F(CallbackTest, EachAccountCallbackIsTracedWithWhatItGot) {
    RaiseEachOnce();
    std::vector<std::string> traced;
    // Read before any Step, so these lines come from the raising alone. Code and text are joined
    // without a gap, hence "4no" and "0ok".
    for (std::string& line : console.TakeInfos())
        if (line.starts_with("===-ZARN.Account CAccount")) traced.push_back(std::move(line));
    EXPECT_THAT(traced, ElementsAre("===-ZARN.Account CAccountDidLoginFinished errorCode=4no",
                                    "===-ZARN.Account CAccountDidLoginCancel",
                                    "===-ZARN.Account CAccountDidLogoutFinished from=2",
                                    "===-ZARN.Account CAccountDidBindingFinished code=0ok",
                                    "===-ZARN.Account CAccountDidInitFinished code=5",
                                    "===-ZARN.Account CAccountDidCommentFinished code=6",
                                    "===-ZARN.Account CAccountDidShareFinished code=-7"));
    Step();
    // The two purchase events are traced here once the frame takes them out. A superset is asked
    // for because the account events leave lines of their own.
    EXPECT_THAT(console.TakeInfos(),
                IsSupersetOf({"===-ZARN.SDKSyncEvent Operate-> Purchase.Operate m_eventType = 20",
                              "===-ZARN.SDKSyncEvent Operate-> Purchase.Operate m_eventType = 21"}));
}

TEST_F(CallbackTest, TheLibrarysProtocolDecidesWhatIsAFailure) {
    ListenToAll();
    // For a login the text decides, not the code: null and a text ending in a blank succeed
    // despite the 9, while an empty text fails despite the 0.
    native.loginFinished(9, nullptr);
    native.loginFinished(9, "ends in a blank ");
    native.loginFinished(0, "");
    // The string is gone at the end of this statement, before the listener runs, so the text has
    // to be copied while the callback is being raised.
    native.bindingFinished(std::string("a text that is gone by the next frame").c_str(), 7);
    // For a binding the code decides. A null text leaves the error without a description, which
    // the listener writes as 'null'.
    native.bindingFinished(nullptr, -1);
    // A purchase reads its text the other way round from a login: empty succeeds despite the 9,
    // and a single blank fails despite the 0.
    native.purchaseFinished(9, "");
    native.purchaseFinished(0, " ");
    Step();
    EXPECT_THAT(heard, ElementsAre("login", "login", "login failed 1 0 0 ''",
                                   "binding failed 1 7 7 'a text that is gone by the next frame'",
                                   "binding failed 1 -1 -1 'null'", "purchase", "purchase failed 1 0 0 ' '"));
}

TEST_F(CallbackTest, AListenerThatThrowsBecomesAWarningAndTheFrameGoesOn) {
    ListenToAll();
    listenersThrow = true;
    RaiseEachOnce();
    // Each listener's exception is caught by itself, so the events behind it still run in the same
    // frame and one Step yields nine warnings.
    Step();
    EXPECT_THAT(console.TakeWarnings(),
                ElementsAre("===-ZARN.Account Operate CAccountDidLoginFinishedError: boom",
                            "===-ZARN.Account Operate CAccountDidLoginCancel: boom",
                            "===-ZARN.Account Operate CAccountDidLogoutFinishedError: boom",
                            "===-ZARN.Account Operate CAccountDidBindingFinished: boom",
                            "===-ZARN.Account Operate CAccountDidInitFinished: boom",
                            "===-ZARN.Account Operate CAccountDidCommentFinished: boom",
                            "===-ZARN.Account Operate CAccountDidShareFinished: boom",
                            "CPurchaseDidPurchaseFinished: boom", "CPurchaseDidPurchaseCancel: boom"));
}

TEST_F(CallbackTest, TheConsoleTracesAnEventAsFarAsItGets) {
    // Raises one logout, runs one frame and returns the info lines of both. Taking them empties
    // the console, so the next use starts afresh.
    const auto traceOfLogout = [&] {
        native.logoutFinished(3);
        Step();
        return console.TakeInfos();
    };
    std::vector<std::string> trace = {"===-ZARN.Account CAccountDidLogoutFinished from=3",
                                      "===-ZARN.SDKSyncEvent Post logoutFrom = 3 eventType = 12",
                                      "===-ZARN.SDKSyncEvent Operate()",
                                      "===-ZARN.SDKSyncEvent Operate-> Account.Operate logoutFrom = 3 eventType = 12",
                                      "===-ZARN.Account Operate logoutFrom=3 eventType=12"};
    EXPECT_EQ(traceOfLogout(), trace);

    ListenToAll();
    // Among the setters just the one for logout writes an info line; taking it here also keeps it
    // out of the next trace.
    EXPECT_THAT(console.TakeInfos(), ElementsAre("===---Set m_didLogoutFinished Success"));
    // Without a listener the trace ends at Account's Operate; with one, a sixth line tells of the
    // call to it.
    trace.emplace_back("===-ZARN.Account Operate account.DidLogoutFinishedCallback logoutFrom=3 eventType=12");
    EXPECT_EQ(traceOfLogout(), trace);
}

TEST_F(CallbackTest, VoiceAndUnknownEventsReachNoListener) {
    ListenToAll();
    SDKSyncEvent::PostGameVoice(SDKSyncEvent::DidStreamSpeechToText, 0, "room", 1, nullptr, nullptr, 0, "hello");
    // No receiver takes type 17, so the frame logs "Operate()" for it and goes no further, while
    // the voice event gets as far as GameVoice.
    SDKSyncEvent::Post({}, 0, 17);
    // Drops the lines written while posting, so that the check below sees those of the frame
    // alone.
    console.TakeInfos();
    Step();
    EXPECT_THAT(heard, IsEmpty());
    EXPECT_THAT(console.TakeInfos(),
                ElementsAre(EndsWith("Operate()"), EndsWith("Operate-> GameVoice.Operate"), EndsWith("Operate()")));
}

TEST_F(CallbackTest, CallbacksOfSeveralThreadsArriveInEachThreadsOrder) {
    constexpr int kThreads = 4;
    constexpr int kEach = 100;
    std::vector<int> next(kThreads);
    account.DidShareFinishedCallback([&](int code) {
        Hear("share");
        // The code carries both thread and index: 203 is call 3 of thread 2, whose counter must
        // stand at 3. A lost, doubled or swapped call breaks the match, while the order between
        // threads is left open.
        EXPECT_EQ(code % kEach, next[code / kEach]++);
    });

    std::vector<std::jthread> threads;
    for (int thread = 0; thread < kThreads; ++thread) {
        threads.emplace_back([this, thread] {
            for (int i = 0; i < kEach; ++i) native.shareFinished(thread * kEach + i);
        });
    }
    // Frames run here while the workers may still be raising callbacks, so posting and taking out
    // events overlap.
    StepUntil([&] { return heard.size() == std::size_t{kThreads * kEach}; });
    EXPECT_THAT(next, Each(kEach));
}

TEST_F(CallbackTest, CallbacksDuringAndAfterShutdownAreDropped) {
    std::latch calling(1);
    std::jthread library([&](const std::stop_token& stop) {
        native.purchaseCancel();
        calling.count_down();
        while (!stop.stop_requested()) native.purchaseCancel();
    });
    // Waits until the first call is through, so that Quit meets a thread that keeps on calling.
    calling.wait();
    Quit();
    // Assigning an empty jthread asks the loop to stop and joins it, so no further call comes from
    // there.
    library = {};

    console.TakeInfos();
    native.purchaseCancel();
    EXPECT_THAT(console.TakeInfos(), Contains("Runloop Is Destroy"));

    Restart();
    // The listener is set anew through SDKCenter, since the member purchase was bound before the
    // shutdown. An event left over from the earlier run would be heard too and break the count of
    // one.
    SDKCenter::GetPurchase().DidPurchaseCancelCallback([this] { Hear("purchase cancel"); });
    native.purchaseCancel();
    Step();
    EXPECT_THAT(heard, SizeIs(1));
}

}  // namespace
