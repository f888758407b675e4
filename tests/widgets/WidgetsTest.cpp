/*
 * Checks the widgets that the app adds to the platform: a slider that eases, a choice between text
 * and image, buttons that can be dragged and a spinner. Most tests build a widget on the fixture's
 * canvas, change it or play a gesture, and step frames before they look. One builds them from a
 * JSON template instead, which needs the widget types registered first. `clicks` counts the clicks
 * of the draggable buttons, so that a test can tell a drag from a click.
 */
#include <glm/geometric.hpp>

#include "platform/assets/Resources.h"
#include "platform/assets/TypeTable.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/StageCamera.h"
#include "support/UiTest.h"
#include "widgets/EditorTest.h"
#include "widgets/SmoothSlider.h"
#include "widgets/TextOrImage.h"
#include "widgets/UIDragableBtn.h"
#include "widgets/WidgetTypes.h"

using namespace Platform;
using namespace Testing;

namespace {

class Widgets : public UiTest {
protected:
    // The square spans 100 to 200 in canvas units, which are screen pixels only as long as no
    // scaler is on the canvas.
    template <class T>
    Ref<T> AddDraggable() {
        Ref<T> button = AddWidget(canvas, {100, 100, 100, 100})->sceneObject()->template AddComponent<T>();
        button->OnClick.Add([this] { ++clicks; });
        return button;
    }

    template <class T>
    void ExpectFollowsThePointerAndClicksOnlyWithoutADrag() {
        // On the 1080 by 1920 screen this doubles the canvas, so the button covers 200 to 400
        // pixels and (300, 300) is its centre. A widget that mixed up canvas units and pixels
        // would land in the wrong place.
        canvas->sceneObject()->AddComponent<CanvasScaler>()->referenceSize = {540, 960};
        const Ref<T> button = AddDraggable<T>();

        Press({300, 300});
        MoveTo({700, 900});
        Release({700, 900});
        EXPECT_EQ(button->transform()->position(), Vector3(700, 900, 0));
        EXPECT_EQ(clicks, 0);

        // The old place is empty now, and the second tap hits the button where it was dropped, so
        // only one click counts.
        Tap({300, 300});
        Tap({710, 910});
        EXPECT_EQ(clicks, 1);
    }

