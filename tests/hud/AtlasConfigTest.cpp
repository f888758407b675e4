/*
 * Checks how CAtlasMng turns configuration bytes into sprite and atlas records, writes them back
 * as binary and text, and answers lookups, reloads and damaged input. TwoAtlases supplies the same
 * small configuration for the format versions 0 to 4. Most tests feed such bytes to a local
 * manager and need no files. The last two go through the shared instance, which reads its
 * configuration from the test folder, so a file has to be written before the first use.
 */
#include "hud/AtlasFixture.h"
#include "platform/scene/SceneObject.h"
#include "serialization/CSerialize.h"
#include "serialization/SerializeText.h"

namespace {

using namespace Platform;
using testing::ElementsAre;
using Testing::HandBytes;
using testing::HasSubstr;

class AtlasConfigTest : public Testing::AtlasTest {};

/// Two atlases whose stored ids run against the map order, and one sprite on the second.
HandBytes TwoAtlases(int version) {
    HandBytes bytes;
    bytes.Byte(static_cast<std::uint8_t>(version));
    // The save count exists from version 3 on; Sprite and Atlas leave out what a version lacks in
    // the same way. b stands before a with the higher id, which shows whether the order or the
    // stored id decided.
    if (version >= 3) bytes.Int(5);
    bytes.Int(1).Sprite(version, "hp", "a", 1, 1, 12.5f, 4);
    bytes.Int(2).Atlas(version, "b", 2, "HUD/Sprite", 512, 128, true).Atlas(version, "a", 1);
    return bytes;
}

TEST_F(AtlasConfigTest, EachVersionReadsTheFieldsItHasAndDefaultsTheRest) {
    struct Case {
        int version;
        int idOfB;
        std::string shaderOfB;
        int saveCount;
        bool canScaleB;
    };
    // Version 0 stores no ids, so the atlases are numbered as they come: b gets 1, a gets 2. From
    // version 1 on the stored 2 and 1 hold. The other columns keep their default until the version
    // that brings the field.
    for (const Case& c : {Case{0, 1, "", 0, false}, Case{1, 2, "", 0, false}, Case{2, 2, "HUD/Sprite", 0, false},
                          Case{3, 2, "HUD/Sprite", 5, false}, Case{4, 2, "HUD/Sprite", 5, true}}) {
        SCOPED_TRACE(c.version);
        CAtlasMng mng;
        mng.InitCfg(TwoAtlases(c.version).view());
        const UITexAtlas* b = mng.GetAltas("b");
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->m_nAtlasID, c.idOfB);
        EXPECT_EQ(mng.AtlasNameToID("a"), 3 - c.idOfB);
        EXPECT_EQ(b->m_szShaderName, c.shaderOfB);
        // m_nFileVersion holds the save count, not the format version from the first byte: a
        // version 4 file gives 5.
        EXPECT_EQ(mng.m_nFileVersion, c.saveCount);
        EXPECT_EQ(b->IsCanLOD(), c.canScaleB);
        EXPECT_EQ(b->m_szTexName, "b.png");
        EXPECT_EQ(b->coordinates(), UITexAtlas::Coordinates::Pixels);
        EXPECT_EQ(b->texWidth(), 512);
        // The sprite finds its atlas by name. In version 0 it has no stored atlas id, and a has
        // the id 2.
        EXPECT_EQ(mng.GetSpriteAtlasID("hp"), mng.AtlasNameToID("a"));
        // The file stores corners, here 1, 1, 11.5 and 3, which the reader has to turn back into a
        // size of 10.5 by 2.
        EXPECT_EQ(mng.GetSprite("hp")->inner, (Rect{1, 1, 10.5f, 2}));
        EXPECT_EQ(mng.m_nLoadNumb, 1);
        EXPECT_EQ(mng.n_nObjNumb, 13);
    }
}

TEST_F(AtlasConfigTest, TheWriterGivesVersionFourByteForByte) {
    CAtlasMng mng;
    mng.InitCfg(TwoAtlases(4).view());
    CSerialize writer(SerializeType::write);
    // Only input of version 4 can come back byte for byte, since the writer adds the fields that
    // older versions lack.
    mng.Serialize(writer);
    const ByteView written = writer.written();
    EXPECT_EQ(std::string(written.begin(), written.end()), TwoAtlases(4).str());
}

