/*
 * Builds a whole dialog from one prefab and uses it: the slider sizes its fill, the animator shows
 * the button, and the button's event closes the dialog. It checks that the UI types can be read
 * from a file and find each other through "#name" references.
 */
#include "platform/assets/Resources.h"
#include "platform/assets/TypeTable.h"
#include "platform/scene/World.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "support/DefaultFontFile.h"
#include "support/EngineTest.h"

namespace {

using namespace Platform;

struct Dialog : Component {
    // The test runs one more step after the click before it expects the dialog to be gone.
    void Close() { Destroy(sceneObject()); }
};

using UiTypesTest = Testing::EngineTest;

TEST_F(UiTypesTest, AnAuthoredDialogIsLaidOutSwitchedAndClosedByItsButton) {
    Testing::InstallDefaultFont();
    TypeTable::Current().Add<Dialog>("Dialog").Operation("Close", &Dialog::Close);
    folder.Write("app/Resources/Dialog.prefab", R"({
        "components": [
            {"type": "Dialog"}, {"type": "Canvas"}, {"type": "CanvasScaler", "referenceSize": [540, 960]},
            {"type": "Animator", "states": [
                {"name": "Busy", "changes": [{"target": "#Ok", "active": false}]},
                {"name": "Done", "parameter": "Buttons", "equals": 1,
                 "changes": [{"target": "#Ok", "active": true, "offset": [100, 0]}]}]}],
        "children": [
            {"name": "Bar", "components": [{"type": "RectLayout", "size": [400, 20], "offset": [0, 200]},
                                           {"type": "Slider", "fill": "#Fill", "value": 0.25}],
             "children": [{"name": "Fill", "components": [{"type": "RectLayout", "size": [0, 20]}, {"type": "RawImage"}]}]},
            {"name": "Ok", "components": [
                {"type": "RectLayout", "size": [80, 40]}, {"type": "Image", "color": "#204080"},
                {"type": "Button", "onClick": [{"target": "#Dialog", "call": "Dialog.Close"}]}],
             "children": [{"components": [{"type": "Text", "text": "好", "horizontal": "centre", "hitTarget": false}]}]}]})");

    const auto dialog = Resources::Load<SceneObject>("Dialog")->Instantiate();
    Step();
    // The fill has width 0 in the file, and the slider sets it to 0.25 of the bar's 400.
    EXPECT_FLOAT_EQ(World::Current().Find<Slider>()->fill->rect().width, 100);
    // Busy is listed first and needs no parameter, so the dialog starts in it and Ok is inactive.
    EXPECT_FALSE(SceneObject::Find("Ok"));

    dialog->GetComponent<Animator>()->SetInteger("Buttons", 1);
    // The offset of 100 units moves the button 200 pixels from the middle at (540, 960), as the
    // canvas is scaled by 2. The label lies over the button but has hitTarget off, so the hit goes
    // to Ok. No step runs in between, so the new state must take effect at once.
    const auto ok = Canvas::ObjectAt({540 + 200, 960});
    ASSERT_TRUE(ok && ok->name() == "Ok");
    EXPECT_EQ(World::Current().Find<Text>()->text, "好");
    EXPECT_EQ(World::Current().Find<Text>()->horizontal, Text::Horizontal::Centre);
    ok->GetComponent<Button>()->onClick();
    Step();
    EXPECT_FALSE(dialog);
}

}  // namespace
