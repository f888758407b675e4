/*
 * Puts gestures into the pointer's incoming state and steps a frame, so that the engine handles
 * them in that frame.
 */
#include "support/UiTest.h"

#include "platform/device/Pointer.h"

using namespace Platform;

namespace Testing {

Ref<Canvas> MakeCanvas(int sortingOrder) {
    Ref<Canvas> canvas = SceneObject::Create("Canvas")->AddComponent<Canvas>();
    canvas->sortingOrder = sortingOrder;
    return canvas;
}

void UiTest::Press(Vector2 at) {
    Pointer::Incoming().Press(at);
    Step();
}

void UiTest::MoveTo(Vector2 at) {
    Pointer::Incoming().position = at;
    Step();
}

void UiTest::Release(Vector2 at) {
    Pointer::Incoming().Release(at);
    Step();
}

void UiTest::Tap(Vector2 at) {
    // Goes to the pointer directly, without a step, so that press and release fall into the same
    // frame.
    Pointer::Incoming().Press(at);
    Release(at);
}

}  // namespace Testing
