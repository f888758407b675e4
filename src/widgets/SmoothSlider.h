#pragma once

#include "platform/ui/Slider.h"

namespace Platform {
class Fields;
}

/// Eases a slider towards `targetValue`, without ever passing it.
class SmoothSlider : public Platform::Component {
public:
    /// When not set, the one on its own object.
    Ref<Platform::Slider> mSlider;
    /// The share of the remaining gap that is closed per second.
    float speed = 2;
    float targetValue = 0;

    /// What the slider shows; 0 without one.
    float value() const;
    /// Jumps there without easing.
    void value(float value);

    void Read(Platform::Fields& fields);

private:
    void OnCreate() override;
    void OnFrame() override;
};
