/*
 * Fills shelves from left to right, taking the first one of matching height with enough width
 * left, and otherwise opens a new shelf directly above the last.
 */
#include "platform/graphics/ShelfPacker.h"

namespace Platform {

std::optional<PixelRect> ShelfPacker::Place(int width, int height, int areaWidth, int areaHeight) {
    constexpr int kStep = 4;
    // Rounded up to a multiple of 4, so that near heights share a shelf: 13 and 16 both go on one
    // of 16, and 17 on one of 20.
    const int shelfHeight = (height + kStep - 1) / kStep * kStep;
    for (PixelRect& shelf : m_shelves) {
        if (shelf.height != shelfHeight || shelf.width + width > areaWidth) continue;
        shelf.width += width;
        return PixelRect{shelf.width - width, shelf.y, width, height};
    }
    const int top = m_shelves.empty() ? 0 : m_shelves.back().y + m_shelves.back().height;
    if (width > areaWidth || top + shelfHeight > areaHeight) return std::nullopt;
    m_shelves.push_back({0, top, width, shelfHeight});
    return PixelRect{0, top, width, height};
}

}  // namespace Platform
