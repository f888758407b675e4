/*
 * Holds a picture as rows of pixels in one array and copies rectangles between pictures. Copy cuts
 * the columns and the rows separately with Run, then moves row by row and returns the area of the
 * target that it covered, or an empty one.
 */
#include "platform/graphics/Bitmap.h"

#include <cstring>
#include <stdexcept>

#include <fmt/core.h>

namespace Platform {
namespace {

/// One axis of a copy, cut to what lies within both pictures.
struct Run {
    // Offsets are 64-bit, so negating or subtracting extreme int values cannot overflow.
    Run(std::int64_t source, std::int64_t target, std::int64_t wanted, int sourceSize, int targetSize) {
        // With source -2, target 3, wanted 10 and sizes 8 and 6, skipped is 2 and end is min(10,
        // 10, 3) = 3, so one pixel goes from 0 to 5.
        const auto skipped = std::max<std::int64_t>({0, -source, -target});
        const auto end = std::min({wanted, sourceSize - source, targetSize - target});
        // Nothing overlaps, or wanted is not positive: the length stays 0, which Copy tests for.
        if (end <= skipped) return;
        from = static_cast<int>(source + skipped);
        to = static_cast<int>(target + skipped);
        length = static_cast<int>(end - skipped);
    }

    int from = 0, to = 0, length = 0;
};

}  // namespace

Bitmap::Bitmap(int width, int height, Color32 fill) : m_width(width), m_height(height) {
    if (!IsValidSize(width, height)) {
        throw std::invalid_argument(
            fmt::format("a picture's sides must be 1 to {} pixels, not {} x {}", kLargestSide, width, height));
    }
    m_pixels.assign(width * height, fill);
}

std::size_t Bitmap::IndexOf(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        throw std::out_of_range(fmt::format("pixel ({}, {}) lies outside {} x {}", x, y, m_width, m_height));
    return y * m_width + x;
}

PixelRect Bitmap::Copy(const Bitmap& source, PixelRect area, int x, int y) {
    const Run columns(area.x, x, area.width, source.m_width, m_width);
    const Run rows(area.y, y, area.height, source.m_height, m_height);
    if (columns.length == 0 || rows.length == 0) return {};
    for (int i = 0; i < rows.length; ++i) {
        // Within one picture, a row must be read before it is overwritten.
        const int row = rows.to > rows.from ? rows.length - 1 - i : i;
        // A sideways shift within one picture makes the two spans overlap, which memmove allows
        // and memcpy does not. Only each span's first pixel is checked here; Run has already
        // bounded the rest.
        std::memmove(&at(columns.to, rows.to + row), &source.m_pixels[source.IndexOf(columns.from, rows.from + row)],
                     columns.length * sizeof(Color32));
    }
    return {columns.to, rows.to, columns.length, rows.length};
}

}  // namespace Platform
