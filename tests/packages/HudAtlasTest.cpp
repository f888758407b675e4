/*
 * Drives the packing of a folder of sprites into one HUD atlas from end to end. Each test writes
 * small PNGs under a temporary folder, has Content::WriteHudAtlas turn them into a colour picture,
 * an alpha picture and a binary configuration, and then reads the output back. Sprites and
 * settings must be in place before that call, and Records and Picture work only after it, because
 * they dereference what they read without a check. The last test covers folders and settings that
 * must be refused before anything is written.
 */
#include <algorithm>
#include <memory>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "hud/atlas/CAtlasMng.h"
#include "platform/base/Files.h"
#include "platform/graphics/Bitmap.h"
#include "qel-content/HudAtlas.h"
#include "serialization/CSerialize.h"
#include "support/TempFolder.h"

namespace {

using namespace Platform;
using testing::HasSubstr;
using testing::ThrowsMessage;

class HudAtlasTest : public testing::Test {
protected:
    /// A sprite of one colour, with a transparent column on its left.
    void AddSprite(const std::string& name, int width, int height, Color32 colour) const {
        Bitmap sprite(width, height, colour);
        // The clear column marks the sprite's left edge, so a test can tell whether the packer
        // kept the full rectangle or trimmed it.
        for (int y = 0; y < height; ++y) sprite.at(0, y) = {};
        folder.Write("art/HudTest/" + name + ".png", AsText(*EncodePng(sprite)));
    }

    Bitmap Picture(const std::string& file) const { return *DecodeImage(*ReadFile(folder / "hud" / file)); }

    /// The configuration as the app reads it.
    std::unique_ptr<CAtlasMng> Records() const {
        auto records = std::make_unique<CAtlasMng>();
        // The bytes stay in a local of their own, so they outlive the archive that reads them.
        const Bytes bytes = *ReadFile(folder / "hud/assets_byte.bytes");
        CSerialize ar(SerializeType::read, bytes);
        records->Serialize(ar);
        // The ids can be made only once the records have been read.
        records->MakeSpriteAtlasID();
        return records;
    }

