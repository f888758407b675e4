/*
 * Scripts the pointer and checks which events and positions InputMgr makes of it. A component runs
 * the manager once a frame, and the helpers Press, MoveTo and Release each change the incoming
 * pointer and step one frame. The four listeners write words into a list that TakeEvents empties,
 * so every check sees only what happened since the last one. World positions and hit tests also
 * need a battle camera, which single tests add.
 */
#include "camera/BattleMainCamera.h"
#include "core/EngineLayer.h"
#include "input/InputMgr.h"
#include "platform/device/Pointer.h"
#include "platform/scene/Physics2D.h"
#include "platform/scene/SceneObject.h"
#include "support/EngineTest.h"

namespace {

using namespace Platform;
using QelEngine::Manager::InputMgr;
using testing::ElementsAre;
using testing::IsEmpty;

/// Runs the manager from the frame, as the hub does.
struct Runner : Component {
    void OnFrame() override { QelEngine::EngineLayer::Run(*input); }
    InputMgr* input = nullptr;
};

class InputMgrTest : public Testing::EngineTest {
protected:
    InputMgrTest() {
        SceneObject::Create("Hub")->AddComponent<Runner>()->input = &input;
        // The click listener asks lastIsMoveInput during the call, so the word records what a
        // listener can know at that moment.
        input.AddListener([this] { Record("down"); }, [this] { Record("move"); }, [this] { Record("up"); },
                          [this] { Record(input.lastIsMoveInput() ? "click after a drag" : "click"); });
    }
    // Quits here because the members are destroyed before the base class's destructor runs, and
    // the runner still points to input.
    ~InputMgrTest() override { Quit(); }

    void Record(std::string what) { events.push_back(std::move(what)); }
    std::vector<std::string> TakeEvents() { return std::exchange(events, {}); }

    void Press(Vector2 at) {
        Pointer::Incoming().Press(at);
        Step();
    }
    void MoveTo(Vector2 at) {
        Pointer::Incoming().position = at;
        Step();
    }
    void Release(Vector2 at) {
        Pointer::Incoming().Release(at);
        Step();
    }

    /// A battle camera at the world's origin, 10 units high, on a 200 x 100 pixel screen: a pixel is 0.1 units.
    void MakeBattleCamera() {
        Device::Current().screenWidth = 200;
        Device::Current().screenHeight = 100;
        const auto object = SceneObject::Create("BattleCamera");
        // Stays inactive until camera, size and position are set, so that the components do not
        // start half configured.
        object->active(false);
        object->AddComponent<Camera>()->orthographicSize = 5;
        object->AddComponent<BattleMainCamera>()->AutoAdjustCameraSize = false;
        object->transform()->position({0, 0, -10});
        object->active(true);
    }