TEST_F(AtlasConfigTest, ClashingAndOutOfRangeIdsTakeTheLowestFreeSlots) {
    HandBytes bytes;
    bytes.Byte(4).Int(1).Int(4);
    bytes.Sprite(4, "s1", "x", 3).Sprite(4, "s2", "x", 3).Sprite(4, "s3", "y", 5).Sprite(4, "s4", "gone", 6);
    bytes.Int(3).Atlas(4, "x", 2).Atlas(4, "y", 2).Atlas(4, "z", 0);
    CAtlasMng mng;
    EXPECT_TRUE((mng.InitCfg(bytes.view()), true));

    // x comes first and keeps 2; y asks for 2 as well and gets 1, the lowest free id; z has none
    // stored and gets 3.
    EXPECT_EQ(mng.AtlasNameToID("x"), 2);
    EXPECT_EQ(mng.AtlasNameToID("y"), 1);
    EXPECT_EQ(mng.AtlasNameToID("z"), 3);
    // Of four sprites, id 5 (count + 1) is kept and leaves a gap; 6 (count + 2) is replaced.
    EXPECT_EQ(mng.SpriteNameToID("s1"), 3);
    EXPECT_EQ(mng.SpriteNameToID("s2"), 1);
    EXPECT_EQ(mng.SpriteNameToID("s3"), 5);
    EXPECT_EQ(mng.SpriteNameToID("s4"), 2);
    // Ids need not be dense, so a lookup below the highest id can still answer null.
    EXPECT_EQ(mng.GetSpriteByID(4), nullptr);
    EXPECT_EQ(mng.GetSpriteByID(5)->name, "s3");
    EXPECT_EQ(mng.GetSpriteAtlasID("s3"), 1);
    EXPECT_FALSE(mng.MakeSpriteAtlasID()) << "a second pass finds every id in place";
}

TEST_F(AtlasConfigTest, LookupsAnswerNullZeroOrTheEmptyDefaults) {
    HandBytes bytes;
    bytes.Byte(4).Int(1).Int(3);
    bytes.Sprite(4, "narrow", "a", 1, 0, 10.4f).Sprite(4, "wide", "a", 2, 0, 10.5f).Sprite(4, "lost", "nowhere", 3);
    bytes.Int(1).Atlas(4, "a", 1);
    CAtlasMng mng;
    mng.InitCfg(bytes.view());

    // Sizes are rounded to whole numbers, a half upwards: 10.4 gives 10 and 10.5 gives 11.
    EXPECT_EQ(mng.GetSpriteWidth(1), 10);
    EXPECT_EQ(mng.GetSpriteWidth(2), 11);
    EXPECT_EQ(mng.GetSpriteHeight(2), 8);
    // The atlas of "lost" is not in the file: its id is 0, the fast lookup answers null and the
    // safe one the default atlas, while the name stays readable.
    EXPECT_EQ(mng.GetAtlasIDBySpriteID(3), 0);
    EXPECT_EQ(mng.FastGetAtlasBySpriteID(3), nullptr);
    EXPECT_EQ(mng.GetSafeAltasBySpriteID(3), mng.m_defTexAltas.get());
    EXPECT_EQ(*mng.GetAtlasNameBySpriteName("lost"), "nowhere");
    EXPECT_EQ(mng.FastGetAtlasBySpriteID(1), mng.GetAltas("a"));
    EXPECT_THAT(mng.GetAllSprite(), ElementsAre(mng.GetSprite("narrow"), mng.GetSprite("wide"), mng.GetSprite("lost")));
    // Ids start at 1, so 0 and -1 lie below the range and 4 is one above the three sprites.
    for (const int id : {0, -1, 4, 1 << 30}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(mng.GetSpriteByID(id), nullptr);
        EXPECT_EQ(mng.GetAtlasByID(id), nullptr);
        EXPECT_EQ(mng.GetSpriteWidth(id), 0);
        EXPECT_EQ(mng.GetAtlasRefBySpriteID(id), 0);
        EXPECT_FALSE(mng.IsLoadAtlasBySpriteID(id));
        // An unknown sprite has no size, so whatever draws it stays empty.
        const UISpriteInfo* fallback = mng.GetSafeSpriteByID(id);
        EXPECT_EQ(fallback, &mng.m_defSprite);
        EXPECT_EQ(fallback->outer, Rect{});
        EXPECT_EQ(fallback->m_nAtlasID, 0);
    }
    // A configuration may hold records under the empty name; no lookup by name finds them.
    mng.m_AllSprite.emplace("", std::make_shared<UISpriteInfo>(*mng.GetSprite("narrow")));
    // Without these records the empty name would be just another unknown one, and the loop would
    // not show that it is refused.
    mng.m_TexAtlas.emplace("", std::make_shared<UITexAtlas>(*mng.GetAltas("a")));
    for (const std::string name : {"", "unknown"}) {
        EXPECT_EQ(mng.GetAltas(name), nullptr);
        EXPECT_EQ(mng.GetAtlasNameBySpriteName(name), nullptr);
        EXPECT_EQ(mng.GetSpriteAtlasID(name), 0);
        EXPECT_EQ(mng.SpriteNameToID(name), 0);
        EXPECT_EQ(mng.AtlasNameToID(name), 0);
        EXPECT_EQ(mng.GetSprite(name), nullptr);
        EXPECT_EQ(mng.GetAltasBySpriteName(name), nullptr);
    }
}

