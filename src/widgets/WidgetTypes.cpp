/*
 * Registers the widget types by name. Two classes are called UIDragableBtn, so the second goes in
 * with its namespace, dotted, to keep the names apart.
 */
#include "widgets/WidgetTypes.h"

#include "platform/assets/TypeTable.h"
#include "widgets/EditorTest.h"
#include "widgets/SmoothSlider.h"
#include "widgets/TextOrImage.h"
#include "widgets/UIDragableBtn.h"

namespace QelEngine {

void AddWidgetTypes(Platform::TypeTable& types) {
    types.Add<SmoothSlider>("SmoothSlider");
    types.Add<TextOrImage>("TextOrImage");
    types.Add<UIDragableBtn>("UIDragableBtn");
    types.Add<Dovra::UI::UIDragableBtn>("Dovra.UI.UIDragableBtn");
    types.Add<EditorTest>("EditorTest");
}

}  // namespace QelEngine