    Testing::TempFolder folder;
};

TEST_F(HudAtlasTest, EachImageBecomesASpriteWhoseRectangleHoldsItsPixels) {
    AddSprite("talk_bk", 40, 30, {250, 240, 220, 255});
    AddSprite("blood_red", 24, 12, {200, 20, 20, 128});
    AddSprite("team_flag", 28, 30, {20, 90, 230, 255});
    folder.Write("art/HudTest/atlas.json", R"({"slices": {"talk_bk": [10, 8, 20, 14]}})");
    // The source ends in a slash here, which leaves a std::filesystem::path with an empty file
    // name. The atlas must still be called HudTest, as the lookup below expects.
    Content::WriteHudAtlas(folder / "art/HudTest/", folder / "hud");

    const std::unique_ptr<CAtlasMng> owned = Records();
    const CAtlasMng& records = *owned;
    // An assertion that stops the test, since the lookups below are dereferenced.
    ASSERT_EQ(records.GetAllSpriteNumb(), 3);
    const UITexAtlas& atlas = *records.GetAltas("HudTest");
    EXPECT_EQ(atlas.m_szTexName, "HudTest_mini.png");
    EXPECT_EQ(atlas.m_szShaderName, CAtlasMng::kMainAlphaShader);
    // Colour and opacity lie in two pictures that share one layout, so the same x and y serve for
    // both.
    const Bitmap colour = Picture("HudTest_mini.png"), alpha = Picture("HudTest_mini_alpha.png");
    ASSERT_EQ(colour.width(), atlas.m_nTexWidth);
    ASSERT_EQ(alpha.height(), atlas.m_nTexHeight);

    const struct {
        const char* name;
        Color32 colour;
    } sprites[] = {
        {"blood_red", {200, 20, 20, 128}}, {"talk_bk", {250, 240, 220, 255}}, {"team_flag", {20, 90, 230, 255}}};
    for (const auto& expected : sprites) {
        SCOPED_TRACE(expected.name);
        const UISpriteInfo& sprite = *records.GetSprite(expected.name);
        EXPECT_EQ(sprite.m_szAtlasName, "HudTest");
        // The configuration counts rows from the top, the picture from the bottom.
        const int left = static_cast<int>(sprite.outer.x), right = left + static_cast<int>(sprite.outer.width) - 1;
        // With a picture 64 rows high, a sprite at y 0 and 30 high has its top in row 64 - 1 - 0 =
        // 63 and its bottom in row 63 - 30 + 1 = 34. Both ends are inclusive.
        const int top = atlas.m_nTexHeight - 1 - static_cast<int>(sprite.outer.y);
        const int bottom = top - static_cast<int>(sprite.outer.height) + 1;
        // Corners show an offset of a single pixel, which the middle of a plain sprite would hide.
        // The left one is taken a column further in, past the transparent column.
        for (const auto [x, y] : {std::pair(right, top), std::pair(right, bottom), std::pair(left + 1, top)}) {
            const Color32 pixel = colour.at(x, y);
            EXPECT_EQ(pixel.r, expected.colour.r);
            EXPECT_EQ(pixel.b, expected.colour.b);
            EXPECT_EQ(alpha.at(x, y).a, expected.colour.a);
        }
        EXPECT_EQ(alpha.at(left, top).a, 0) << "the sprite's own transparent column";
    }
    // Ids follow the names, and a slice is counted from the sprite's top left.
    EXPECT_EQ(records.SpriteNameToID("blood_red"), 1);
    // The ids count from 1 in the order of the names, not of the files' making: talk_bk was
    // written first, yet blood_red is 1 and team_flag is 3.
    EXPECT_EQ(records.SpriteNameToID("team_flag"), 3);
    const UISpriteInfo& bubble = *records.GetSprite("talk_bk");
    EXPECT_EQ(bubble.inner, (Rect{bubble.outer.x + 10, bubble.outer.y + 8, 20, 14}));
    // A sprite without a slice has an inner rectangle equal to its outer one.
    EXPECT_EQ(records.GetSprite("team_flag")->inner, records.GetSprite("team_flag")->outer);
}

// Packs the same sprites twice into one folder under two atlas names. The second run must take
// away the first one's pictures and records but leave a file that it did not make.
TEST_F(HudAtlasTest, AnAtlasReplacesTheOneMadeBeforeAndLeavesNoPictureThatNothingNames) {
    AddSprite("talk_bk", 40, 30, {250, 240, 220, 255});
    Content::WriteHudAtlas(folder / "art/HudTest", folder / "hud");
    folder.Write("hud/HUDSprite.mat", "the app's own");
    // The default copy takes the files directly inside the folder, so only the atlas name differs
    // between the two runs.
    std::filesystem::copy(folder / "art/HudTest", folder / "art/HudGame");
    Content::WriteHudAtlas(folder / "art/HudGame", folder / "hud");

    std::vector<std::string> files;
    for (const auto& path : ListFolder(folder / "hud")) files.push_back(path.filename().string());
    // The listing's order is not relied on. Sorting goes by character code, which puts "HUD"
    // before "Hud" and lower case last.
    std::ranges::sort(files);
    EXPECT_THAT(files,
                testing::ElementsAre("HUDSprite.mat", "HudGame_mini.png", "HudGame_mini.png.json",
                                     "HudGame_mini_alpha.png", "HudGame_mini_alpha.png.json", "assets_byte.bytes"));
    EXPECT_TRUE(Records()->GetAltas("HudGame"));
    EXPECT_EQ(Records()->GetAllAtlasNumb(), 1);
}

// Rebuilds the starter's configuration from its sprites and compares it byte for byte with the
// shipped one. A sprite or setting changed without shipping the new result fails here, and so
// would a packer whose output varied between runs.
TEST_F(HudAtlasTest, TheStarterShipsTheSpritesThatItsAtlasIsMadeFromAndNoOtherAtlas) {
    const std::filesystem::path starter = QEL_STARTER;
    ASSERT_TRUE(std::filesystem::exists(starter / "art/HudGame" / Content::kAtlasSettingsFile));
    Content::WriteHudAtlas(starter / "art/HudGame", folder / "hud");
    EXPECT_EQ(*ReadFile(folder / "hud/assets_byte.bytes"), *ReadFile(starter / "app/Resources/HUD/assets_byte.bytes"));
    for (const auto& path : ListFolder(starter / "app/Resources/HUD")) {
        const std::string file = path.filename().string();
        // Other files may lie beside the atlas, so just the names that contain "_mini" are
        // checked.
        if (file.find("_mini") != std::string::npos) EXPECT_TRUE(file.starts_with("HudGame_mini")) << file;
    }
}

// The steps build on each other: each one cures the previous complaint so that the next check is
// reached. The order of the writes therefore matters.
TEST_F(HudAtlasTest, AFolderThatMakesNoAtlasIsRefusedByName) {
    const auto refuses = [&](const std::string& message) {
        SCOPED_TRACE(message);
        EXPECT_THAT([&] { Content::WriteHudAtlas(folder / "art/HudTest", folder / "hud"); },
                    ThrowsMessage<std::runtime_error>(HasSubstr(message)));
    };
    refuses("HudTest: not a folder");
    folder.Write("art/HudTest/atlas.json", "{}");
    refuses("HudTest: holds no image");
    AddSprite("talk_bk", 40, 30, {250, 240, 220, 255});
    folder.Write("art/HudTest/atlas.json", R"({"slices": {"talk": [1, 1, 2, 2]}})");
    refuses("atlas.json: slices names talk, which is no image of the folder");
    // Each number is checked in 64 bits, and each error names the file, the sprite and the member.
    const std::pair<std::string, std::string> slices[] = {
        {R"({"slices": {"talk_bk": [30, 1, 20, 2]}})",
         "atlas.json: the slice of talk_bk: its width, inside its 40 x 30 pixels, must be 1 to 10, not 20"},
        {R"({"slices": {"talk_bk": [1, 1, 4294967297, 2]}})", "its width, inside its 40 x 30 pixels, must be 1 to 39"},
        {R"({"slices": {"talk_bk": [2147483647, 0, 2, 1]}})", "its x, inside its 40 x 30 pixels, must be 0 to 39"},
        {R"({"slices": {"talk_bk": [1, 18446744073709551615, 2, 1]}})",
         "its y, inside its 40 x 30 pixels, must be 0 to 29"},
        {R"({"slices": {"talk_bk": [1, -1, 2, 1]}})", "its y, inside its 40 x 30 pixels, must be 0 to 29, not -1"},
        {R"({"slices": {"talk_bk": [1, 1, 1.0, 1]}})",
         "the slice of talk_bk: its width, inside its 40 x 30 pixels, must be a whole number, not 1.0"},
        {R"({"slices": {"talk_bk": [1, 1, 2, 0]}})", "its height, inside its 40 x 30 pixels, must be 1 to 29, not 0"},
        {R"({"slices": {"talk_bk": [1, 1, 2]}})",
         "the slice of talk_bk must be [x, y, width, height] inside its 40 x 30 pixels, not [1,1,2]"},
        {R"({"slice": {"talk_bk": [1, 1, 2, 2]}})",
         R"(atlas.json: "slice" is no member of the file, which holds only "slices")"},
        {R"({"slices": [1]})", R"(atlas.json: "slices" must be an object whose members are sprite names)"},
        {R"([])", R"(atlas.json: must be an object that holds "slices")"},
        {"// [\r" + std::string(1'000'000, '[') + std::string(1'000'000, ']'),
         "atlas.json: line 2, column 513: nested deeper than 512 levels"},
    };
    for (const auto& [settings, message] : slices) {
        folder.Write("art/HudTest/atlas.json", settings);
        refuses(message);
    }
    // Valid settings again, so that the destination is the one thing left to refuse. It spells the
    // sprite folder differently, which a plain comparison of the text would miss.
    folder.Write("art/HudTest/atlas.json", "{}");
    EXPECT_THAT([&] { Content::WriteHudAtlas(folder / "art/HudTest", folder / "art/./HudTest/"); },
                ThrowsMessage<std::runtime_error>(HasSubstr("HudTest/: must not be the folder of the sprites")));
    EXPECT_FALSE(std::filesystem::exists(folder / "art/HudTest/assets_byte.bytes"));
    // An image that cannot be decoded stops the run with its name instead of being skipped.
    folder.Write("art/HudTest/talk_bk.jpg", "not a picture");
    refuses("talk_bk.jpg");
    // None of the refusals above has even created the output folder.
    EXPECT_FALSE(std::filesystem::exists(folder / "hud"));
}

}  // namespace
