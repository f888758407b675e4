/*
 * Connects named data fields to the members of the UI components, so that canvases, graphics,
 * controls and animators can be built from data. AddUiTypes enters the component types in a
 * TypeTable under their data names; the matching ReadFields overload is then found by argument
 * type, which is why nothing here calls one directly. Members are filled in place through Fields.
 * An Animator nests: its states hold changes, and both have readers of their own.
 */
#include "platform/assets/PlatformTypes.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectLayout.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

// The readers are static rather than in an unnamed namespace, where the table's lookup would not see them.
namespace Platform {

static void ReadFields(Fields& fields, Canvas& canvas) {
    // The names carry no enumerator with them, so their position is what ties them to the enum:
    // keep such lists in the enum's order.
    fields.Read("mode", canvas.mode, {"overlay", "throughCamera"});
    fields.Read("camera", canvas.camera);
    fields.Read("planeDistance", canvas.planeDistance);
    fields.Read("sortingOrder", canvas.sortingOrder);
}

static void ReadFields(Fields& fields, CanvasScaler& scaler) {
    // The size is checked only when Read answers true; otherwise the scaler keeps the one it had.
    // Both sides count: 1920 by 0.5 fails because of y alone.
    if (fields.Read("referenceSize", scaler.referenceSize) &&
        (scaler.referenceSize.x < 1 || scaler.referenceSize.y < 1))
        fields.Require("referenceSize").Fail("must be at least 1 by 1");
    fields.Read("match", scaler.match, 0, 1);
}

static void ReadFields(Fields& fields, RectLayout& layout) {
    fields.Read("anchorMin", layout.anchorMin);
    fields.Read("anchorMax", layout.anchorMax);
    fields.Read("pivot", layout.pivot);
    fields.Read("offset", layout.offset);
    fields.Read("size", layout.size);
}

// Has a name of its own because, as a ReadFields overload, it would accept whatever derives from
// Graphic: a type lacking its own reader would then compile and get these two fields alone.
static void ReadGraphic(Fields& fields, Graphic& graphic) {
    fields.Read("color", graphic.color);
    fields.Read("hitTarget", graphic.hitTarget);
}

static void ReadFields(Fields& fields, Text& text) {
    ReadGraphic(fields, text);
    fields.Read("text", text.text);
    fields.Read("font", text.font);
    fields.Read("fontSize", text.fontSize, 1, Font::kLargestSize);
    fields.Read("fontStyle", text.fontStyle, {"normal", "bold", "italic", "boldAndItalic"});
    fields.Read("horizontal", text.horizontal, {"left", "centre", "right"});
    fields.Read("vertical", text.vertical, {"top", "middle", "bottom"});
    fields.Read("lineSpacing", text.lineSpacing);
    fields.Read("wrap", text.wrap);
}

static void ReadFields(Fields& fields, Image& image) {
    ReadGraphic(fields, image);
    ReadSprite(fields, image);
}

static void ReadFields(Fields& fields, RawImage& image) {
    ReadGraphic(fields, image);
    fields.Read("texture", image.texture);
}

static void ReadFields(Fields& fields, Slider& slider) {
    fields.Read("fill", slider.fill);
    // The value sits behind a getter and a setter, so it cannot be filled in place like the
    // others. The current value goes in as the fallback, and the setter runs after fill has been
    // read.
    slider.value(fields.Get("value", slider.value(), 0.0f, 1.0f));
}

static void ReadFields(Fields& fields, Button& button) {
    fields.Read("onClick", button.onClick);
    fields.Read("pressedTint", button.pressedTint);
}

static void ReadFields(Fields& fields, Animator::Change& change) {
    // The target is demanded, unlike the fields below it, which go through Read.
    fields.Require("target").Into(change.target);
    fields.Read("active", change.active);
    fields.Read("offset", change.offset);
    fields.Read("size", change.size);
}

static void ReadFields(Fields& fields, Animator::State& state) {
    fields.Require("name").Into(state.name);
    fields.Read("changes", state.changes);
    fields.Read("parameter", state.parameter);
    fields.Read("equals", state.equals);
}

static void ReadFields(Fields& fields, Animator& animator) {
    fields.Read("states", animator.states);
}

void AddUiTypes(TypeTable& types) {
    types.Add<Canvas>("Canvas");
    types.Add<CanvasScaler>("CanvasScaler");
    types.Add<RectLayout>("RectLayout");
    types.Add<Text>("Text");
    types.Add<Image>("Image");
    types.Add<RawImage>("RawImage");
    types.Add<Slider>("Slider");
    types.Add<Button>("Button");
    types.Add<Animator>("Animator");
}

}  // namespace Platform