TEST_F(AtlasConfigTest, ADamagedRecordGivesDefaults) {
    const std::string whole = TwoAtlases(4).str();
    // 0 leaves nothing and 3 ends inside the save count. 20 loses the last letter of the sprite's
    // second name: 9 bytes up to the sprite count, 6 for the first name, 5 of 6 for the second.
    // The last cut takes the scaling flag and two letters of a shader name.
    for (const std::size_t cut : {std::size_t{0}, std::size_t{3}, std::size_t{20}, whole.size() - 3}) {
        SCOPED_TRACE(cut);
        const std::string part = whole.substr(0, cut);
        CAtlasMng mng;
        mng.InitCfg(ByteView(reinterpret_cast<const std::uint8_t*>(part.data()), part.size()));
        for (const UISpriteInfo* sprite : mng.GetAllSprite()) EXPECT_GE(sprite->m_nNameID, 1);
        EXPECT_LE(mng.GetAllAtlasNumb(), 2);
        EXPECT_FALSE(mng.m_bLoadingCfg);
    }
    HandBytes huge;
    // The sprite count is -5 and the atlas count about a billion, with no bytes behind it. Neither
    // may yield a record.
    huge.Byte(4).Int(0).Int(-5).Int(1 << 30);
    CAtlasMng mng;
    mng.InitCfg(huge.view());
    EXPECT_EQ(mng.GetAllSpriteNumb(), 0);
    EXPECT_EQ(mng.GetAllAtlasNumb(), 0);
}

TEST_F(AtlasConfigTest, TheTextFormNamesEachField) {
    CAtlasMng mng;
    mng.InitCfg(TwoAtlases(4).view());
    SerializeText writer(SerializeType::write);
    mng.SerializeToTxt(writer);
    const ByteView written = writer.written();
    const std::string text(written.begin(), written.end());
    EXPECT_TRUE(
        text.starts_with("Version:4\r\nSaveCount:5\r\nAllSprite:1\r\nSprite:hp\r\nname:hp\r\nouter:0,0,12.5,4\r\n"))
        << text;
    EXPECT_THAT(text, HasSubstr("AtlasName:a\r\nNameID:1\r\nAtlasID:1\r\nAllAtlas:2\r\nAtlas:b\r\nAtlasName:b\r\n"));
    EXPECT_THAT(text, HasSubstr("ShaderName:HUD/Sprite\r\nCanScale:True\r\n"));

    CAtlasMng back;
    SerializeText reader(SerializeType::read, written);
    // SerializeToTxt serves both directions; the mode of the serializer decides whether it writes
    // the fields or fills them.
    back.SerializeToTxt(reader);
    EXPECT_EQ(back.m_nFileVersion, 5);
    ASSERT_NE(back.GetAltas("b"), nullptr);
    EXPECT_TRUE(back.GetAltas("b")->IsCanLOD());
    EXPECT_EQ(back.GetAltas("b")->m_nAtlasID, 2);
    EXPECT_EQ(back.m_AllSprite.at("hp")->outer, (Rect{0, 0, 12.5f, 4}));
}

