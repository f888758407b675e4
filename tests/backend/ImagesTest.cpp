#include <SDL_image.h>

#include "platform/graphics/Bitmap.h"
#include "support/PixelTest.h"
#include "support/PngFile.h"

namespace {

using namespace Platform;
using testing::HasSubstr;
using Testing::IsColor;

constexpr Color32 kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255};

/// 16 x 8 pixels, red on the left and blue on the right.
Bitmap Halves() {
    Bitmap picture(16, 8, kRed);
    for (int y = 0; y < 8; ++y) {
        for (int x = 8; x < 16; ++x) picture.at(x, y) = kBlue;
    }
    return picture;
}

Bytes EncodeJpeg(const Bitmap& picture) {
    const Bytes png = *EncodePng(picture);
    SDL_Surface* surface = IMG_Load_RW(SDL_RWFromConstMem(png.data(), int(png.size())), 1);
    Bytes jpeg(64 << 10);
    SDL_RWops* out = SDL_RWFromMem(jpeg.data(), int(jpeg.size()));
    EXPECT_EQ(IMG_SaveJPG_RW(surface, out, 0, 95), 0) << SDL_GetError();
    jpeg.resize(std::size_t(SDL_RWtell(out)));
    SDL_RWclose(out);
    SDL_FreeSurface(surface);
    return jpeg;
}

void WriteBigEndian(Bytes& file, std::size_t at, int bytes, std::uint32_t value) {
    for (int i = bytes - 1; i >= 0; --i, value >>= 8) file[at + std::size_t(i)] = std::uint8_t(value);
}

TEST(Images, JpegAndPngDecodeToTheirPixels) {
    Bitmap picture = Halves();
    picture.at(0, 0) = {0, 255, 0, 128};
    const Bitmap png = *DecodeImage(*EncodePng(picture));
    EXPECT_EQ(png.at(0, 0), (Color32{0, 255, 0, 128}));
    EXPECT_EQ(png.at(15, 7), kBlue);

    const Bitmap jpeg = *DecodeImage(EncodeJpeg(Halves()));
    ASSERT_EQ(std::pair(jpeg.width(), jpeg.height()), std::pair(16, 8));
    EXPECT_THAT(jpeg.at(2, 1), IsColor(kRed, 16));
    EXPECT_THAT(jpeg.at(13, 6), IsColor(kBlue, 16));
}

/// Each colour type and bit depth that PNG allows, with the pixels that the file means: low depths of grey scaled up
/// by repeating their bits, tRNS as alpha, and 16-bit channels by their high byte.
struct PngKind {
    const char* what;
    Testing::PngFile file;
    /// From the top row, left to right.
    std::vector<Color32> pixels;
};

std::vector<PngKind> PngKinds() {
    using Testing::PngFile;
    constexpr Color32 kInk{10, 20, 30, 255}, kGlass{40, 50, 60, 128}, kGone{70, 80, 90, 0}, kSun{250, 200, 0, 255};
    const auto grey = [](std::uint8_t value, std::uint8_t alpha = 255) { return Color32{value, value, value, alpha}; };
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

TEST(Images, EveryKindOfPngDecodesToTheRgbaThatItMeans) {
    for (const PngKind& kind : PngKinds()) {
        SCOPED_TRACE(kind.what);
        const auto picture = DecodeImage(kind.file.Write());
        ASSERT_TRUE(picture) << picture.error();
        ASSERT_EQ(std::pair(picture->width(), picture->height()), std::pair(kind.file.width, kind.file.height));
        for (int i = 0; i < std::ssize(kind.pixels); ++i) {
            const int x = i % picture->width(), y = picture->height() - 1 - i / picture->width();
            EXPECT_EQ(picture->at(x, y), kind.pixels[std::size_t(i)]) << "pixel " << i;
        }
    }
}

TEST(Images, APngThatIsCutShortOrDamagedIsRefused) {
    const Bytes whole = PngKinds()[5].file.Write();
    const std::pair<std::string, Bytes> cases[] = {
        {"without its end", Bytes(whole.begin(), whole.end() - 12)},
        {"cut in its data", Bytes(whole.begin(), whole.begin() + 40)},
        {"with a wrong checksum",
         [&] {
             Bytes damaged = whole;
             damaged[29] ^= 1;
             return damaged;
         }()},
    };
    for (const auto& [what, file] : cases) {
        SCOPED_TRACE(what);
        EXPECT_THAT(DecodeImage(file).error(), HasSubstr("the image is damaged"));
    }
}

TEST(Images, AnImageThatClaimsAnAbsurdSizeIsRefusedBeforeItIsDecoded) {
    Bytes png = *EncodePng(Halves());
    WriteBigEndian(png, 16, 4, 60'000);
    WriteBigEndian(png, 20, 4, 60'000);
    EXPECT_THAT(DecodeImage(png).error(), HasSubstr("sides must be 1 to 8192 pixels, not 60000 x 60000"));

    Bytes jpeg = EncodeJpeg(Halves());
    const std::size_t frame =
        std::string_view(reinterpret_cast<const char*>(jpeg.data()), jpeg.size()).find("\xFF\xC0");
    ASSERT_NE(frame, std::string_view::npos);
    WriteBigEndian(jpeg, frame + 5, 2, 0);
    EXPECT_THAT(DecodeImage(jpeg).error(), HasSubstr("not 16 x 0"));

    jpeg = EncodeJpeg(Halves());
    jpeg.resize(jpeg.size() / 2);
    EXPECT_THAT(DecodeImage(jpeg).error(), HasSubstr("not a whole PNG or JPEG image"));
}

}  // namespace
