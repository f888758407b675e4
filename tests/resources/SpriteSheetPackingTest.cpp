#include <fmt/core.h>

#include "platform/graphics/Sprite.h"
#include "resources/Pictures.h"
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

TEST_F(SpriteSheetPackingTest, ASheetMayNotTakeTheAddressOfAnImage) {
    AddFrame("Spark_01", 4, 4, 1);
    AddContent(std::string(kSheet) + ".png", PngOf(Pattern(2, 2, 1)));
    EXPECT_THAT([&] { Publish(); }, ThrowsMessage<std::runtime_error>(HasSubstr("Spark.png is there already")));
}

TEST_F(SpriteSheetPackingTest, ASheetWithoutFramesIsAnError) {
    AddContent(fmt::format("{}.sheet/notes.txt", kSheet), "none");
    EXPECT_THAT([&] { Publish(); }, ThrowsMessage<std::runtime_error>(HasSubstr("a sheet needs at least one image")));
}

}  // namespace
