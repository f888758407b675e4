/*
 * Keeps a value between 0 and 1 and shows it through the fill's horizontal anchors.
 */
#include "platform/ui/Slider.h"

#include <cmath>

namespace Platform {

void Slider::value(float value) {
    if (!std::isnan(value)) m_value = Clamp01(value);
    ShowValue();
}

void Slider::ShowValue() const {
    if (!fill) return;
    fill->anchorMin.x = 0;
    fill->anchorMax.x = m_value;
}

}  // namespace Platform
