#include "platform/ui/Painter.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "platform/ui/Canvas.h"

namespace Platform {

Painter::Painter(QuadBatch& batch, const Canvas& canvas, float worldPerPixel, const Matrix4& toWorld, Color color)
    : m_batch(batch),
      m_canvas(canvas),
      m_toWorld(toWorld),
      m_color(ToColor32(color)),
      m_pixelsPerUnit(glm::length(Vector3(toWorld[1])) / worldPerPixel) {}

Vector2 Painter::SnapToPixels(Vector2 point) const {
    const Vector2 onScreen = m_canvas.WorldToScreen(m_toWorld * Vector4(point, 0, 1));
    // Centred text often starts on half a pixel. Rounding just off it keeps a moving camera's noise from shaking it.
    return point + (glm::floor(onScreen + 0.52f) - onScreen) / m_pixelsPerUnit;
}

void Painter::Quad(Rect rect, Rect uv, const Ref<Texture>& texture, const Ref<Material>& material) const {
    if (rect.width > 0 && rect.height > 0)
        m_batch.Add(QuadBatch::CornersOf(rect, m_toWorld), uv, m_color, texture, material);
}

}  // namespace Platform
