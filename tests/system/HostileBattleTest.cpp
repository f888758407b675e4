#include <thread>

#include "support/VirtualDisplay.h"
#include "system/SystemTest.h"

namespace {

using namespace Testing;
using namespace std::chrono_literals;
using Then = TestServer::Reply::Then;

constexpr const char* kBegins = "battle begins: ";
constexpr const char* kTitle = "QelEngine";

enum class Quit { Sigterm, Close };

/// The sample's battle, quit in each phase that a player sees: by SIGTERM, and where an X server can start, by the
/// close of its window. The runs are leak-checked, so a leak would show on standard error, and a hang in the time
/// Stop allows; and the next start on the same data folder must reach the battle again.
class HostileBattleTest : public SystemTest, public testing::WithParamInterface<Quit> {
protected:
    HostileBattleTest() : m_display(VirtualDisplay::Start()) { PlayTheSample(); }

    void SetUp() override {
        if (GetParam() == Quit::Close && !m_display) GTEST_SKIP() << "no X server can start here";
    }

    /// Without a display for SIGTERM, in a window for the window's close.
    ChildProcess LaunchToQuit(const std::string& data = "data") const {
        return Launch(data, GetParam() == Quit::Close ? Display::Window : Display::None);
    }

    void End(ChildProcess& launcher) const {
        if (GetParam() == Quit::Sigterm) {
            Stop(launcher);
        } else {
            m_display->Close(kTitle);
            ExpectCleanEnd(launcher);
        }
    }

    void ExpectTheBattleAgain(const std::string& data) const {
        ChildProcess next = Launch(data);
        EXPECT_TRUE(next.WaitForOutput(kBegins, 90s)) << next.output() << next.errors();
        Stop(next);
    }

    /// The published file that holds one of the field's assets, as the server is asked for it.
    std::string PathOf(const std::string& asset) const {
        return "/CDN/PC/" + BundleOf("Assets/ResOnline/" + asset, "1");
    }

    std::unique_ptr<VirtualDisplay> m_display;
};

// The field's assets come one after another at their first load, each from a bundle of its own: while one is held at
// the server, those before it are on the field and those after it are not.
TEST_P(HostileBattleTest, AQuitWhileTheFieldLoadsEndsTheRunCleanly) {
    TestServer server;
    ServeFrom(server);
    Publish("1");
    const char* assets[] = {"HUD/SpriteGif.bytes", "Battle/Ground.png", "Battle/Knight.png", "Battle/Slime.png",
                            "Battle/Ogre.png"};
    for (const std::string asset : assets) {
        SCOPED_TRACE("quit while it waits for " + asset);
        const std::string path = PathOf(asset), data = "held-" + asset.substr(asset.find('/') + 1);
        const std::size_t before = server.requests(path).size();
        server.Answer(path, {.then = Then::Stall});
        ChildProcess launcher = LaunchToQuit(data);
        EXPECT_TRUE(WaitForRequest(server, path, before)) << launcher.output() << launcher.errors();
        // A few frames on, so that what the loads before it started is on the field.
        std::this_thread::sleep_for(100ms);
        EXPECT_EQ(launcher.output().find(kBegins), std::string::npos);
        End(launcher);
        server.On(path, nullptr);
        ExpectTheBattleAgain(data);
    }
}

// The fight keeps one rhythm from its first line on: a blow every 0.45 s, the first crit at the fifth, the first heal
// at the seventh and the first miss at the eleventh, each number on screen for about a second; the ogre rallies with a
// bubble of four seconds. Each run starts on the data folder that the one before it quit, so each also shows that the
// start after a quit reaches the battle again. In a soak, the runs quit at random moments too.
TEST_P(HostileBattleTest, AQuitInEveryPhaseOfTheFightEndsTheRunCleanly) {
    Serve();
    Publish("1");
    struct Phase {
        const char* name;
        const char* after;
        std::chrono::milliseconds wait;
    };
    const Phase phases[] = {
        {"plates, bars and the opening bubble, before the first blow", kBegins, 100ms},
        {"the first hits and their numbers", kBegins, 1100ms},
        {"the first crit", kBegins, 2600ms},
        {"the first heal", kBegins, 3500ms},
        {"the first miss", kBegins, 5300ms},
        {"the ogre rallies", "rallies", 100ms},
        {"the rally's bubble has gone", "rallies", 4500ms},
    };
    for (const Phase& phase : phases) {
        SCOPED_TRACE(phase.name);
        ChildProcess launcher = LaunchToQuit();
        ASSERT_TRUE(launcher.WaitForOutput(phase.after, 90s)) << launcher.output() << launcher.errors();
        std::this_thread::sleep_for(phase.wait);
        End(launcher);
    }
    ExpectTheBattleAgain("data");

    // From the first download on, through the field's loads and into the fight.
    for (int round = 0; round < Rounds(0); ++round) {
        const std::string data = "quit-at-random-" + std::to_string(round);
        ChildProcess launcher = LaunchToQuit(data);
        ASSERT_TRUE(launcher.WaitForOutput(" runs from ")) << launcher.errors();
        std::this_thread::sleep_for(AnyMomentWithin(15s));
        SCOPED_TRACE("round " + std::to_string(round) + ":\n" + launcher.output());
        End(launcher);
        ExpectTheBattleAgain(data);
    }
}

// A tap strikes the unit under it for more than the knight's health and shakes the camera; the knight gets up three
// seconds after he falls.
TEST_P(HostileBattleTest, AQuitAfterEachKindOfTapEndsTheRunCleanly) {
    if (!m_display) GTEST_SKIP() << "no X server can start here";
    Serve();
    Publish("1");
    // Where the sample stands its units on a screen of 540 by 960 pixels, counted from the top left.
    struct Pixel {
        int x, y;
    };
    constexpr Pixel kOgre{366, 313}, kKnight{167, 557};
    struct Phase {
        const char* name;
        Pixel tap;
        const char* until;
    };
    const Phase phases[] = {
        {"a tap strikes the ogre, and the camera shakes", kOgre, "battle: a tap strikes Gravel Ogre"},
        {"a tap fells the knight", kKnight, "battle: Sir Aldric falls"},
        {"the knight is back, with a bubble", kKnight, "battle: Sir Aldric is back"},
    };
    for (const Phase& phase : phases) {
        SCOPED_TRACE(phase.name);
        ChildProcess launcher = Launch("data", Display::Window);
        ASSERT_TRUE(launcher.WaitForOutput(kBegins, 90s)) << launcher.output() << launcher.errors();
        m_display->Click(kTitle, phase.tap.x, phase.tap.y);
        EXPECT_TRUE(launcher.WaitForOutput(phase.until, 30s)) << launcher.output() << launcher.errors();
        End(launcher);
    }
    ExpectTheBattleAgain("data");
}

INSTANTIATE_TEST_SUITE_P(ByEachWay, HostileBattleTest, testing::Values(Quit::Sigterm, Quit::Close),
                         [](const testing::TestParamInfo<Quit>& info) {
                             return info.param == Quit::Sigterm ? "Sigterm" : "TheWindowsClose";
                         });

}  // namespace
