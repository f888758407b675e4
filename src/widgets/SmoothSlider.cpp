/*
 * Moves a slider part of the way to its target each frame, starting from the value it shows.
 */
#include "widgets/SmoothSlider.h"

#include <cmath>

#include "platform/assets/Fields.h"
#include "platform/async/Time.h"

using namespace Platform;

float SmoothSlider::value() const {
    return mSlider ? mSlider->value() : 0;
}

void SmoothSlider::value(float value) {
    // Without the new target, the next frame would start easing back to the old one.
    targetValue = value;
    if (mSlider) mSlider->value(value);
}

void SmoothSlider::Read(Fields& fields) {
    fields.Read("mSlider", mSlider);
    fields.Read("speed", speed);
    fields.Read("targetValue", targetValue, 0.0f, 1.0f);
}

void SmoothSlider::OnCreate() {
    if (!mSlider) mSlider = sceneObject()->GetComponent<Slider>();
}

void SmoothSlider::OnFrame() {
    // At speed 2, a 0.1 s frame closes 0.2 of the gap; the clamp stops a long frame at the target.
    if (mSlider) mSlider->value(std::lerp(mSlider->value(), targetValue, Clamp01(Time::deltaTime() * speed)));
}
