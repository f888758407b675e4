#include <cstdlib>
#include <map>

#include <gmock/gmock.h>

#include "camera/BattleMainCamera.h"
#include "hud/render/HUDMesh.h"
#include "hud/render/HUDNumberRender.h"
#include "hud/render/HUDTalk.h"
#include "hud/render/HUDTitleInfo.h"
#include "launcher/AuthoredTypes.h"
#include "platform/assets/AppDescription.h"
#include "platform/device/Pointer.h"
#include "platform/scene/SceneObject.h"
#include "qel-content/Publisher.h"
#include "support/EngineTest.h"
#include "support/HeapMeter.h"
#include "system/SystemTest.h"

namespace {

using namespace Platform;
using namespace Testing;
namespace fs = std::filesystem;

constexpr int kFramesPerSecond = 60;
/// What the heap may gain after the warm-up without a fault, such as a few more glyphs of the font. A leak of the
/// smallest object at every blow passes it within three minutes.
constexpr std::size_t kSlack = 1024;

/// Minutes of play after the warm-up of two: a few by default, and what QEL_SOAK_MINUTES says less two in a soak.
int MinutesAfterTheWarmUp() {
    const char* minutes = std::getenv("QEL_SOAK_MINUTES");
    return minutes ? std::max(1, std::atoi(minutes) - 2) : 3;
}

int Length(const HUDNumberEntry* entry) {
    int length = 0;
    for (; entry; entry = entry->m_pNext) ++length;
    return length;
}

/// What the battle holds at one moment.
struct Holdings {
    std::size_t heap = 0;
    /// Every quad that the HUD's pool has made, and the numbers' entries, live and pooled.
    int quads = 0;
    int numberEntries = 0;
    std::size_t bubbles = 0;
    std::size_t plates = 0;

    static Holdings Now() {
        const HUDNumberRender& numbers = HUDNumberRender::Instance();
        return {.heap = HeapInUse(),
                .quads = HUDVertex::s_nVertexID(),
                .numberEntries = Length(numbers.m_ValidList) + Length(numbers.m_aInvalid),
                .bubbles = HUDTalk::HUDTalkRender::Instance().m_TalkList.size(),
                .plates = HUDTitleInfo::HUDTitleRender::Instance().m_HudTitles.size()};
    }
};

/// The sample app with its own gameplay code, published and served on loopback, started as the launcher starts it,
/// on a manual clock: frames follow each other as fast as the machine allows.
class SteppedBattleTest : public EngineTest {
protected:
    SteppedBattleTest() {
        const fs::path sample = SAMPLE_FOLDER;
        fs::copy(sample / "app", folder / "app", fs::copy_options::recursive);
        Content::Publish({.source = sample / "content",
                          .version = "1",
                          .signingKey = sample / "keys/signing.pem",
                          .folder = folder / "cdn/CDN/PC"});
        ServeTheSample(server, folder);
    }

    ~SteppedBattleTest() override { Quit(); }

    void StartTheBattle() {
        QelEngine::AddAuthoredTypes();
        const auto app = AppDescription::Load(folder / "app");
        ASSERT_TRUE(app) << app.error();
        const auto started = app->Start();
        ASSERT_TRUE(started) << started.error();
        StepUntil([&] { return Heard("battle begins: ") > 0; });
    }

    /// How many of the lines written so far hold the text. The captured lines are let go as they are counted, so that
    /// they do not pile up in the test's own heap.
    int Heard(const std::string& text) {
        for (std::string& line : console.TakeInfos()) ++m_lines[std::move(line)];
        int count = 0;
        for (const auto& [line, times] : m_lines)
            if (line.find(text) != std::string::npos) count += times;
        return count;
    }

    /// A press and release on the unit, where the battle camera shows it; nothing when it is down.
    void Tap(const std::string& unit) {
        const Ref<SceneObject> body = SceneObject::Find(unit);
        const Ref<Camera> camera = BattleMainCamera::BattleCamera();
        if (!body || !camera) return;
        const Vector3 at = camera->WorldToScreenPoint(body->transform()->position());
        Pointer::Incoming().Press({at.x, at.y});
        Step();
        Pointer::Incoming().Release({at.x, at.y});
        Step();
    }

    /// Plays that many seconds, with a tap on one unit after another every few seconds.
    void Play(int seconds) {
        static const char* const kUnits[] = {"Gravel Ogre", "Moss Slime", "Gravel Ogre", "Sir Aldric"};
        for (int second = 0; second < seconds; ++second) {
            if (++m_second % 5 == 0) Tap(kUnits[m_second / 5 % std::size(kUnits)]);
            StepFrames(kFramesPerSecond);
            Heard({});
        }
    }

    /// Taps the unit until it falls, then plays on until it is back.
    void Fell(const std::string& unit) {
        const int back = Heard(unit + " is back");
        for (int tap = 0; tap < 100 && SceneObject::Find(unit); ++tap) Tap(unit);
        for (int second = 0; second < 10 && Heard(unit + " is back") == back; ++second) StepFrames(kFramesPerSecond);
        EXPECT_GT(Heard(unit + " is back"), back) << unit;
    }

    TestServer server;

private:
    /// The distinct lines, which are few, and how often each came.
    std::map<std::string, int> m_lines;
    int m_second = 0;
};

// Every five seconds a tap strikes a unit and shakes the camera, the fight's own blows land twice a second, the ogre
// rallies with a bubble, and the knight and the slime fall to the taps and get up again with a bubble of their own.
// The warm-up fells each unit with a flurry of taps, which puts up more numbers at once than the fight ever does, so
// that the buffers of the HUD, which only grow, have reached their size. From then on nothing that the battle holds
// grows: neither the heap nor the HUD's pool of quads, its numbers, bubbles and plates.
TEST_F(SteppedBattleTest, LongPlayKeepsMemoryFlat) {
    StartTheBattle();
    Play(60);
    for (const char* unit : {"Gravel Ogre", "Moss Slime", "Sir Aldric"}) Fell(unit);
    Holdings warm;
    for (int tenth = 0; tenth < 6; ++tenth) {
        Play(10);
        const Holdings now = Holdings::Now();
        warm = {.heap = std::max(warm.heap, now.heap), .quads = now.quads, .numberEntries = now.numberEntries};
    }
    for (int minute = 1; minute <= MinutesAfterTheWarmUp(); ++minute) {
        for (int tenth = 0; tenth < 6; ++tenth) {
            Play(10);
            const Holdings now = Holdings::Now();
            EXPECT_LE(now.heap, warm.heap + kSlack) << "after minute " << minute;
            EXPECT_EQ(now.quads, warm.quads) << "after minute " << minute;
            EXPECT_EQ(now.numberEntries, warm.numberEntries) << "after minute " << minute;
            EXPECT_LE(now.bubbles, 3) << "after minute " << minute;
            EXPECT_EQ(now.plates, 3) << "after minute " << minute;
        }
    }
    EXPECT_GT(Heard(" falls"), 3);
    EXPECT_GT(Heard(" is back"), 3);
    EXPECT_GT(Heard(" rallies"), 0);
    EXPECT_GT(Heard("a tap strikes "), 0);
}

}  // namespace
