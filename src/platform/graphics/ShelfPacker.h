#pragma once

#include <optional>
#include <vector>

#include "platform/graphics/Bitmap.h"

namespace Platform {

/// Finds room for rectangles in an area that may grow, in rows of similar height. Nothing placed ever moves.
class ShelfPacker {
public:
    /// Nothing when the area, at its present size, has no room left.
    std::optional<PixelRect> Place(int width, int height, int areaWidth, int areaHeight);

private:
    std::vector<PixelRect> m_shelves;  // The used part of each, bottom first.
};

}  // namespace Platform
