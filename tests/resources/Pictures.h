#pragma once

#include <cstdint>
#include <string>

#include "platform/graphics/Bitmap.h"

namespace Testing {

/// A picture in which no two pixels of one row or column repeat, so that a misplaced copy shows.
inline Platform::Bitmap Pattern(int width, int height, std::uint8_t seed) {
    Platform::Bitmap picture(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            picture.at(x, y) = {std::uint8_t(x * 3 + seed), std::uint8_t(y * 5 + seed), seed, 255};
    }
    return picture;
}

inline std::string PngOf(const Platform::Bitmap& picture) {
    return std::string(Platform::AsText(*Platform::EncodePng(picture)));
}

/// Whether the area of the picture holds the whole of the other, pixel for pixel.
inline bool Holds(const Platform::Bitmap& picture, Platform::PixelRect area, const Platform::Bitmap& expected) {
    if (area.width != expected.width() || area.height != expected.height()) return false;
    for (int y = 0; y < area.height; ++y) {
        for (int x = 0; x < area.width; ++x) {
            if (picture.at(area.x + x, area.y + y) != expected.at(x, y)) return false;
        }
    }
    return true;
}

}  // namespace Testing
