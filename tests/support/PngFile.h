#pragma once

#include <cstdint>
#include <vector>

#include "platform/base/Bytes.h"
#include "platform/base/Math.h"

namespace Testing {

/// A PNG file written sample by sample in any colour type and bit depth the format allows, so that a decoder can be
/// held to the pixels that the file means.
struct PngFile {
    enum ColorType { Grey = 0, Rgb = 2, Palette = 3, GreyAlpha = 4, Rgba = 6 };

    Platform::Bytes Write() const;

    ColorType type = Rgba;
    int bitDepth = 8;
    int width = 1, height = 1;
    /// Row by row from the top, and channel by channel; for a palette, its indices.
    std::vector<std::uint16_t> samples;
    /// The palette's colours; alpha below 255 goes into tRNS.
    std::vector<Platform::Color32> palette;
    /// The transparent grey value, or the three values of the transparent colour, for tRNS.
    std::vector<std::uint16_t> transparent;
    /// Adam7.
    bool interlaced = false;
};

}  // namespace Testing
