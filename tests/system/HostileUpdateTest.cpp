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
        {
            ChildProcess killed = Launch();
            const auto moment = AnyMoment();
            std::this_thread::sleep_for(moment);
            killed.Signal(SIGKILL);
            killed.Wait();
            SCOPED_TRACE("killed after " + std::to_string(moment.count()) + " ms:\n" + killed.output());
        }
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
    for (int round = 1; round <= Rounds(2); ++round) {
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
    EXPECT_EQ(ContentSeen(alone), ContentOf(std::to_string(Rounds(2))));
    Stop(alone);
}

// Each request of an update is held in its turn, and the launcher is asked to quit while it waits for the answer; then
// once the gameplay code runs, and in a soak at random moments too. The runs are leak-checked, so a leak would show on
// standard error, and a hang in the time Stop allows.
TEST_F(SystemTest, SigtermInEveryPhaseOfAnUpdateEndsTheRunCleanly) {
    TestServer server;
    ServeFrom(server);
    Publish("1");
    const std::string phases[] = {
        "/",
        "/accsvr/beforeEnterGameDot/addDot",
        "/accsvr/urlConfig/getConfig",
        "/CDN/PC/Brume.version",
        "/CDN/PC/Brume_1.manifest",
        "/CDN/PC/" + BundleOf("Assets/ResOnline/Config/Ballast.bytes", "1"),
        "/CDN/PC/" + BundleOf("Assets/ResOnline/Story/Probe.bytes", "1"),
    };
    for (const std::string& phase : phases) {
        SCOPED_TRACE("quit while it waits for " + phase);
        const std::size_t before = server.requests(phase).size();
        server.Answer(phase, {.then = TestServer::Reply::Then::Stall});
        ChildProcess launcher = Launch("quit-" + std::to_string(&phase - phases));
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (server.requests(phase).size() == before && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_GT(server.requests(phase).size(), before) << launcher.output() << launcher.errors();
        Stop(launcher);
        // The held request, and the account server's answers, are as they were.
        server.On(phase, nullptr);
        ServeFrom(server);
    }

    ChildProcess running = Launch("quit-in-the-game");
    ASSERT_EQ(ContentSeen(running), ContentOf("1"));
    Stop(running);

    if (Rounds(0) == 0) return;
    MeasureOneStart("1");
    for (int round = 0; round < Rounds(0); ++round) {
        ChildProcess launcher = Launch("quit-at-random");
        std::this_thread::sleep_for(AnyMoment());
        SCOPED_TRACE("round " + std::to_string(round) + ":\n" + launcher.output());
        Stop(launcher);
    }
}

}  // namespace
