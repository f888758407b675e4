#pragma once

#include "platform/base/Math.h"
#include "platform/scene/Component.h"

namespace Platform {

/// Scales the Canvas on its object, so that a layout made for one screen size fits the others.
class CanvasScaler final : public Component {
public:
    Vector2 referenceSize{1080, 1920};
    /// At 0 the canvas is always as wide as the reference, at 1 as high; between them it is a blend of the two.
    float match = 0;

    /// Pixels per canvas unit on a screen of that size.
    float ScaleFor(Vector2 screenSize) const;
};

}  // namespace Platform
