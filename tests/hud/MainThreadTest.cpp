/*
 * Calls engine and HUD entry points from a worker thread and checks that each one logs an error,
 * gives back an empty result and changes nothing. The objects those calls need are made beforehand
 * on the main thread, which keeps stepping frames while the worker runs. Afterwards the test
 * compares the logged errors with the calls in order. It then steps more frames, so that work
 * which had slipped into a queue would still run, and inspects the state the calls would have
 * changed.
 */
#include <atomic>
#include <thread>

#include "core/EngineLayer.h"
#include "core/TimelineMgr.h"
#include "core/UpdateManager.h"
#include "hud/HudFixture.h"
#include "hud/render/HUDNumberRender.h"
#include "hud/render/HUDTalk.h"
#include "hud/render/HUDTitleInfo.h"
#include "platform/assets/TextAsset.h"
#include "platform/scene/Scene.h"
#include "platform/scene/World.h"
#include "resources/ResMgr.h"

namespace {

using namespace Platform;
using QelEngine::Hub;
using QelEngine::Manager::QelTimer;
using QelEngine::Manager::TimelineMgr;
using testing::ElementsAre;
using testing::IsEmpty;

constexpr std::string_view kSettings = R"({"components": [{"type": "HudAniSetting",
    "NormalPop": {"AlphaCurve": [[0, 1], [5, 1]], "ScaleCurve": [[0, 1]], "Duration": 5}}]})";

// Gameplay code that hands its work to a thread of its own, as gameplay code does by mistake.
class MainThreadTest : public Testing::HudTest {
protected:
    MainThreadTest() : HudTest(kSettings, {{"white_00", 20, 30}, {"white_k", 14, 30}, {"talk_bk", 40, 40}}) {
        Hub::Set(&ticker);
    }
    // The hub was given the address of a member, so it is cleared here, in the destructor body,
    // while ticker still exists.
    ~MainThreadTest() override { Hub::Set<TimelineMgr>(nullptr); }

    /// Runs the work on another thread while the main thread goes on stepping frames.
    void OnAnotherThread(const std::function<void()>& work) {
        // Both threads touch this flag, one writing and one polling, so it has to be atomic.
        std::atomic<bool> done = false;
        // The flag is set after the work has returned, so the stepping loop covers the whole of
        // the work. An exception leaving the work would end the process, as with any std::thread.
        std::thread worker([&] {
            work();
            done = true;
        });
        while (!done) Step();
        // Joining is required before the thread object goes out of scope, and it also makes the
        // worker's writes visible to the checks that follow.
        worker.join();
    }

    TimelineMgr ticker;
    QelEngine::Manager::ResMgr res;
};

TEST_F(MainThreadTest, EveryEntryPointRefusesACallFromAnotherThreadAndDoesNothingElse) {
    const Ref<SceneObject> unit = SceneObject::Create("Unit");
    // The conversion to Ref<Object> happens on the main thread, so the worker hands over a
    // reference that already exists.
    const Ref<Object> unitAsObject = unit;
    HUDTitleInfo::HUDTitleRender& titles = HUDTitleInfo::HUDTitleRender::Instance();
    HUDNumberRender& numbers = HUDNumberRender::Instance();
    HUDTalk::HUDTalkRender& talks = HUDTalk::HUDTalkRender::Instance();
    HUDTitleInfo& title = *titles.GetTitle(titles.RegisterTitle(unit->transform(), 0, false));
    const QelTimer::Handle handle = QelTimer::Delay(1, [] {});
    // One counter serves the delay, the interval, the timeline object and the late update; a
    // single count at the end is enough to show that one of them got through.
    int fired = 0;
    const auto ticking = QelEngine::Manager::TimelineObj::Create([&] { ++fired; });
    const std::size_t scenes = World::Current().scenes().size();

    OnAnotherThread([&] {
        EXPECT_EQ(SceneObject::Create("Stray"), nullptr);
        EXPECT_EQ(unit->AddComponent<Camera>(), nullptr);
        Destroy(unitAsObject);
        EXPECT_EQ(QelTimer::Delay(0, [&] { ++fired; }), nullptr);
        EXPECT_EQ(QelTimer::Interval(0, [&] { ++fired; }), nullptr);
        EXPECT_FALSE(QelTimer::WaitForSecond(0));
        handle->Cancel();
        ticking->Start();
        UpdateManager::AddLateUpdate(nullptr, 0, [&](float) { ++fired; });
        EXPECT_EQ(Scene::Open("Stray", SceneMode::Additive), nullptr);
        EXPECT_EQ(titles.RegisterTitle(unit->transform(), 0, false), 0);
        title.BeginTitle();
        title.PushTitle("Hero", HUDTilteType::PlayerName, 0);
        title.PushBlood(HUDBloodType::Blood_Red, 0.5f);
        title.EndTitle();
        numbers.AddHudNumber({0, 0}, HUDNumberRenderType::HUD_NORMAL_PHYSICDAMAGE, 12);
        talks.ShowTalk(unit->transform(), "hi", 0, 2, 0);
        EXPECT_EQ(res.LoadAsset<TextAsset>("note.txt"), nullptr);
        EXPECT_FALSE(res.LoadAssetAsync<TextAsset>("HUD/assets_byte"));
    });

    // ElementsAre wants exactly these messages in this order, so a call that logs twice, or an
    // error from the frames stepped meanwhile, fails the test too.
    EXPECT_THAT(
        console.TakeErrors(),
        ElementsAre(
            "SceneObject::Create called off the main thread", "SceneObject::AddComponent called off the main thread",
            "Destroy called off the main thread", "QelTimer::Delay called off the main thread",
            "QelTimer::Interval called off the main thread", "QelTimer::WaitForSecond called off the main thread",
            "QelTimer::TimerHandler::Cancel called off the main thread",
            "TimelineObj::Start called off the main thread", "UpdateManager::AddLateUpdate called off the main thread",
            "Scene::Open called off the main thread", "HUDTitleRender::RegisterTitle called off the main thread",
            "HUDTitleInfo::BeginTitle called off the main thread", "HUDTitleInfo::PushTitle called off the main thread",
            "HUDTitleInfo::PushBlood called off the main thread", "HUDTitleInfo::EndTitle called off the main thread",
            "HUDNumberRender::AddHudNumber called off the main thread",
            "HUDTalkRender::ShowTalk called off the main thread", "ResMgr::LoadAsset called off the main thread",
            "ResMgr::LoadAssetAsync called off the main thread"));
    for (int frame = 0; frame < 3; ++frame) {
        Step(1);
        QelEngine::EngineLayer::Run(ticker);
    }
    EXPECT_EQ(SceneObject::Find("Stray"), nullptr);
    EXPECT_EQ(World::Current().scenes().size(), scenes);
    EXPECT_TRUE(unit);
    EXPECT_EQ(unit->components().size(), 0u);
    EXPECT_EQ(fired, 0);
    // The one title is the one registered on the main thread; the refused registration added none,
    // and the refused pushes left its sprite list empty.
    EXPECT_EQ(titles.m_HudTitles.size(), 1u);
    EXPECT_EQ(title.m_aSprite.size, 0);
    EXPECT_EQ(numbers.m_ValidList, nullptr);
    EXPECT_THAT(talks.m_TalkList, IsEmpty());
}

}  // namespace
