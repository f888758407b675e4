/*
 * Encodes a PNG from raw samples and lists example files together with the pixels they decode to.
 * Write checks the number of samples, then appends the signature, the header, an optional palette
 * and transparency, the image data and the end mark, each chunk through AppendChunk. ImageData
 * decides the order of the scanlines, row by row or in the seven Adam7 passes, and AppendScanline
 * packs the samples into bytes. Type and bit depth go into the header as given, without a check
 * that they suit each other.
 */
#include "support/PngFile.h"

#include <array>
#include <stdexcept>
#include <string_view>
#include <utility>

#include <zlib.h>

namespace Testing {
namespace {

using Platform::Bytes;

// Appends the lowest `count` bytes of the value, highest first: 0x1234 with a count of 2 is
// shifted by 8 and then by 0, which gives 0x12, 0x34.
void AppendBigEndian(Bytes& bytes, std::uint32_t value, int count) {
    for (int shift = 8 * (count - 1); shift >= 0; shift -= 8) bytes.push_back(std::uint8_t(value >> shift));
}

void AppendChunk(Bytes& file, std::string_view type, const Bytes& data) {
    AppendBigEndian(file, std::uint32_t(data.size()), 4);
    // The length before this point counts the data alone, while the checksum covers type and data,
    // so it starts here.
    const std::size_t start = file.size();
    file.insert(file.end(), type.begin(), type.end());
    file.insert(file.end(), data.begin(), data.end());
    AppendBigEndian(file, std::uint32_t(crc32_z(0, file.data() + start, file.size() - start)), 4);
}

// A palette pixel is one index, hence one channel. A value outside the enum gives 0, and Write
// then accepts only an empty list of samples.
int ChannelsOf(PngFile::ColorType type) {
    switch (type) {
        case PngFile::Grey:
        case PngFile::Palette: return 1;
        case PngFile::GreyAlpha: return 2;
        case PngFile::Rgb: return 3;
        case PngFile::Rgba: return 4;
    }
    return 0;
}

/// One scanline of the pixels at x = first, first + step, ... of a row, with filter type 0.
void AppendScanline(Bytes& raw, const PngFile& png, int y, int first, int step) {
    raw.push_back(0);
    const int channels = ChannelsOf(png.type);
    // How many bits of `pending` are filled. Both live across pixels but not across scanlines, as
    // each scanline starts on a whole byte.
    int bits = 0;
    std::uint8_t pending = 0;
    for (int x = first; x < png.width; x += step) {
        for (int c = 0; c < channels; ++c) {
            // The index is that of the whole picture, also within an interlaced pass, where x and
            // y skip pixels.
            const std::uint16_t sample = png.samples.at(std::size_t((y * png.width + x) * channels + c));
            if (png.bitDepth == 16) {
                AppendBigEndian(raw, sample, 2);
            } else if (png.bitDepth == 8) {
                raw.push_back(std::uint8_t(sample));
            } else {
                // Samples fill a byte from its high end: at 2 bits, 1 and 3 are shifted by 6 and 4
                // and make 0x40 | 0x30 = 0x70. Depths of 1, 2 and 4 divide 8, so `bits` meets 8
                // exactly. A sample too large for its depth would spill into its neighbour's bits.
                pending = std::uint8_t(pending | sample << (8 - png.bitDepth - bits));
                bits += png.bitDepth;
                if (bits == 8) {
                    raw.push_back(std::exchange(pending, 0));
                    bits = 0;
                }
            }
        }
    }
    // The unused low bits of a last, partly filled byte stay zero: the 1-bit samples 0, 1, 0 end
    // as 0x40.
    if (bits > 0) raw.push_back(pending);
}

Bytes ImageData(const PngFile& png) {
    Bytes raw;
    if (!png.interlaced) {
        for (int y = 0; y < png.height; ++y) AppendScanline(raw, png, y, 0, 1);
        return raw;
    }
    struct Pass {
        int x, y, xStep, yStep;
    };
    // First column, first row and the steps between them, in the order the format fixes. A 3 by 3
    // picture gets 1, 0, 0, 1, 2, 2 and 3 pixels from the seven passes, nine in all. The third
    // pass starts at row 4, so its loop over the rows never runs.
    constexpr std::array<Pass, 7> kAdam7{
        {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4}, {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}}};
    for (const Pass& pass : kAdam7) {
        // A pass without columns has no scanlines at all.
        if (pass.x >= png.width) continue;
        for (int y = pass.y; y < png.height; y += pass.yStep) AppendScanline(raw, png, y, pass.x, pass.xStep);
    }
    return raw;
}

}  // namespace

