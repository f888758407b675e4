/*
 * Checks how a folder of frames is packed into one sheet when content is published. Some tests go
 * the whole way, from added files through Publish and the download to loaded sprites, and compare
 * pixels; others call Content::ArrangeFrames directly, which sets the place of each frame and
 * returns the side of the square. The rest give faulty content and expect Publish to throw a
 * message that tells the fault.
 */
#include <filesystem>
#include <random>

#include <fmt/core.h>

#include "platform/graphics/Sprite.h"
#include "qel-content/SheetPacker.h"
#include "resources/Pictures.h"
#include "support/PngFile.h"
#include "support/ResourceTest.h"

namespace {

using namespace Platform;
using namespace Testing;
using testing::HasSubstr;
using testing::ThrowsMessage;

constexpr const char* kSheet = "Assets/ResOnline/Fx/Spark";

class SpriteSheetPackingTest : public ResourceTest {
protected:
    void AddFrame(const std::string& name, int width, int height, std::uint8_t seed) const {
        AddContent(fmt::format("{}.sheet/{}.png", kSheet, name), PngOf(Pattern(width, height, seed)));
    }
};

TEST_F(SpriteSheetPackingTest, AFolderOfFramesIsPublishedAsOneImageWithItsNamedSprites) {
    AddFrame("Spark_01", 30, 12, 1);
    AddFrame("Spark_02", 7, 20, 2);
    AddFrame("Spark_03", 9, 9, 3);
    // The settings in the folder hold for the whole sheet: the filter ends up on its texture and
    // the pivot on each of its sprites.
    AddContent(fmt::format("{}.sheet/sheet.json", kSheet), R"({"pivot": [0.5, 0], "filter": "point"})");
    const auto bundles = [&] {
        const std::filesystem::directory_iterator files(folder / "cdn/CDN/PC");
        return std::ranges::count_if(files, [](const auto& file) { return file.path().extension() == ".bundle"; });
    };
    Publish("1");
    Publish("2");
    EXPECT_EQ(bundles(), 1) << "packing again gives the same file";
    ASSERT_TRUE(Update());

    const auto sprites = Await(res->LoadSubAsset(std::string(kSheet) + ".png")->GetAsset(true));
    ASSERT_EQ(sprites.size(), 3);
    const Ref<Texture> texture = sprites.front().As<Sprite>()->texture();
    // With a free pixel on each side the frames take 32 x 14, 9 x 22 and 11 x 11. In a square of
    // 32 the first fills a row alone and the others need a row 22 high, 14 + 22 = 36 in all, so
    // the side goes up to 64.
    EXPECT_EQ(texture->width(), 64);
    EXPECT_EQ(texture->filter, TextureFilter::Point);
    for (std::size_t i = 0; i < sprites.size(); ++i) {
        const auto sprite = sprites[i].As<Sprite>();
        EXPECT_EQ(sprite->name(), fmt::format("Spark_0{}", i + 1));
        EXPECT_EQ(sprite->pivot(), (Vector2{0.5f, 0}));
        const Rect at = sprite->rect();
        const PixelRect area{int(at.x), int(at.y), int(at.width), int(at.height)};
        const int size[][2] = {{30, 12}, {7, 20}, {9, 9}};
        EXPECT_TRUE(Holds(texture->bitmap(), area, Pattern(size[i][0], size[i][1], std::uint8_t(i + 1))))
            << sprite->name();
    }
}

// Padded to 16 x 16, 16 x 12 and 16 x 8, the first two share the bottom row of a 32 x 32 sheet, and the last goes
// above them. Rows of one height only, each its own, would need 36 pixels.
TEST_F(SpriteSheetPackingTest, FramesGoIntoTheLowestRowWithRoomInTheSmallestSquareThatTheRowsFill) {
    // Each frame needs 2 pixels more both ways: 1 x 1 takes 3 x 3 and gets 4; 30 x 30 fills 32
    // exactly, while 31 x 30 needs 33 and gets 64; four frames of 6 x 6 take 8 x 8 each and fill
    // 16 two by two. The first two cases hold the same frames in opposite order, which must not
    // change the side.
    const struct {
        std::vector<std::pair<int, int>> sizes;
        int side;
    } cases[] = {
        {{{14, 14}, {14, 10}, {14, 6}}, 32},
        {{{14, 6}, {14, 10}, {14, 14}}, 32},
        {{{30, 12}, {7, 20}, {9, 9}}, 64},
        {{{1, 1}}, 4},
        {{{30, 30}}, 32},
        {{{31, 30}}, 64},
        {{{6, 6}, {6, 6}, {6, 6}, {6, 6}}, 16},
    };
    for (const auto& [sizes, side] : cases) {
        std::vector<Content::Frame> frames;
        frames.reserve(sizes.size());
        for (const auto& [width, height] : sizes) frames.push_back({.picture = Bitmap(width, height)});
        EXPECT_EQ(Content::ArrangeFrames(frames, "Spark.sheet"), side)
            << sizes.size() << " frames, the first " << sizes[0].first << " x " << sizes[0].second;
    }
}

// On frames of every size the places keep their pixel apart and stay inside the sheet.
TEST_F(SpriteSheetPackingTest, NoTwoFramesMeetAndAllLieInsideTheSheet) {
    std::mt19937 random(29);
    for (int round = 0; round < 200; ++round) {
        std::vector<Content::Frame> frames(std::uniform_int_distribution(1, 24)(random));
        for (Content::Frame& frame : frames)
            frame.picture =
                Bitmap(std::uniform_int_distribution(1, 40)(random), std::uniform_int_distribution(1, 40)(random));
        const int side = Content::ArrangeFrames(frames, "Spark.sheet");
        for (std::size_t i = 0; i < frames.size(); ++i) {
            const PixelRect& a = frames[i].place;
            ASSERT_EQ(std::pair(a.width, a.height), std::pair(frames[i].picture.width(), frames[i].picture.height()));
            ASSERT_TRUE(a.x >= 1 && a.y >= 1 && a.x + a.width + 1 <= side && a.y + a.height + 1 <= side) << round;
            for (std::size_t j = 0; j < i; ++j) {
                const PixelRect& b = frames[j].place;
                // Two frames are apart if a gap of 2 pixels, one for each, lies between them on at
                // least one axis. After a frame at x = 1 with width 6, the next may start at 9 (1
                // + 6 + 2).
                const bool apart = a.x + a.width + 2 <= b.x || b.x + b.width + 2 <= a.x || a.y + a.height + 2 <= b.y ||
                                   b.y + b.height + 2 <= a.y;
                ASSERT_TRUE(apart) << "round " << round << ": frames " << j << " and " << i;
            }
        }
    }
}

TEST_F(SpriteSheetPackingTest, ASheetMayNotTakeTheAddressOfAnImage) {
    AddFrame("Spark_01", 4, 4, 1);
    // The folder Spark.sheet is published as Spark.png, which is the very address of the image
    // added here.
    AddContent(std::string(kSheet) + ".png", PngOf(Pattern(2, 2, 1)));
    EXPECT_THAT([&] { Publish(); }, ThrowsMessage<std::runtime_error>(HasSubstr("Spark.png is there already")));
}

TEST_F(SpriteSheetPackingTest, ASheetWithoutFramesIsAnError) {
    AddContent(fmt::format("{}.sheet/notes.txt", kSheet), "none");
    EXPECT_THAT([&] { Publish(); }, ThrowsMessage<std::runtime_error>(HasSubstr("holds no image")));
}

TEST_F(SpriteSheetPackingTest, FramesOfEveryKindOfPngKeepTheirPixelsInTheSheet) {
    const std::vector<PngKind> kinds = EveryPngKind();
    // Two digits make the order of the names the order of the kinds; without the zero, Kind_10
    // would come before Kind_2.
    for (std::size_t i = 0; i < kinds.size(); ++i)
        AddContent(fmt::format("{}.sheet/Kind_{:02}.png", kSheet, i), AsText(kinds[i].file.Write()));
    PublishAndUpdate();

    const auto sprites = Await(res->LoadSubAsset(std::string(kSheet) + ".png")->GetAsset(true));
    ASSERT_EQ(sprites.size(), kinds.size());
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        SCOPED_TRACE(kinds[i].what);
        const auto sprite = sprites[i].As<Sprite>();
        const Bitmap& sheet = sprite->texture()->bitmap();
        const Rect at = sprite->rect();
        const int width = kinds[i].file.width, height = kinds[i].file.height;
        ASSERT_EQ(std::pair(int(at.width), int(at.height)), std::pair(width, height));
        // The listed pixels run row by row from the top, while y in the sheet counts from the
        // bottom. In a picture 4 wide and 3 high, pixel 5 is in column 1 and row 1, so it lies 3 -
        // 1 - 1 = 1 above the frame's lowest row.
        for (int p = 0; p < std::ssize(kinds[i].pixels); ++p)
            EXPECT_EQ(sheet.at(int(at.x) + p % width, int(at.y) + height - 1 - p / width), kinds[i].pixels[p]);
    }
}

