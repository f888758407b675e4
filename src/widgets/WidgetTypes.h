#pragma once

namespace Platform {
class TypeTable;
}

namespace QelEngine {

/// Lets authored files name the small UI widgets: "SmoothSlider", "TextOrImage", "UIDragableBtn",
/// "Dovra.UI.UIDragableBtn" and "EditorTest", each with its fields under their own names.
void AddWidgetTypes(Platform::TypeTable& types);

}  // namespace QelEngine