Bytes PngFile::Write() const {
    // The loops below rely on this count. With it, the index in AppendScanline stays within the
    // samples.
    if (samples.size() != std::size_t(width * height * ChannelsOf(type)))
        throw std::invalid_argument("a PNG needs one sample a channel of each pixel");
    Bytes file{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    AppendBigEndian(header, std::uint32_t(width), 4);
    AppendBigEndian(header, std::uint32_t(height), 4);
    // The enumerators of ColorType are the format's own numbers, so a cast is enough. The two
    // zeros are the compression and filter methods, and the last byte is 1 for Adam7.
    header.insert(header.end(), {std::uint8_t(bitDepth), std::uint8_t(type), 0, 0, std::uint8_t(interlaced)});
    AppendChunk(file, "IHDR", header);

    if (type == Palette) {
        // PLTE has no room for alpha, so it goes into tRNS, which must follow PLTE and come before
        // IDAT. Entries that tRNS leaves out count as opaque, so the 255s at the end are dropped:
        // alphas 0, 128, 255 are written as 0, 128, and an opaque palette gets no tRNS at all.
        Bytes colours, alphas;
        for (const Platform::Color32& colour : palette) {
            colours.insert(colours.end(), {colour.r, colour.g, colour.b});
            alphas.push_back(colour.a);
        }
        while (!alphas.empty() && alphas.back() == 255) alphas.pop_back();
        AppendChunk(file, "PLTE", colours);
        if (!alphas.empty()) AppendChunk(file, "tRNS", alphas);
    } else if (!transparent.empty()) {
        Bytes values;
        // Two bytes a value at every bit depth, as the format wants it here even for 1-bit grey.
        for (const std::uint16_t value : transparent) AppendBigEndian(values, value, 2);
        AppendChunk(file, "tRNS", values);
    }

    const Bytes raw = ImageData(*this);
    // The bound is the worst case, so the output fits. `packedSize` goes in as the room available
    // and comes back as the length used, to which the buffer is then cut.
    Bytes packed(compressBound(uLong(raw.size())));
    uLongf packedSize = uLongf(packed.size());
    if (compress(packed.data(), &packedSize, raw.data(), uLong(raw.size())) != Z_OK)
        throw std::runtime_error("zlib cannot compress the image data");
    packed.resize(packedSize);
    AppendChunk(file, "IDAT", packed);
    AppendChunk(file, "IEND", {});
    return file;
}

std::vector<PngKind> EveryPngKind() {
    using Platform::Color32;
    constexpr Color32 kInk{10, 20, 30, 255}, kGlass{40, 50, 60, 128}, kGone{70, 80, 90, 0}, kSun{250, 200, 0, 255};
    const auto grey = [](std::uint8_t value, std::uint8_t alpha = 255) { return Color32{value, value, value, alpha}; };
    // The pixels are worked out by hand rather than by Write. Grey 1 at 2 bits is 01 repeated, 85;
    // grey 10 at 4 bits is 0xAA, 170. In the 16-bit grey case both samples have the high byte
    // 0x12, but only 0x1234 equals the transparent value, so a decoder that compares after cutting
    // to 8 bits fails. The 3 by 3 interlaced picture counts from 1 to 9, so that a misplaced pixel
    // shows.
    return {
        {"grey, 1 bit", {PngFile::Grey, 1, 3, 1, {0, 1, 0}}, {grey(0), grey(255), grey(0)}},
        {"grey, 2 bits", {PngFile::Grey, 2, 2, 1, {1, 3}}, {grey(85), grey(255)}},
        {"grey, 4 bits, a transparent grey",
         {PngFile::Grey, 4, 3, 1, {5, 10, 15}, {}, {5}},
         {grey(85, 0), grey(170), grey(255)}},
        {"grey, 8 bits, a transparent grey", {PngFile::Grey, 8, 2, 1, {7, 200}, {}, {7}}, {grey(7, 0), grey(200)}},
        {"grey, 16 bits, a transparent grey",
         {PngFile::Grey, 16, 2, 1, {0x1234, 0x12FF}, {}, {0x1234}},
         {grey(0x12, 0), grey(0x12)}},
        {"RGB, 8 bits, a transparent colour",
         {PngFile::Rgb, 8, 2, 1, {1, 2, 3, 4, 5, 6}, {}, {1, 2, 3}},
         {{1, 2, 3, 0}, {4, 5, 6, 255}}},
        {"RGB, 16 bits, a transparent colour",
         {PngFile::Rgb, 16, 2, 1, {0xFF00, 0x8001, 0x01FF, 0x0102, 0x0304, 0x0506}, {}, {0x0102, 0x0304, 0x0506}},
         {{255, 128, 1, 255}, {1, 3, 5, 0}}},
        {"a palette of 1 bit", {PngFile::Palette, 1, 2, 1, {1, 0}, {kInk, kGlass}}, {kGlass, kInk}},
        {"a palette of 2 bits", {PngFile::Palette, 2, 3, 1, {2, 0, 1}, {kGone, kGlass, kInk}}, {kInk, kGone, kGlass}},
        {"a palette of 4 bits",
         {PngFile::Palette, 4, 2, 2, {0, 3, 2, 1}, {kGone, kGlass, kInk, kSun}},
         {kGone, kSun, kInk, kGlass}},
        {"a palette of 8 bits", {PngFile::Palette, 8, 2, 1, {1, 0}, {kSun, kInk}}, {kInk, kSun}},
        {"grey and alpha, 8 bits", {PngFile::GreyAlpha, 8, 2, 1, {100, 50, 200, 255}}, {grey(100, 50), grey(200)}},
        {"grey and alpha, 16 bits",
         {PngFile::GreyAlpha, 16, 2, 1, {0xAB00, 0x7FFF, 0x00FF, 0xFF00}},
         {grey(0xAB, 0x7F), grey(0, 0xFF)}},
        {"RGBA, 8 bits", {PngFile::Rgba, 8, 2, 1, {1, 2, 3, 4, 5, 6, 7, 8}}, {{1, 2, 3, 4}, {5, 6, 7, 8}}},
        {"RGBA, 16 bits", {PngFile::Rgba, 16, 1, 1, {0x1011, 0x2022, 0x3033, 0x4044}}, {{0x10, 0x20, 0x30, 0x40}}},
        {"RGB, 8 bits, interlaced",
         {PngFile::Rgb,
          8,
          3,
          3,
          {1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 5, 6, 6, 6, 7, 7, 7, 8, 8, 8, 9, 9, 9},
          {},
          {},
          true},
         {grey(1), grey(2), grey(3), grey(4), grey(5), grey(6), grey(7), grey(8), grey(9)}},
        {"grey, 4 bits, interlaced",
         {PngFile::Grey, 4, 3, 2, {0, 1, 2, 3, 4, 5}, {}, {4}, true},
         {grey(0), grey(17), grey(34), grey(51), grey(68, 0), grey(85)}},
    };
}

}  // namespace Testing
