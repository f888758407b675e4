/*
 * Turns images into textured quads: one for plain colour or a raw texture, up to nine for a
 * sprite. Slice cuts the rectangle and the texture coordinates by the same borders, so that each
 * cell on the canvas matches its piece of the texture.
 */
#include "platform/ui/Image.h"

#include <array>

#include "platform/ui/Painter.h"
#include "platform/ui/RectLayout.h"

namespace Platform {
namespace {

// A sprite with twice the default pixels per unit gives 0.5.
float UnitsPerPixel(const Sprite& sprite) {
    return Sprite::kDefaultPixelsPerUnit / sprite.pixelsPerUnit();
}

/// The four edges of the three slices of a span. Borders that do not fit shrink together.
std::array<float, 4> Slice(float start, float length, float lowBorder, float highBorder, float borderScale) {
    // Borders of 20 and 30 in a length of 25 are scaled by 0.5, which gives the edges 0, 10, 10
    // and 25: the middle slice vanishes and the outer ones meet.
    if (const float both = lowBorder + highBorder; both * borderScale > length) borderScale = length / both;
    return {start, start + lowBorder * borderScale, start + length - highBorder * borderScale, start + length};
}

}  // namespace

void Image::SetNativeSize() {
    if (!sprite()) return;
    const Ref<RectLayout> layout = sceneObject()->GetOrAddComponent<RectLayout>();
    // Both anchors move to their midpoint, so 0 and 1 become 0.5 and 0.5.
    layout->anchorMin = layout->anchorMax = (layout->anchorMin + layout->anchorMax) / 2.0f;
    layout->size = Vector2(sprite()->rect().width, sprite()->rect().height) * UnitsPerPixel(*sprite());
}

void Image::Paint(const Rect& rect, const Painter& painter) {
    const Ref<Sprite> shown = m_slot.Resolve();
    if (m_slot.empty()) return painter.Quad(rect, Painter::kWholeTexture, nullptr);
    if (!shown || !shown->texture()) return;

    const auto [left, bottom, right, top] = shown->border();
    const Rect uv = shown->uvRect();
    const auto x = Slice(rect.x, rect.width, left, right, UnitsPerPixel(*shown));
    const auto y = Slice(rect.y, rect.height, bottom, top, UnitsPerPixel(*shown));
    const auto u = Slice(uv.x, uv.width, left, right, 1.0f / float(shown->texture()->width()));
    const auto v = Slice(uv.y, uv.height, bottom, top, 1.0f / float(shown->texture()->height()));
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            const auto cell = [&](const auto& across, const auto& up) {
                return Rect{across[column], up[row], across[column + 1] - across[column], up[row + 1] - up[row]};
            };
            // Without borders the outer cells have no width or no height. Painter drops those, and
            // the middle one covers the whole rectangle.
            painter.Quad(cell(x, y), cell(u, v), shown->texture());
        }
    }
}

void RawImage::Paint(const Rect& rect, const Painter& painter) {
    painter.Quad(rect, Painter::kWholeTexture, texture);
}

}  // namespace Platform
