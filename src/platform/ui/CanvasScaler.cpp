#include "platform/ui/CanvasScaler.h"

#include <cmath>

namespace Platform {

float CanvasScaler::ScaleFor(Vector2 screenSize) const {
    // Blended as factors, so that twice the width and half the height cancel out at the middle.
    const Vector2 ratio = screenSize / referenceSize;
    const float scale = std::pow(ratio.x, 1 - Clamp01(match)) * std::pow(ratio.y, Clamp01(match));
    return std::isfinite(scale) && scale > 0 ? scale : 1;
}

}  // namespace Platform
