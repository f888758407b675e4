#pragma once

#include <span>
#include <vector>

namespace Platform {

/// A value over time: cubic pieces through its keys, level before the first and after the last, 0 without keys.
class Curve {
public:
    /// The tangents are slopes, in value per unit of time.
    struct Key {
        float time = 0, value = 0, inTangent = 0, outTangent = 0;
    };

    Curve() = default;
    explicit Curve(std::vector<Key> keys);

    /// In order of time.
    std::span<const Key> keys() const { return m_keys; }

    float Evaluate(float time) const;

private:
    std::vector<Key> m_keys;
};

}  // namespace Platform
