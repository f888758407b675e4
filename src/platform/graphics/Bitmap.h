#pragma once

#include <span>
#include <vector>

#include "platform/base/Bytes.h"
#include "platform/base/Math.h"
#include "platform/base/Result.h"

// Plain values: everything here may be used from any thread.
namespace Platform {

/// A rectangle of whole pixels, measured from the bottom left.
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;

    bool operator==(const PixelRect&) const = default;
};

/// A picture in memory. Row 0 is the bottom one, and alpha is not premultiplied.
class Bitmap {
public:
    static constexpr int kLargestSide = 8192;

    static constexpr bool IsValidSize(std::int64_t width, std::int64_t height) {
        return width >= 1 && height >= 1 && width <= kLargestSide && height <= kLargestSide;
    }

    Bitmap() = default;
    /// Throws unless the size is valid.
    Bitmap(int width, int height, Color32 fill = {});

    int width() const { return m_width; }
    int height() const { return m_height; }

    std::span<const Color32> pixels() const { return m_pixels; }
    std::span<Color32> pixels() { return m_pixels; }

    /// Throws outside the picture.
    Color32 at(int x, int y) const { return m_pixels[IndexOf(x, y)]; }
    Color32& at(int x, int y) { return m_pixels[IndexOf(x, y)]; }

    /// Copies an area of another picture to (x, y), as far as it lies within both. Answers the area written.
    PixelRect Copy(const Bitmap& source, PixelRect area, int x, int y);

private:
    std::size_t IndexOf(int x, int y) const;

    int m_width = 0;
    int m_height = 0;
    std::vector<Color32> m_pixels;
};

/// The picture of a PNG or JPEG file. One that claims an invalid size is refused before memory is taken.
Result<Bitmap> DecodeImage(ByteView file);

Result<Bytes> EncodePng(const Bitmap& bitmap);

}  // namespace Platform
