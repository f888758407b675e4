/*
 * Checks where rectangles end up on the screen, on a canvas that overlays it and on one seen
 * through a camera, and how a slider and an animator place the objects they drive. The tests
 * change an anchor, the screen or a state and then read the outcome, mostly through OnScreen,
 * whose frame lets the change take effect. The expected numbers start from a screen of 1080 by
 * 1920 pixels.
 */
#include <glm/geometric.hpp>

#include "platform/ui/Animator.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Slider.h"
#include "platform/ui/StageCamera.h"
#include "support/UiTest.h"

using namespace Platform;
using namespace Testing;

namespace {

class Layout : public UiTest {
protected:
    static void Resize(int width, int height) {
        Device::Current().screenWidth = width;
        Device::Current().screenHeight = height;
    }

    /// Where the rectangle lies on an overlay canvas, after a frame.
    Rect OnScreen(const Ref<RectLayout>& layout) {
        // The frame comes first, since a rectangle read before it could still show the old layout.
        // Both corners then go through the transform, so the answer includes the scale of the
        // canvas.
        Step();
        const Rect rect = layout->rect();
        const Vector3 low = layout->transform()->TransformPoint({rect.x, rect.y, 0});
        const Vector3 size = layout->transform()->TransformPoint({rect.xMax(), rect.yMax(), 0}) - low;
        return {low.x, low.y, size.x, size.y};
    }
};

TEST_F(Layout, AnchorsFollowTheScreenAndTheScaler) {
    const auto scaler = canvas->sceneObject()->AddComponent<CanvasScaler>();
    const auto bar = AddWidget<RectLayout>(canvas, {});
    bar->anchorMin = {0, 1};
    bar->anchorMax = {1, 1};
    bar->pivot = {0.5f, 1};
    bar->offset = {0, -20};
    bar->size = {-80, 100};
    // The anchors span the top edge, so the width is 1080 - 80 = 1000, and the top lies 20 below
    // 1920, at 1900.
    EXPECT_EQ(OnScreen(bar), (Rect{40, 1800, 1000, 100}));

    Resize(540, 3840);
    // Matching the width scales by 540 / 1080 = 0.5. Matching the height, below, scales by 3840 /
    // 1920 = 2, which leaves a canvas 270 units wide and a bar of (270 - 80) * 2 = 380 pixels.
    EXPECT_EQ(OnScreen(bar), (Rect{20, 3780, 500, 50}));
    scaler->match = 1;
    EXPECT_EQ(OnScreen(bar), (Rect{80, 3600, 380, 200}));
    scaler->match = 0.5f;
    // Halfway, the scales combine as a geometric mean, sqrt(0.5 * 2) = 1; an arithmetic mean would
    // give a height of 125.
    EXPECT_NEAR(OnScreen(bar).height, 100, 0.01);
}

TEST_F(Layout, AMovedObjectStaysThereAndKeepsFollowingItsAnchor) {
    const auto box = AddWidget<RectLayout>(canvas, {0, 0, 100, 100});
    box->anchorMin = box->anchorMax = {1, 0};
    Step();

    box->transform()->position({1000, 300, 0});
    EXPECT_EQ(OnScreen(box), (Rect{950, 250, 100, 100}));
    // The right edge moves by 1000 pixels and takes the box from 950 to 1950, so the position set
    // by hand counts relative to the anchor.
    Resize(2080, 1920);
    EXPECT_EQ(OnScreen(box), (Rect{1950, 250, 100, 100}));
}

TEST_F(Layout, ACameraCanvasFillsTheViewportOfItsCamera) {
    const Ref<Camera> camera = StageCamera::Get();
    camera->viewport = {0.5f, 0, 0.5f, 1};
    camera->transform()->position({3, 4, -5});
    camera->transform()->Rotate({10, 20, 30});
    canvas->mode = Canvas::Mode::ThroughCamera;
    canvas->camera = camera.get();
    const Ref<Image> image = AddWidget(canvas, {100, 200, 100, 100});

    for (const bool orthographic : {true, false}) {
        camera->orthographic = orthographic;
        Step();
        const Vector2 centre = camera->WorldToScreenPoint(image->transform()->position());
        // The viewport begins at x = 540, so the image's centre is at 540 + 150 = 690 and its left
        // edge at 640, between the two points probed below.
        EXPECT_LT(glm::distance(centre, Vector2(690, 250)), 0.1f);
        EXPECT_EQ(Canvas::ObjectAt({642, 202}), image->sceneObject());
        EXPECT_FALSE(Canvas::ObjectAt({638, 202}));
    }
}

TEST_F(Layout, ASliderSpansItsShareOfTheTrack) {
    const auto slider = AddWidget<Slider>(canvas, {100, 0, 400, 20});
    const auto fill = AddWidget<RectLayout>(slider, {});
    slider->fill = fill.get();

    // The order matters: NAN comes after 0.25 to show that it leaves the old value in place, while
    // 7 and -1 are clamped to the ends.
    for (const auto [value, width] : {std::pair{0.25f, 100.f}, {NAN, 100.f}, {7.f, 400.f}, {-1.f, 0.f}}) {
        slider->value(value);
        EXPECT_EQ(OnScreen(fill), (Rect{100, 0, width, 0}));
    }
}

TEST_F(Layout, AnimatorStatesSwitchAndPlaceObjects) {
    const auto button = AddWidget<RectLayout>(canvas, {0, 0, 100, 100});
    SceneObject* target = button->sceneObject().get();
    const auto animator = Make<Animator>();
    animator->states = {{"NoBtn", {{target, false, {}, {}}}, "BtnCnt", 0},
                        {"OneBtn", {{target, true, Vector2(300, 50), Vector2(200, 100)}}, "BtnCnt", 1}};
    canvas->sceneObject()->Attach(animator);
    EXPECT_FALSE(target->active());

    animator->SetInteger("BtnCnt", 1);
    // The state's position is that of the pivot, here the centre: 300 - 200 / 2 = 200 and 50 - 100
    // / 2 = 0.
    EXPECT_EQ(OnScreen(button), (Rect{200, 0, 200, 100}));

    animator->SetInteger("Other", 0);
    animator->Play("TenBtn");
    EXPECT_EQ(animator->state(), "OneBtn");
    EXPECT_THAT(console.TakeWarnings(), testing::ElementsAre(testing::HasSubstr("TenBtn")));

    // Play switches although BtnCnt is still 1, the value that chose OneBtn.
    animator->Play("NoBtn");
    EXPECT_FALSE(target->active());
}

}  // namespace
