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

/// Each colour type and bit depth that PNG allows, with the pixels that the file means: low depths of grey scaled up
/// by repeating their bits, tRNS as alpha, and 16-bit channels by their high byte.
struct PngKind {
    const char* what;
    PngFile file;
    /// From the top row, left to right.
    std::vector<Platform::Color32> pixels;
};

std::vector<PngKind> EveryPngKind();

}  // namespace Testing
