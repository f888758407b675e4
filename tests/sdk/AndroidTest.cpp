/*
 * Checks the bridge to Android's Java side without a device: ScriptedAndroid plays the Java
 * objects, records the calls as text and tracks which handles are open or released. A test scripts
 * the answers first, calls through NativeCaller or AndroidObject, then takes the recorded calls
 * and releases.
 */
#include "sdk/NativeCaller.h"
#include "support/EngineTest.h"
#include "support/ScriptedAndroid.h"

namespace {

using namespace Platform;
using namespace testing;
using AndroidTest = Testing::EngineTest;

const std::string kPlayer(kAndroidPlayerClass);

// Matches a callable, which the matcher itself runs, that throws an AndroidError with the given
// text somewhere in its message.
auto FailsWith(const char* text) {
    return ThrowsMessage<AndroidError>(HasSubstr(text));
}

TEST_F(AndroidTest, CallFuncPassesNameAndArgumentsThenReleasesActivityAndClass) {
    Testing::ScriptedAndroid android;
    android.Answer("activity.showToast");

    NativeCaller::CallFunc("showToast", {"你好", 2, true, 0.5f, nullptr});

    EXPECT_THAT(android.TakeCalls(), ElementsAre("activity.showToast(\"你好\", 2, true, 0.5, null)"));
    EXPECT_THAT(android.TakeReleased(), ElementsAre("activity", kPlayer));
}

TEST_F(AndroidTest, CallFuncReleasesItsHandlesOnEveryFailure) {
    Testing::ScriptedAndroid android;
    const auto call = [] { NativeCaller::CallFunc("share"); };

    // Nothing is scripted for share yet, so the call finds no member, but by then the activity and
    // the class are already held.
    EXPECT_THAT(call, FailsWith("no such member"));
    EXPECT_THAT(android.TakeReleased(), ElementsAre("activity", kPlayer));

    android.Fail("activity.share", "denied");
    EXPECT_THAT(call, FailsWith("denied"));
    EXPECT_THAT(android.TakeReleased(), ElementsAre("activity", kPlayer));

    android.Answer(kPlayer + ".currentActivity", nullptr);
    EXPECT_THAT(call, FailsWith("no current activity"));
    // A null activity leaves no activity to release, so the check is on what is still open.
    EXPECT_THAT(android.openHandles(), IsEmpty());
}

TEST_F(AndroidTest, OffAndroidTheCallFails) {
    // No ScriptedAndroid exists in this test, so there is no bridge to call through.
    EXPECT_THAT([] { NativeCaller::CallFunc("share"); }, FailsWith("no Android bridge"));
}

TEST_F(AndroidTest, ResultsAreTypedAndAHandleLastsAsLongAsItsCopies) {
    Testing::ScriptedAndroid android;
    android.AnswerObject("activity.register", "intent");
    android.Answer("intent.extra", nullptr);
    // An answer scripted with arguments goes before the bare name: extra(1) gives 4200, while
    // extra(2) and extra() fall back to the null, which is neither an int nor an object to call
    // on.
    android.Answer("intent.extra(1)", 4200);

    auto intent =
        CurrentActivity().Call<AndroidObject>("register", nullptr, AndroidObject::FindClass("a.Filter").New("power"));
    EXPECT_THAT(android.TakeCalls(), ElementsAre("new a.Filter(\"power\")", "activity.register(null, new a.Filter)"));
    EXPECT_EQ(intent.Call<int>("extra", 1), 4200);
    EXPECT_THAT([&] { intent.Call<int>("extra", 2); }, FailsWith("another type"));
    EXPECT_THAT([&] { intent.Call<AndroidObject>("extra").Call("size"); }, FailsWith("null object"));

    AndroidObject copy = intent;
    intent = {};
    // The handle outlives both the first variable and the engine's Quit, as the copy still holds
    // it; emptying the last copy closes it.
    Quit();
    EXPECT_THAT(android.openHandles(), ElementsAre("intent"));
    copy = {};
    EXPECT_THAT(android.openHandles(), IsEmpty());
}

}  // namespace