    int clicks = 0;
};

// The new component is given no slider and works on the one beside it on the same object.
TEST_F(Widgets, SmoothSliderEasesTowardsItsTargetAndJumpsToAValue) {
    const auto slider = AddWidget<Slider>(canvas, {});
    const auto smooth = slider->sceneObject()->AddComponent<SmoothSlider>();

    smooth->targetValue = 0.8f;
    Step(0.25);
    // Each quarter of a second covers half of the distance left: 0 to 0.4, then 0.4 to 0.6.
    EXPECT_FLOAT_EQ(slider->value(), 0.4f);
    Step(0.25);
    EXPECT_FLOAT_EQ(smooth->value(), 0.6f);
    // At this speed one step would cover more than the whole distance; the slider must stop
    // exactly at the target and not overshoot.
    smooth->speed = 100;
    Step(0.25);
    EXPECT_EQ(slider->value(), 0.8f);

    smooth->value(0.1f);
    EXPECT_EQ(slider->value(), 0.1f);
    // Setting the value moves the target too; otherwise this frame would ease the slider back
    // towards 0.8.
    Step();
    EXPECT_EQ(slider->value(), 0.1f);
}

// The value reads as 0 because there is no slider to ask, yet what was set is kept as the target.
TEST_F(Widgets, SmoothSliderWithoutASliderOnlyKeepsItsTarget) {
    const auto smooth = AddWidget<SmoothSlider>(canvas, {});
    smooth->value(0.5f);
    Step();
    EXPECT_EQ(smooth->value(), 0);
    EXPECT_EQ(smooth->targetValue, 0.5f);
}

TEST_F(Widgets, TextOrImageShowsTheImageWhileItHasAPath) {
    const auto widget = AddWidget<TextOrImage>(canvas, {});
    const auto text = widget->mText = AddWidget<Text>(widget, {});
    const auto image = widget->mImage = AddWidget<Image>(widget, {});
    const auto shown = [&] { return std::pair(text->running(), image->running()); };

    widget->path("");
    EXPECT_EQ(shown(), std::pair(true, false));
    image->color = Color::White();
    widget->path("skip.png");
    EXPECT_EQ(shown(), std::pair(false, true));
    EXPECT_EQ(image->color, (Color{0, 0, 0, 0}));

    // The colour and the active text are set by hand as markers: had the repeated path been
    // applied again, it would have cleared the one and hidden the other.
    image->color = Color::White();
    text->sceneObject()->active(true);
    widget->path("skip.png");
    widget->text("Skip");
    EXPECT_EQ(image->color, Color::White());
    EXPECT_EQ(shown(), std::pair(true, true));

    // While there is a path the image wins, so a new text hides the label and is not written to
    // it.
    widget->text("Next");
    EXPECT_EQ(shown(), std::pair(false, true));
    EXPECT_EQ(text->text, "");
}

TEST_F(Widgets, DraggableButtonFollowsThePointerAndClicksOnlyWithoutADrag) {
    ExpectFollowsThePointerAndClicksOnlyWithoutADrag<UIDragableBtn>();
}

TEST_F(Widgets, CanvasAwareButtonDoesTheSameOnAnOverlay) {
    // The canvas stays an overlay, so the camera it names must not affect where the button goes.
    canvas->camera = StageCamera::Get().get();
    ExpectFollowsThePointerAndClicksOnlyWithoutADrag<Dovra::UI::UIDragableBtn>();
}

TEST_F(Widgets, CanvasAwareButtonStaysOnThePlaneOfACameraCanvas) {
    canvas->mode = Canvas::Mode::ThroughCamera;
    canvas->camera = StageCamera::Get().get();
    const auto button = AddDraggable<Dovra::UI::UIDragableBtn>();

    Press({150, 150});
    // There is no move before the release, so the release alone has to carry the button along and
    // cancel the click.
    Release({700, 900});

    const Vector3 onScreen = canvas->camera->WorldToScreenPoint(button->transform()->position());
    // The third coordinate is the distance from the camera, so this also checks that the button
    // has not left the canvas's plane.
    EXPECT_LT(glm::distance(onScreen, Vector3(700, 900, canvas->planeDistance)), 0.1f);
    EXPECT_EQ(clicks, 0);
}

TEST_F(Widgets, CanvasAwareButtonLooksForTheCanvasAboveItsOwnObject) {
    const auto button = AddWidget<Dovra::UI::UIDragableBtn>(AddWidget(canvas, {}), {});
    // The button's own canvas must be passed over, both here and once the button has no parent,
    // when the answer is null.
    button->sceneObject()->AddComponent<Canvas>();
    EXPECT_EQ(button->GetCanvasInParent(), canvas);
    button->transform()->SetParent(nullptr);
    EXPECT_FALSE(button->GetCanvasInParent());
}

TEST_F(Widgets, AnAuthoredTemplateNamesTheWidgetsAndTheirFields) {
    struct Door : Component {
        void Open() { ++opened; }
        int opened = 0;
    };
    QelEngine::AddWidgetTypes(TypeTable::Current());
    TypeTable::Current().Add<Door>("Door").Operation("Open", &Door::Open);
    // "#Bar" and the like refer to objects of the template by name, and "#Panel" to its root,
    // which is named after the file. Handle comes last among the children, so it lies above Icon
    // and takes the tap.
    folder.Write("app/Resources/Panel.prefab", R"({"components": [
            {"type": "Door"},
            {"type": "SmoothSlider", "mSlider": "#Bar", "speed": 3, "targetValue": 0.5},
            {"type": "TextOrImage", "mText": "#Label", "mImage": "#Icon", "mTextStr": "Next", "mImagePath": "a.png"},
            {"type": "EditorTest", "rotationSpeed": 10}],
        "children": [
            {"name": "Bar", "components": [{"type": "Slider"}]},
            {"name": "Label", "components": [{"type": "Text"}]},
            {"name": "Icon", "components": [{"type": "Image"}]},
            {"name": "Handle", "components": [{"type": "Image"},
                {"type": "Dovra.UI.UIDragableBtn", "OnClick": [{"target": "#Panel", "call": "Door.Open"}]}]}]})");

    const auto recipe = Resources::Load<SceneObject>("Panel");
    ASSERT_TRUE(recipe);
    const auto panel = recipe->Instantiate(canvas->transform());
    const auto smooth = panel->GetComponent<SmoothSlider>();
    EXPECT_EQ(smooth->mSlider, SceneObject::Find("Bar")->GetComponent<Slider>());
    EXPECT_EQ(std::pair(smooth->speed, smooth->targetValue), std::pair(3.0f, 0.5f));
    const auto choice = panel->GetComponent<TextOrImage>();
    EXPECT_EQ(choice->mImage, SceneObject::Find("Icon")->GetComponent<Image>());
    EXPECT_EQ(std::pair(choice->text(), choice->path()), std::pair(std::string("Next"), std::string("a.png")));
    EXPECT_EQ(panel->GetComponent<EditorTest>()->rotationSpeed, 10);

    // The middle of the screen, where Handle lies since the template gives it no place of its own.
    // The click goes through the operation registered for Door above.
    Tap({540, 960});
    EXPECT_EQ(panel->GetComponent<Door>()->opened, 1);
}

TEST_F(Widgets, EditorTestTurnsAHundredDegreesASecond) {
    const auto spinner = AddWidget<EditorTest>(canvas, {});
    StepFrames(30);
    // Thirty frames are half a second, hence 50 degrees.
    EXPECT_NEAR(ToEuler(spinner->transform()->localRotation).z, 50, 0.01);
}

}  // namespace