    InputMgr input;
    std::vector<std::string> events;
};

TEST_F(InputMgrTest, ATapFiresDownUpAndClick) {
    Press({100, 100});
    Release({100, 100});
    EXPECT_THAT(TakeEvents(), ElementsAre("down", "up", "click"));
    EXPECT_FALSE(input.movingInput());

    // Both arrive between two frames; one step must still deliver all three events in order.
    Pointer::Incoming().Press({10, 10});
    Pointer::Incoming().Release({10, 10});
    Step();
    EXPECT_THAT(TakeEvents(), ElementsAre("down", "up", "click"));
}

TEST_F(InputMgrTest, APressBecomesAMoveAtFiftyPixelsAndStaysOneUntilReleased) {
    Press({100, 100});
    MoveTo({100, 149});
    EXPECT_THAT(TakeEvents(), ElementsAre("down"));
    EXPECT_FLOAT_EQ(input.lastMoveDistance(), 49);

    // The offset from the press is (30, 40), a straight distance of exactly 50, so the threshold
    // itself counts as a move.
    MoveTo({130, 140});
    EXPECT_THAT(TakeEvents(), ElementsAre("move"));
    EXPECT_TRUE(input.movingInput());
    MoveTo({101, 100});
    EXPECT_THAT(TakeEvents(), ElementsAre("move"));

    Release({101, 100});
    EXPECT_THAT(TakeEvents(), ElementsAre("up", "click after a drag"));
    // Measured from the press to the release, not along the path, yet the click still counts as
    // one after a drag.
    EXPECT_FLOAT_EQ(input.lastMoveDistance(), 1);
    EXPECT_TRUE(input.lastIsMoveInput());
    EXPECT_FALSE(input.movingInput());
}

TEST_F(InputMgrTest, TurningClicksOffReleasesAtOnceAndThenIgnoresThePointer) {
    Press({100, 100});
    TakeEvents();
    input.canClick(false);
    // No frame is stepped in between: turning clicks off calls the listeners directly. The second
    // call below changes nothing and is silent.
    EXPECT_THAT(TakeEvents(), ElementsAre("up", "click"));
    input.canClick(false);
    Release({100, 100});
    Press({100, 100});
    EXPECT_THAT(TakeEvents(), IsEmpty());

    // The release does not ask whether a press is in progress.
    input.canClick(true);
    Release({100, 100});
    TakeEvents();
    input.canClick(false);
    EXPECT_THAT(TakeEvents(), ElementsAre("up", "click"));
}

TEST_F(InputMgrTest, DisposeTakesEveryListenerAway) {
    QelEngine::EngineLayer::Dispose(input);
    Press({100, 100});
    Release({100, 100});
    EXPECT_THAT(TakeEvents(), IsEmpty());
}

TEST_F(InputMgrTest, RemovedListenersHearNothingMore) {
    int downs = 0;
    const InputMgr::Callback down = [&downs] { ++downs; }, none = [] {};
    input.AddListener(down, none, none, none);
    Press({1, 1});
    // Removal takes the same callbacks that were added; the second press then leaves the count at
    // 1.
    input.RemoveListener(down, none, none, none);
    Release({1, 1});
    Press({1, 1});
    EXPECT_EQ(downs, 1);
}

TEST_F(InputMgrTest, PositionsAreInTheBattleWorldAndZeroWithoutItsCamera) {
    Press({150, 75});
    Release({50, 25});
    EXPECT_EQ(input.MouseDownPosition(), Vector2());
    EXPECT_EQ(input.MousePosition(), Vector2());

    MakeBattleCamera();
    Press({150, 75});
    Release({50, 25});
    // This field keeps screen pixels, while the methods below convert to world units.
    EXPECT_EQ(input.m_lastMouseDownPos, Vector2(150, 75));
    const auto near = [](Vector2 expected) {
        return testing::AllOf(testing::Field(&Vector2::x, testing::FloatNear(expected.x, 1e-4f)),
                              testing::Field(&Vector2::y, testing::FloatNear(expected.y, 1e-4f)));
    };
    // The screen's centre (100, 50) is the world's origin, so (150, 75) becomes (50 * 0.1, 25 *
    // 0.1) = (5, 2.5).
    EXPECT_THAT(input.MouseDownPosition(), near({5, 2.5f}));
    EXPECT_THAT(input.MouseUpPosition(), near({-5, -2.5f}));
    EXPECT_THAT(input.MousePosition(), near({-5, -2.5f}));
}

TEST_F(InputMgrTest, HitTestsFindTheCollidersAtThePointOnTheirLayer) {
    Layers::Add("Enemy");
    const auto box = SceneObject::Create("Crate");
    box->AddComponent<BoxCollider2D>()->size = {2, 2};
    const auto enemy = SceneObject::Create("Bat");
    enemy->layer = "Enemy";
    enemy->AddComponent<CircleCollider2D>()->radius = 1.5f;
    enemy->transform()->position({1, 0, 0});
    SceneObject::Create("Nothing");

    // An empty layer name searches all layers. The point lies in the box, which spans -1 to 1, and
    // about 0.7 from the circle's centre at (1, 0).
    EXPECT_THAT(input.GetHitObjects("", {0.5f, 0.5f}), ElementsAre(box, enemy));
    EXPECT_THAT(input.GetHitObjects("Enemy", {0.5f, 0.5f}), ElementsAre(enemy));
    // Inside the box but about 2.1 from the circle's centre, beyond its radius of 1.5.
    EXPECT_THAT(input.GetHitObjects("Enemy", {-0.9f, 0.9f}), IsEmpty());
    // An unknown layer finds nothing; it does not fall back to all layers.
    EXPECT_THAT(input.GetHitObjects("Ghosts", {0.5f, 0.5f}), IsEmpty());
    EXPECT_THAT(input.GetHitObjects("", {2.4f, 0}), ElementsAre(enemy));

    // Without a battle camera the pointer has no world position, so it hits nothing.
    Press({0, 0});
    EXPECT_THAT(input.GetHitObjects(""), IsEmpty());
    MakeBattleCamera();
    // The centre of the screen, so the world's origin, which both colliders cover.
    MoveTo({100, 50});
    EXPECT_THAT(input.GetHitObjects(""), ElementsAre(box, enemy));
}

}  // namespace
