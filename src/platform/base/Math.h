#pragma once

#include <algorithm>
#include <cstdint>

#include <glm/ext/matrix_float4x4.hpp>
#include <glm/ext/quaternion_float.hpp>
#include <glm/ext/vector_float2.hpp>
#include <glm/ext/vector_float3.hpp>
#include <glm/ext/vector_float4.hpp>

// In the world x points right, y up and z away from the viewer. Screen positions are pixels from the bottom left.
namespace Platform {

// Vectors start as zero, rotations and matrices as the identity.
using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4 = glm::mat4;

constexpr float Clamp01(float value) {
    return std::clamp(value, 0.0f, 1.0f);
}

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    constexpr float xMax() const { return x + width; }
    constexpr float yMax() const { return y + height; }
    bool Contains(Vector2 point) const { return point.x >= x && point.x < xMax() && point.y >= y && point.y < yMax(); }
    bool operator==(const Rect&) const = default;
};

/// A box along the axes; the extents are half its size.
struct Bounds {
    Vector3 center, extents;

    bool operator==(const Bounds&) const = default;
};

/// Channels from 0 to 1.
struct Color {
    float r = 0, g = 0, b = 0, a = 0;

    static constexpr Color White() { return {1, 1, 1, 1}; }
    bool operator==(const Color&) const = default;
};

/// Channels from 0 to 255, laid out as textures and meshes store them.
struct Color32 {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;

    static constexpr Color32 White() { return {255, 255, 255, 255}; }
    bool operator==(const Color32&) const = default;
};

Color32 ToColor32(Color color);
Color ToColor(Color32 color);

/// The rotation about z, then x, then y, by angles in degrees.
Quaternion FromEuler(Vector3 degrees);
/// The angles that FromEuler turns into this rotation, each from 0 up to 360.
Vector3 ToEuler(Quaternion rotation);

}  // namespace Platform
