#pragma once

#include "platform/base/Math.h"
#include "platform/scene/Component.h"

namespace Platform {

class Painter;

/// Base of what a Canvas draws. It fills its object's rectangle, over its parents and its earlier siblings.
class Graphic : public Component {
public:
    Color color = Color::White();
    /// Whether it takes the pointer, and so keeps it from what lies below. Its colour plays no part in that.
    bool hitTarget = true;

private:
    friend class Button;
    friend class Canvas;

    virtual void Paint(const Rect& rect, const Painter& painter) = 0;

    Color shownColor() const {
        return {color.r * m_tint.r, color.g * m_tint.g, color.b * m_tint.b, color.a * m_tint.a};
    }

    Color m_tint = Color::White();
};

}  // namespace Platform
