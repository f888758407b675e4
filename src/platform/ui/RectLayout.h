#pragma once

#include "platform/scene/SceneObject.h"

namespace Platform {

/// Places a rectangle inside that of the parent object, in canvas units with y up. An object without one has the
/// rectangle of its parent, and an object with a Canvas that of the screen.
///
///     a 200 x 80 box at the bottom centre:   anchorMin = anchorMax = pivot = {0.5, 0}, size = {200, 80}
///     the whole parent less a margin of 10:  anchorMin = {0, 0}, anchorMax = {1, 1}, size = {-20, -20}
///
/// The object's transform stands at the pivot. Moving the transform moves the rectangle: `offset` follows.
class RectLayout final : public Component {
public:
    /// Two corners of the anchor box, in fractions of the parent's rectangle.
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    /// The point about which it turns and scales, in fractions of its own rectangle.
    Vector2 pivot{0.5f, 0.5f};
    /// From the pivot's place in the anchor box to the pivot.
    Vector2 offset;
    /// Added to the size of the anchor box.
    Vector2 size{100, 100};

    /// In the object's own space, as of the last layout. Canvases lay out before they draw and before a hit test.
    const Rect& rect() const { return m_rect; }

    /// Sets `offset`, overruling a move of the transform since the last layout.
    void Place(Vector2 newOffset);

private:
    friend class Canvas;

    void Arrange(const Rect& parent);

    Rect m_rect;
    Vector2 m_placedAt;  // A transform that stands anywhere else has been moved by someone.
};

}  // namespace Platform
