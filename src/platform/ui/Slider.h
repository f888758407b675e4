#pragma once

#include "platform/ui/RectLayout.h"

namespace Platform {

/// Shows a value from 0 to 1 as a bar that grows from the left.
class Slider final : public Component {
public:
    /// Its horizontal anchors are set to span that share of its parent.
    Weak<RectLayout> fill;

    float value() const { return m_value; }
    /// Clamps the value; one that is not a number is ignored.
    void value(float value);

private:
    void OnEnable() override { ShowValue(); }

    void ShowValue() const;

    float m_value = 0;
};

}  // namespace Platform
