#pragma once

#include <string_view>

#include "platform/graphics/Font.h"
#include "platform/graphics/Mesh.h"

/// Drawing that happens inside the call. It stays on the screen only when it is done in OnGui, where a unit is a pixel.
namespace Platform::Immediate {

struct LabelStyle {
    int fontSize = 16;
    FontStyle fontStyle = FontStyle::Normal;
    Color textColor = Color::White();
};

void DrawMesh(const Ref<Mesh>& mesh, const Ref<Material>& material, Vector3 position, Quaternion rotation = {});

/// Writes in the default font from the top left corner of the rectangle, which is measured from the top left of the
/// screen. Lines end only at "\n", and run on beyond the rectangle.
void Label(Rect rect, std::string_view text, const LabelStyle& style = {});

}  // namespace Platform::Immediate
