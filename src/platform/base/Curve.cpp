/*
 * Sorts a curve's keys by time and evaluates the cubic Hermite piece around a given time.
 */
#include "platform/base/Curve.h"

#include <algorithm>

namespace Platform {

Curve::Curve(std::vector<Key> keys) : m_keys(std::move(keys)) {
    std::ranges::stable_sort(m_keys, {}, &Key::time);
}

float Curve::Evaluate(float time) const {
    if (m_keys.empty()) return 0;
    // Finds the first key later than time, so among keys of equal time the last counts, and span
    // is not 0.
    const auto to = std::ranges::upper_bound(m_keys, time, {}, &Key::time);
    if (to == m_keys.begin()) return to->value;
    const auto from = to - 1;
    if (to == m_keys.end()) return from->value;

    const float span = to->time - from->time;
    const float t = (time - from->time) / span;
    const float rise = to->value - from->value;
    const float out = from->outTangent * span;
    const float in = to->inTangent * span;
    // With level tangents and a rise of 1, t = 0.5 adds 0.5.
    return from->value + t * (out + t * (3 * rise - 2 * out - in + t * (out + in - 2 * rise)));
}

}  // namespace Platform
