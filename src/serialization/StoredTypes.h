#pragma once

#include <array>
#include <concepts>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/Math.h"

// The value types of the two formats.
namespace Serialization {

template <class T, class... Types>
concept OneOf = (std::same_as<T, Types> || ...);

/// Both formats store these as a row of floats.
template <class T>
concept Geometry = OneOf<T, Platform::Vector3, Platform::Quaternion, Platform::Rect, Platform::Bounds>;

template <class T>
concept BinaryScalar = OneOf<T, bool, std::uint8_t, short, unsigned short, int, unsigned, long, unsigned long,
                             long long, unsigned long long, float, double, Platform::Color32>;
template <class T>
concept BinaryElement = OneOf<T, std::uint8_t, int, unsigned, float, std::string, Platform::Vector3, Platform::Color32>;
template <class T>
concept BinaryArray = BinaryElement<typename T::value_type> && std::same_as<T, std::vector<typename T::value_type>>;
template <class T>
concept BinaryValue = BinaryScalar<T> || Geometry<T> || BinaryArray<T> || std::same_as<T, std::string>;

template <class T>
concept TextNumber = OneOf<T, std::uint8_t, short, int, float, double>;
template <class T>
concept TextElement = OneOf<T, int, std::string>;
template <class T>
concept TextLine = TextNumber<T> || Geometry<T> || OneOf<T, bool, std::string>;
template <class T>
concept TextArray = OneOf<T, std::vector<int>, std::vector<std::string>>;
template <class T>
concept TextValue = TextLine<T> || TextArray<T>;

inline std::array<float, 3> ToFloats(const Platform::Vector3& vector) {
    return {vector.x, vector.y, vector.z};
}

inline std::array<float, 4> ToFloats(const Platform::Quaternion& rotation) {
    return {rotation.x, rotation.y, rotation.z, rotation.w};
}

inline std::array<float, 4> ToFloats(const Platform::Rect& rect) {
    return {rect.x, rect.y, rect.xMax(), rect.yMax()};
}

inline std::array<float, 6> ToFloats(const Platform::Bounds& box) {
    const Platform::Vector3 min = box.center - box.extents;
    const Platform::Vector3 max = box.center + box.extents;
    return {min.x, min.y, min.z, max.x, max.y, max.z};
}

template <Geometry T>
using FloatsOf = decltype(ToFloats(T()));

template <Geometry T>
T FromFloats(const FloatsOf<T>& f) {
    if constexpr (std::same_as<T, Platform::Vector3>) {
        return {f[0], f[1], f[2]};
    } else if constexpr (std::same_as<T, Platform::Quaternion>) {
        return {f[3], f[0], f[1], f[2]};  // The constructor takes w first.
    } else if constexpr (std::same_as<T, Platform::Rect>) {
        return {f[0], f[1], f[2] - f[0], f[3] - f[1]};
    } else {
        const Platform::Vector3 min{f[0], f[1], f[2]};
        const Platform::Vector3 extents = (Platform::Vector3{f[3], f[4], f[5]} - min) * 0.5f;
        return {min + extents, extents};
    }
}

}  // namespace Serialization