TEST_F(SpriteSheetPackingTest, WhatTheAppWouldRefuseIsNotPublished) {
    const std::string sheet = std::string(kSheet) + ".sheet/", icon = "Assets/ResOnline/Ui/Icon.png";
    // This good frame stays through all the cases, so each fails through its own files and the
    // Publish at the end can succeed.
    AddFrame("Spark_01", 4, 4, 1);
    const std::string deep = std::string(1'000'000, '[') + std::string(1'000'000, ']');
    // Columns count from 1: the second pivot begins in column 21, and the NUL byte follows the two
    // braces in column 3. A bare PNG signature is no whole image, while a picture cut after 60
    // bytes is a damaged one.
    const struct {
        std::vector<std::pair<std::string, std::string>> files;
        const char* complaint;
    } cases[] = {
        {{{sheet + "sheet.json", R"({"pivot": [0.5, 0], "typo": 1})"}}, "sheet.json: typo is not a known member"},
        {{{sheet + "sheet.json", R"({"filter": "blurry"})"}}, R"(sheet.json: filter must be one of "point")"},
        {{{sheet + "sheet.json", R"({"a": )" + deep + "}"}},
         "sheet.json: line 1, column 518: nested deeper than 512 levels"},
        {{{sheet + "sheet.json", "{\"a\": // ]\r" + deep + "}"}},
         "sheet.json: line 2, column 512: nested deeper than 512 levels"},
        {{{sheet + "sheet.json", R"({"pivot": [0.5, 0], "pivot": [0.5, 0]})"}},
         R"(sheet.json: line 1, column 21: the member "pivot" is given twice)"},
        {{{sheet + "sheet.json", std::string("{}") + '\0' + " garbage ]]]"}},
         "sheet.json: line 1, column 3: a NUL byte"},
        {{{sheet + "Spark_02.png", "not a picture"}}, "Spark_02.png: not a whole PNG or JPEG image"},
        {{{icon, "\x89PNG\r\n\x1A\n"}}, "Icon.png: not a whole PNG or JPEG image"},
        {{{icon, PngOf(Pattern(4, 4, 1)).substr(0, 60)}}, "Icon.png: the image is damaged"},
        {{{icon, PngOf(Pattern(4, 4, 1))}, {icon + ".json", R"({"pivot": "middle"})"}}, "Icon.png.json: pivot must be"},
        {{{icon, PngOf(Pattern(4, 4, 1))}, {icon + ".json", R"({"sprites": [{"name": "a", "rect": [0, 0, 8, 8]}]})"}},
         "Icon.png.json: sprites[0].rect must lie within the image of 4 x 4 pixels"},
    };
    for (const auto& [files, complaint] : cases) {
        SCOPED_TRACE(complaint);
        for (const auto& [address, content] : files) AddContent(address, content);
        EXPECT_THAT([&] { Publish(); }, ThrowsMessage<std::runtime_error>(HasSubstr(complaint)));
        for (const auto& [address, content] : files) std::filesystem::remove(folder / "content" / address);
        EXPECT_FALSE(std::filesystem::exists(folder / "cdn/CDN/PC/Brume.version")) << "nothing was published";
    }
    Publish();
}

}  // namespace