TEST_F(AtlasConfigTest, AReloadTakesANewerFileOnceAndKeepsTheAtlasRecords) {
    CAtlasMng mng;
    mng.InitCfg(TwoAtlases(4).view());
    UITexAtlas* b = mng.GetAltas("b");
    b->m_material = Make<Material>();
    b->m_nRef = 2;

    HandBytes newer;
    // Save count 6 beats the loaded 5. The sprite is stored with atlas id 0, so only the name
    // leads it to c.
    newer.Byte(4).Int(6).Int(1).Sprite(4, "mp", "c", 1, 0);
    newer.Int(2).Atlas(4, "b", 2, "HUD/Sprite", 256, 256).Atlas(4, "c", 3);
    mng.ReloadCfg(newer.view());
    EXPECT_EQ(mng.m_nFileVersion, 6);
    EXPECT_EQ(mng.m_nLoadNumb, 2);
    // The record is updated in place, so pointers that callers hold to b stay valid and show the
    // new size.
    EXPECT_EQ(mng.GetAltas("b"), b);
    EXPECT_EQ(b->texWidth(), 256);
    EXPECT_EQ(b->m_nRef, 2);
    EXPECT_TRUE(b->m_material);
    EXPECT_NE(mng.GetAltas("a"), nullptr) << "an atlas that the new file lacks stays";
    EXPECT_EQ(mng.GetSprite("hp"), nullptr);
    EXPECT_EQ(mng.GetSpriteAtlasID("mp"), mng.AtlasNameToID("c"));
    EXPECT_EQ(mng.AtlasNameToID("c"), 3);

    const UISpriteInfo* mp = mng.GetSprite("mp");
    // Save counts 6 and 5 do not beat the loaded 6, and the third call brings no data. The counter
    // still goes from 2 to 4, so it does not tell whether a file was applied; the unchanged
    // address of mp does.
    mng.ReloadCfg(newer.view());
    mng.ReloadCfg(TwoAtlases(4).view());
    mng.ReloadCfg(std::nullopt);
    EXPECT_EQ(mng.GetSprite("mp"), mp) << "a file that is not newer changes nothing";
    EXPECT_EQ(mng.m_nLoadNumb, 4);
    // The atlas with a material was sent to fetch its bundle again; without a server it keeps what it has.
    StepUntil([&] { return CAtlasMng::CAtlasLoader::instance().m_nTaskNumb == 0; });
    EXPECT_TRUE(b->m_material);
}

TEST_F(AtlasConfigTest, TheFirstUseMakesAHiddenStarterAndLoadsTheConfigurationOnce) {
    WriteConfig(TwoAtlases(4));
    WriteAtlasTexture("a", {255, 0, 0, 255});
    EXPECT_EQ(CAtlasMng::instance_ptr(), nullptr);
    CAtlasMng& mng = LoadedManager();
    EXPECT_EQ(CAtlasMng::instance(), &mng);
    EXPECT_EQ(CAtlasMng::instance_ptr(), &mng);
    const Ref<SceneObject> starter = SceneObject::Find(CAtlasMng::kStartObjectName);
    ASSERT_TRUE(starter);
    EXPECT_EQ(starter->hideFlags, 61);
    EXPECT_EQ(mng.SpriteNameToID("hp"), 1);
    EXPECT_EQ(mng.m_nLoadNumb, 1);

    // Both atlases kept their stored ids, so both textures were preloaded; only "a" has one.
    const auto& textures = *CAtlasMng::m_altasTex;
    // A failed load leaves an entry with an empty texture, so the wait asks for the entry. Waiting
    // for the texture of b would not end.
    StepUntil([&] { return textures.contains("a") && textures.contains("b"); });
    EXPECT_TRUE(textures.at("a"));
    EXPECT_FALSE(textures.at("b"));

    mng.InitCfg(TwoAtlases(4).view());
    EXPECT_EQ(mng.m_nLoadNumb, 1) << "a loaded configuration is not parsed again";
    CAtlasMng::Quit();
    EXPECT_EQ(CAtlasMng::instance_ptr(), nullptr);
    EXPECT_FALSE(starter);
}

TEST_F(AtlasConfigTest, WithoutAConfigurationEverythingIsEmptyAndNothingWaits) {
    CAtlasMng& mng = LoadedManager();
    EXPECT_EQ(mng.GetAllSpriteNumb(), 0);
    EXPECT_EQ(mng.SpriteNameToID("hp"), 0);
    // A missing file also counts as initialised; otherwise each lookup would have reason to start
    // a load again.
    EXPECT_TRUE(mng.m_bInitCfg);
    StepFrames(5);
    EXPECT_EQ(mng.m_nLoadNumb, 0) << "repeated use does not start another load";
}

}  // namespace
