#include <csignal>
#include <thread>

#include <gmock/gmock.h>

#include "system/SystemTest.h"

namespace {

using namespace Testing;
using testing::AnyOf;
using testing::Eq;

TEST_F(SystemTest, AStartAfterAKillAtAnyMomentOfAnUpdateReachesTheNewestContent) {
    Serve();
    Publish("1");
    MeasureOneStart("1");
    for (int round = 2; round < 2 + Rounds(4); ++round) {
        const std::string version = std::to_string(round);
        Publish(version);
        SCOPED_TRACE(KillAfter(AnyMoment()));
        ChildProcess next = Launch();
        EXPECT_EQ(ContentSeen(next), ContentOf(version)) << "round " << round;
        Stop(next);
    }
    ExpectCacheWhole();
}

TEST_F(SystemTest, AVersionPublishedDuringAnUpdateNeverMixesWithTheOneUnderWay) {
    Serve();
    Publish("1");
    MeasureOneStart("1");
    for (int round = 2; round < 2 + Rounds(3); ++round) {
        const std::string before = std::to_string(round - 1), after = std::to_string(round);
        ChildProcess during = Launch();
        std::this_thread::sleep_for(AnyMoment());
        Publish(after);
        EXPECT_THAT(ContentSeen(during), AnyOf(Eq(ContentOf(before)), Eq(ContentOf(after)))) << "round " << round;
        Stop(during);

        ChildProcess next = Launch();
        EXPECT_EQ(ContentSeen(next), ContentOf(after)) << "round " << round;
        Stop(next);
    }
    ExpectCacheWhole();
}

TEST_F(SystemTest, TwoLaunchersOnOneDataFolderBothReachTheContentAndLeaveTheCacheWhole) {
    Serve();
    for (int round = 1; round <= Rounds(3); ++round) {
        const std::string version = std::to_string(round);
        Publish(version);
        ChildProcess first = Launch(), second = Launch();
        EXPECT_EQ(ContentSeen(first), ContentOf(version)) << "round " << round;
        EXPECT_EQ(ContentSeen(second), ContentOf(version)) << "round " << round;
        Stop(first);
        Stop(second);
        ExpectCacheWhole();
    }
    ChildProcess alone = Launch();
    EXPECT_EQ(ContentSeen(alone), ContentOf(std::to_string(Rounds(3))));
    Stop(alone);
}

// A process that is killed while it saves its preferences leaves their temporary copy, which nobody holds any more.
TEST_F(SystemTest, AStartRemovesTheCopyOfThePreferencesThatAKilledSaveLeft) {
    Serve();
    Publish("1");
    const std::filesystem::path leftover = folder.Write("data/preferences.json.4000001-3.part", R"({"a": 1})");
    ChildProcess launcher = Launch();
    EXPECT_EQ(ContentSeen(launcher), ContentOf("1"));
    EXPECT_FALSE(std::filesystem::exists(leftover));
    Stop(launcher);
    ExpectCacheWhole();
}

// Each request of an update is held in its turn, and the launcher is asked to quit while it waits for the answer; then
// once the gameplay code runs, and in a soak at random moments too. The runs are leak-checked, so a leak would show on
// standard error, and a hang in the time Stop allows.
TEST_F(SystemTest, SigtermInEveryPhaseOfAnUpdateEndsTheRunCleanly) {
    TestServer server;
    ServeFrom(server);
    Publish("1");
    using Then = TestServer::Reply::Then;
    const std::string ballast = "/CDN/PC/" + BundleOf("Assets/ResOnline/Config/Ballast.bytes", "1");
    const struct {
        std::string path;
        TestServer::Reply reply;
        std::string errors;
    } phases[] = {
        {"/", {.then = Then::Stall}, ""},
        {"/accsvr/beforeEnterGameDot/addDot", {.then = Then::Stall}, ""},
        {"/accsvr/urlConfig/getConfig", {.then = Then::Stall}, ""},
        {"/CDN/PC/Brume.version", {.then = Then::Stall}, ""},
        {"/CDN/PC/Brume_1.manifest", {.then = Then::Stall}, ""},
        {ballast, {.body = "half of a bundle", .then = Then::Stall}, ""},
        {"/CDN/PC/" + BundleOf("Assets/ResOnline/Story/Probe1.bytes", "1"), {.then = Then::Stall}, ""},
        // The update's prompt waits for a press that does not come, and the console says why it stands there.
        {"/CDN/PC/Brume.version", {.status = 404}, "error: Brume.version: HTTP status 404\n"},
    };
    for (std::size_t phase = 0; phase < std::size(phases); ++phase) {
        const auto& [path, reply, errors] = phases[phase];
        SCOPED_TRACE("quit while it waits for " + path);
        const std::size_t before = server.requests(path).size();
        server.Answer(path, reply);
        ChildProcess launcher = Launch("quit-" + std::to_string(phase));
        EXPECT_TRUE(WaitForRequest(server, path, before)) << launcher.output() << launcher.errors();
        // A few frames on, so that what the answer starts is under way.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        launcher.Signal(SIGTERM);
        EXPECT_EQ(launcher.Wait(std::chrono::seconds(30)), 0) << launcher.errors();
        EXPECT_EQ(launcher.errors(), errors);
        // The held request, and the account server's answers, are as they were.
        server.On(path, nullptr);
        ServeFrom(server);
    }

    ChildProcess running = Launch("quit-in-the-game");
    ASSERT_EQ(ContentSeen(running), ContentOf("1"));
    Stop(running);

    if (Rounds(0) == 0) return;
    MeasureOneStart("1");
    for (int round = 0; round < Rounds(0); ++round) {
        ChildProcess launcher = Launch("quit-at-random-" + std::to_string(round));
        // Before that line, a signal may come before the launcher has said what it does with one.
        ASSERT_TRUE(launcher.WaitForOutput(" runs from ")) << launcher.errors();
        std::this_thread::sleep_for(AnyMoment());
        SCOPED_TRACE("round " + std::to_string(round) + ":\n" + launcher.output());
        Stop(launcher);
    }
}

}  // namespace
