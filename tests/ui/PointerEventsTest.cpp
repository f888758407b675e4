/*
 * Plays presses, moves and releases on overlapping widgets and checks which buttons are clicked
 * and which drags are reported. Each button made by AddButton appends its name to `clicks`, so one
 * list shows both who was clicked and in what order. Events go in through the fixture's helpers,
 * or directly through Pointer::Incoming() where several must fall within one frame.
 */
#include "platform/device/Pointer.h"
#include "platform/ui/Button.h"
#include "platform/ui/PointerEvents.h"
#include "support/UiTest.h"

using namespace Platform;
using namespace Testing;
using testing::ElementsAre;

namespace {

struct DragRecorder : Component, IDragHandler {
    void OnDrag(const PointerEvent& event) override { positions.push_back(event.position); }
    std::vector<Vector2> positions;
};

class Pointing : public UiTest {
protected:
    Ref<Button> AddButton(const Ref<Component>& parent, Rect rect, const std::string& name) {
        Ref<Button> button = AddWidget(parent, rect)->sceneObject()->AddComponent<Button>();
        button->onClick.Add([this, name] { clicks.push_back(name); });
        return button;
    }

    std::vector<std::string> clicks;
};

TEST_F(Pointing, AClickBeginsAndEndsOnTheButtonOrItsChildren) {
    const Ref<Button> a = AddButton(canvas, {100, 100, 100, 100}, "a");
    AddWidget(a, {50, 50, 20, 20});
    AddButton(canvas, {300, 100, 100, 100}, "b");

    // Neither half of a click is enough: this gesture ends on the other button, the next begins on
    // none, and the tap misses the left edge at 100 by one pixel.
    Press({110, 110});
    Release({310, 110});
    Press({10, 10});
    Release({110, 110});
    Tap({99, 110});
    EXPECT_THAT(clicks, ElementsAre());

    Press({110, 110});
    MoveTo({900, 900});
    // This point is on the child, which covers 150 to 170; the release counts for the button above
    // it, and leaving in between does no harm.
    Release({160, 160});
    EXPECT_THAT(clicks, ElementsAre("a"));
}

TEST_F(Pointing, TheTopmostGraphicTakesThePointer) {
    const Ref<Canvas> modal = MakeCanvas(5);
    const Ref<Image> backdrop = modal->sceneObject()->AddComponent<Image>();
    // Even a fully transparent image takes the pointer; only `hitTarget` lets it through.
    backdrop->color = {0, 0, 0, 0};
    const Ref<Canvas> page = MakeCanvas(1);
    AddButton(page, {0, 0, 100, 100}, "earlier");
    const Ref<Button> later = AddButton(page, {0, 0, 100, 100}, "later");

    Tap({50, 50});
    EXPECT_THAT(clicks, ElementsAre());

    backdrop->hitTarget = false;
    Tap({50, 50});
    // Scaled to nothing, the upper button can no longer be hit, so the tap reaches the one beneath
    // it.
    later->transform()->localScale = {0, 0, 0};
    Tap({50, 50});
    EXPECT_THAT(clicks, ElementsAre("later", "earlier"));
}

TEST_F(Pointing, GesturesWithinOneFrameKeepTheirOwnPositions) {
    AddButton(canvas, {0, 0, 100, 100}, "a");
    AddButton(canvas, {200, 0, 100, 100}, "b");
    Pointer& pointer = Pointer::Incoming();

    // Queued without a frame, so press and release are handled together. If both used the latest
    // position, "b" would be clicked.
    pointer.Press({50, 50});
    Release({250, 50});
    EXPECT_THAT(clicks, ElementsAre());

    Press({50, 50});
    pointer.Release({50, 50});
    Press({250, 50});
    pointer.Release({250, 50});
    MoveTo({900, 900});
    EXPECT_THAT(clicks, ElementsAre("a", "b"));
}

TEST_F(Pointing, DraggingAPanelPastTheThresholdCancelsTheClickOfItsButton) {
    const auto panel = AddWidget<DragRecorder>(canvas, {0, 0, 500, 500});
    AddButton(panel, {0, 0, 100, 100}, "a");

    Press({50, 50});
    // About 7 pixels from the press is still a click and reports no drag; the 20 pixels of the
    // next gesture are a drag, which goes to the panel above the button.
    Release({55, 55});
    Press({50, 50});
    MoveTo({70, 50});
    // A frame without movement adds no position, whereas the release at 71 adds one.
    Step();
    Release({71, 50});

    EXPECT_THAT(clicks, ElementsAre("a"));
    EXPECT_THAT(panel->positions, ElementsAre(Vector2(70, 50), Vector2(71, 50)));
}

TEST_F(Pointing, AButtonMayGoAwayOrThrowInTheMiddleOfAGesture) {
    const Ref<Button> a = AddButton(canvas, {0, 0, 100, 100}, "a");
    Press({50, 50});
    DestroyNow(a->sceneObject());
    Release({50, 50});

    const Ref<Button> b = AddButton(canvas, {0, 0, 100, 100}, "b");
    // The listeners run in the order they were added, and the later ones still run after the
    // button's object is destroyed. The second tap then finds nothing to click.
    b->onClick.Add([b] { DestroyNow(b->sceneObject()); });
    b->onClick.Add([] { throw std::runtime_error("listener failed"); });
    Tap({50, 50});
    Tap({50, 50});

    EXPECT_THAT(clicks, ElementsAre("b"));
    EXPECT_THAT(console.TakeErrors(),
                ElementsAre(testing::AllOf(testing::StartsWith("Button on "),
                                           testing::EndsWith(": OnPointerClick: listener failed"))));
}

}  // namespace
