/*
 * Tests the table of animated sprites, from its binary record to the sprite id of a single frame.
 * A configuration is handed to the shared manager, which replaces its table and answers lookups by
 * gif id. Each frame holds a sprite name until its id is first asked for, and then keeps the
 * result. That makes the order matter: a name resolved before the atlas configuration has loaded
 * stays at 0.
 */
#include "hud/AtlasFixture.h"
#include "hud/atlas/UISpriteGif.h"

namespace {

using Testing::HandBytes;

// Builds one single-frame gif per id, with a width of ten times the id. The frame's name is a
// number on purpose; tests that want a real sprite overwrite it.
UISpriteGifConfig Table(std::initializer_list<int> ids) {
    UISpriteGifConfig cfg;
    for (const int id : ids) {
        UIGifXMLList gif;
        gif.ID = id;
        gif.Width = 10 * id;
        gif.frame.resize(1);
        gif.frame[0].SpriteName = "12";
        cfg.gifList.push_back(gif);
    }
    return cfg;
}

class SpriteGifTest : public Testing::AtlasTest {
protected:
    UISpriteGifManager& gifs = UISpriteGifManager::Instance();
};

TEST_F(SpriteGifTest, TheTableIsReadFromItsBinaryRecord) {
    HandBytes bytes;
    // The record holds one gif with id 7, 48 wide and 32 high, followed by its frame count of 2.
    // Each frame is a name, a gap time and four integers, the last being the scaled height.
    bytes.Int(1).Int(7).Int(48).Int(32).Int(2);
    bytes.Str("fire_0").Float(0.1f).Int(1).Int(2).Int(3).Int(4);
    bytes.Str("fire_1").Float(0.3f).Int(0).Int(0).Int(0).Int(0);
    UISpriteGifConfig cfg;
    CSerialize reader(SerializeType::read, bytes.view());
    cfg.Serialize(reader);
    gifs.SetSpriteCfgConfig(&cfg);

    const UISpriteGif* gif = gifs.GetSpriteGif(7);
    ASSERT_NE(gif, nullptr);
    EXPECT_EQ(gifs.GetSpriteGifWidth(7), 48);
    EXPECT_EQ(gifs.GetSpriteGifHeight(7), 32);
    ASSERT_EQ(gif->m_FrameInfo->size(), 2);
    const UISpriteGifFrame& first = (*gif->m_FrameInfo)[0];
    EXPECT_FLOAT_EQ(first.m_fNextGapTime, 0.1f);
    EXPECT_EQ(first.m_nScaleHeight, 4);
    EXPECT_EQ(first.m_SpriteName, "fire_0");

    CSerialize writer(SerializeType::write);
    cfg.Serialize(writer);
    const Platform::ByteView written = writer.written();
    // Writing must give back the same bytes, which pins the field order in both directions.
    EXPECT_EQ(std::string(written.begin(), written.end()), bytes.str());
}

TEST_F(SpriteGifTest, TheLargestIdIsNeverLoweredAndLaterRecordsWin) {
    UISpriteGifConfig first = Table({5, 3});
    gifs.SetSpriteCfgConfig(&first);
    EXPECT_EQ(gifs.GetMaxGifID(), 5);
    UISpriteGifConfig second = Table({2});
    gifs.SetSpriteCfgConfig(&second);
    // The second table replaced the first, so gif 5 is gone, yet the largest id stays at 5. It is
    // therefore an upper bound and not proof that the gif exists.
    EXPECT_EQ(gifs.GetMaxGifID(), 5);
    EXPECT_FALSE(gifs.IsValidGif(5));
    EXPECT_TRUE(gifs.IsValidGif(2));

    UISpriteGifConfig twice = Table({7, 7});
    // Both records have id 7 and a width of 70 at first; the changed width shows that the later
    // one is kept.
    twice.gifList[1].Width = 99;
    gifs.SetSpriteCfgConfig(&twice);
    EXPECT_EQ(gifs.GetSpriteGifWidth(7), 99);

    gifs.SetSpriteCfgConfig(nullptr);
    EXPECT_TRUE(gifs.m_SpriteGif.empty());
    EXPECT_EQ(gifs.GetSpriteGif(7), nullptr);
    EXPECT_EQ(gifs.GetSpriteGifWidth(7), 0);
}

TEST_F(SpriteGifTest, ALargestIdOfZeroTakesTheNextOneAsItComes) {
    UISpriteGifConfig cfg = Table({-1});
    gifs.SetSpriteCfgConfig(&cfg);
    // A largest id of 0 counts as not yet set, so even -1 replaces it; 4 then wins in the ordinary
    // way by being larger.
    EXPECT_EQ(gifs.GetMaxGifID(), -1);
    cfg = Table({4});
    gifs.SetSpriteCfgConfig(&cfg);
    EXPECT_EQ(gifs.GetMaxGifID(), 4);
}

TEST_F(SpriteGifTest, AFrameResolvesItsSpriteOnceByNameOrAsANumber) {
    HandBytes config;
    config.Byte(4).Int(1).Int(1).Sprite(4, "fire_0", "a", 1, 1).Int(1).Atlas(4, "a", 1);
    UISpriteGifConfig cfg = Table({1, 2});
    cfg.gifList[1].frame[0].SpriteName = "fire_0";
    gifs.SetSpriteCfgConfig(&cfg);
    WriteConfig(config);
    // Resolved while the configuration is still on its way: 0, for good.
    UISpriteGifFrame& early = (*gifs.GetSpriteGif(2)->m_FrameInfo)[0];
    EXPECT_EQ(early.m_nSpriteID(), 0);
    // Resolving clears the name, so nothing is left to look up again once the configuration has
    // arrived.
    EXPECT_EQ(early.m_SpriteName, "");

    LoadedManager();
    EXPECT_EQ(early.m_nSpriteID(), 0);
    UISpriteGifFrame& numbered = (*gifs.GetSpriteGif(1)->m_FrameInfo)[0];
    EXPECT_EQ(numbered.m_nSpriteID(), 12);

    // A fresh table brings an unresolved frame with the same name, and now that the configuration
    // is loaded it resolves to 1.
    cfg = Table({3});
    cfg.gifList[0].frame[0].SpriteName = "fire_0";
    gifs.SetSpriteCfgConfig(&cfg);
    // This copies the pointer to the frames, not the frames, which is why the id resolved through
    // it shows up in the manager's own gif.
    const auto frames = gifs.GetSpriteGif(3)->m_FrameInfo;
    EXPECT_EQ((*frames)[0].m_nSpriteID(), 1);
    EXPECT_EQ((*gifs.GetSpriteGif(3)->m_FrameInfo)[0].m_nChangeSpriteID, 1) << "every holder sees the resolved id";

    EXPECT_EQ(UISpriteGifFrame::IntParse(" -7 "), -7);
    EXPECT_EQ(UISpriteGifFrame::IntParse("x"), 0);
    EXPECT_EQ(UISpriteGifFrame::IntParse(""), 0);
}

}  // namespace
