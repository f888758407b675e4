/*
 * Encodes small pictures as PNG and JPEG, decodes them and compares the pixels, then damages the
 * encoded bytes and checks the reason given for refusing them. Successful decoding yields a
 * picture whose row 0 is at the bottom; failure yields an error text. The damage is done at fixed
 * offsets of the two formats.
 */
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
    // SDL_image reads the picture from PNG bytes, which must stay alive until it has loaded them,
    // as the stream doesn't copy them.
    const Bytes png = *EncodePng(picture);
    SDL_Surface* surface = IMG_Load_RW(SDL_RWFromConstMem(png.data(), int(png.size())), 1);
    Bytes jpeg(64 << 10);
    SDL_RWops* out = SDL_RWFromMem(jpeg.data(), int(jpeg.size()));
    // The 0 keeps the stream open after saving, because its position is read next to learn how
    // much of the 64 KiB buffer was filled.
    EXPECT_EQ(IMG_SaveJPG_RW(surface, out, 0, 95), 0) << SDL_GetError();
    jpeg.resize(std::size_t(SDL_RWtell(out)));
    SDL_RWclose(out);
    SDL_FreeSurface(surface);
    return jpeg;
}

void WriteBigEndian(Bytes& file, std::size_t at, int bytes, std::uint32_t value) {
    // Fills from the last byte backwards: 60000 is 0xEA60, so four bytes become 00 00 EA 60.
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
    // JPEG is lossy, so the probes stay away from the colour edge at x = 8 and allow a difference
    // of 16.
    EXPECT_THAT(jpeg.at(2, 1), IsColor(kRed, 16));
    EXPECT_THAT(jpeg.at(13, 6), IsColor(kBlue, 16));
}

TEST(Images, EveryKindOfPngDecodesToTheRgbaThatItMeans) {
    for (const Testing::PngKind& kind : Testing::EveryPngKind()) {
        SCOPED_TRACE(kind.what);
        const auto picture = DecodeImage(kind.file.Write());
        ASSERT_TRUE(picture) << picture.error();
        ASSERT_EQ(std::pair(picture->width(), picture->height()), std::pair(kind.file.width, kind.file.height));
        for (int i = 0; i < std::ssize(kind.pixels); ++i) {
            // Expected pixels are listed from the top row down. In a picture 4 wide and 3 high,
            // pixel 5 is at x = 1, y = 3 - 1 - 1 = 1.
            const int x = i % picture->width(), y = picture->height() - 1 - i / picture->width();
            EXPECT_EQ(picture->at(x, y), kind.pixels[std::size_t(i)]) << "pixel " << i;
        }
    }
}

TEST(Images, APngThatIsCutShortOrDamagedIsRefused) {
    // A PNG's closing chunk takes 12 bytes. Its signature and header chunk take 33, the header's
    // checksum starting at byte 29, so a cut at 40 falls inside the chunk that follows.
    const Bytes whole = Testing::EveryPngKind()[5].file.Write();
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
    // Width and height are at bytes 16 and 20. The header's checksum no longer fits them, yet the
    // size is what gets reported, so it must be checked first.
    WriteBigEndian(png, 16, 4, 60'000);
    WriteBigEndian(png, 20, 4, 60'000);
    EXPECT_THAT(DecodeImage(png).error(), HasSubstr("sides must be 1 to 8192 pixels, not 60000 x 60000"));

    Bytes jpeg = EncodeJpeg(Halves());
    const std::size_t frame =
        std::string_view(reinterpret_cast<const char*>(jpeg.data()), jpeg.size()).find("\xFF\xC0");
    ASSERT_NE(frame, std::string_view::npos);
    // After the two marker bytes come a length of two bytes and a precision of one, so the height
    // is at offset 5.
    WriteBigEndian(jpeg, frame + 5, 2, 0);
    EXPECT_THAT(DecodeImage(jpeg).error(), HasSubstr("not 16 x 0"));

    jpeg = EncodeJpeg(Halves());
    jpeg.resize(jpeg.size() / 2);
    EXPECT_THAT(DecodeImage(jpeg).error(), HasSubstr("not a whole PNG or JPEG image"));
}

}  // namespace
