/*
 * Converts colours between float and byte channels and rotations between quaternions and Euler
 * angles; ToEuler relies on the y * x * z product of FromEuler, so the order must change in both.
 */
#include "platform/base/Math.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

namespace Platform {

Color32 ToColor32(Color color) {
    const auto byte = [](float channel) {
        // 0.5 gives 127.5 and rounds to 128. Negative values and NaN fail the comparison and give
        // 0.
        return static_cast<std::uint8_t>(channel > 0 ? std::lround(std::min(channel, 1.0f) * 255) : 0);
    };
    return {byte(color.r), byte(color.g), byte(color.b), byte(color.a)};
}

Color ToColor(Color32 color) {
    return {color.r / 255.0f, color.g / 255.0f, color.b / 255.0f, color.a / 255.0f};
}

Quaternion FromEuler(Vector3 degrees) {
    const Vector3 angles = glm::radians(degrees);
    return glm::angleAxis(angles.y, Vector3(0, 1, 0)) * glm::angleAxis(angles.x, Vector3(1, 0, 0)) *
           glm::angleAxis(angles.z, Vector3(0, 0, 1));
}

Vector3 ToEuler(Quaternion rotation) {
    const glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));
    // These two entries are cos x times sin z and cos z, so their length is the cosine of x.
    const float cosX = std::hypot(m[0][1], m[1][1]);
    Vector3 angles(std::atan2(-m[2][1], cosX), std::atan2(m[2][0], m[2][2]), std::atan2(m[0][1], m[1][1]));
    // Looking straight up or down, y and z turn about the same axis; y takes it all.
    if (cosX < 1e-5f) angles = {angles.x, std::atan2(-m[0][2], m[0][0]), 0};

    // -90 becomes 270, and 450 comes back to 90.
    const auto wrap = [](float radians) { return std::fmod(glm::degrees(radians) + 360, 360.0f); };
    return {wrap(angles.x), wrap(angles.y), wrap(angles.z)};
}

}  // namespace Platform
