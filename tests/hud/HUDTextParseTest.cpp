/*
 * Checks how marked-up text is split into units for characters, links, icons, animations, spaces
 * and line breaks. Describe and Units turn a parse into a list of words, so that a table can set a
 * text beside what it must give. The tests share one parser instance: a parse replaces the units,
 * links and open colours of the one before, while the buffers keep their grown size.
 */
#include <fmt/format.h>

#include "hud/AtlasFixture.h"
#include "hud/text/HUDTextParse.h"
#include "platform/base/Text.h"

namespace {

using namespace Platform;
using testing::ElementsAre;
using testing::ElementsAreArray;
using Testing::HandBytes;

/// A unit as a word: "a" for a character, "a(FF0000FF)" with its colour, "L:a" for a link character, "icon 12 30x20",
/// "gif 3 0x0", "space 10x4" and "enter".
std::string Describe(const HUDCharInfo& unit) {
    // Empty without a custom colour, so a character after a closed colour reads like one that
    // never had any.
    const std::string colour = unit.bCustomColor
                                   ? fmt::format("({:02X}{:02X}{:02X}{:02X})", unit.CustomColor.r, unit.CustomColor.g,
                                                 unit.CustomColor.b, unit.CustomColor.a)
                                   : "";
    const std::string ch = ToUtf8(std::u16string(1, unit.ch));
    switch (unit.CharType) {
        case UIFontUnitType::UnitType_Char: return ch + colour;
        case UIFontUnitType::UnitType_Link: return "L:" + ch + colour;
        case UIFontUnitType::UnitType_Icon:
            return fmt::format("icon {} {}x{}", unit.SpriteID, unit.SpriteWidth, unit.SpriteHeight);
        case UIFontUnitType::UnitType_Gif:
            return fmt::format("gif {} {}x{}", unit.SpriteID, unit.SpriteWidth, unit.SpriteHeight);
        case UIFontUnitType::UnitType_Space: return fmt::format("space {}x{}", unit.SpriteWidth, unit.SpriteHeight);
        case UIFontUnitType::UnitType_Enter: return "enter";
    }
    return "?";
}

std::vector<std::string> Units(const HUDTextParse& parser) {
    std::vector<std::string> units;
    // m_Sprites is a buffer with spare room, so its size is no count: 150 units lie in 200
    // entries.
    for (int i = 0; i < parser.m_SpriteCount; ++i) units.push_back(Describe(parser.m_Sprites[i]));
    return units;
}

class HUDTextParseTest : public Testing::AtlasTest {
protected:
    HUDTextParse& parser = HUDTextParse::Instance();
};

TEST_F(HUDTextParseTest, MarkupBecomesUnitsAndWhatIsIncompleteStaysText) {
    struct Case {
        std::string text;
        std::vector<std::string> units;
    };
    // Decimal colours have three digits a channel, capped at 255: 128255000000 is alpha 128 and
    // red 255, which reads FF000080; nine digits are red, green and blue. An incomplete tag loses
    // its digit and leaves "[" and "#" as text, while an unknown digit such as 9 stays and the
    // bracket goes. Missing sizes are 0, and a number too large stops at 2147483647 for an id and
    // 32767 for a width.
    const Case cases[] = {
        {"ab", {"a", "b"}},
        {"a[FF0000]b[-]c", {"a", "b(FF0000FF)", "c"}},
        {"[ff8000]x[0#]y", {"x(FF8000FF)", "y"}},
        {"[1#128255000000]x", {"x(FF000080)"}},
        {"[1#999999999999]x", {"x(FFFFFFFF)"}},
        {"[2#000255000]g", {"g(00FF00FF)"}},
        {"[2#00025500]g", {"[", "#", "0", "0", "0", "2", "5", "5", "0", "0", "]", "g"}},
        {"[3#x]", {"[", "#", "x", "]"}},
        {"[9#x]", {"9", "#", "x", "]"}},
        {"[4#12;30;20]", {"icon 12 30x20"}},
        {"[4#7]", {"icon 7 0x0"}},
        {"[4#;]", {"icon 0 0x0"}},
        {"[4#]", {"[", "#", "]"}},
        {"[4#1;2", {"[", "#", "1", ";", "2"}},
        {"[4#99999999999;99999;1]", {"icon 2147483647 32767x1"}},
        {"[5#unknown]", {"icon 0 0x0"}},
        {"[5#open", {"[", "#", "o", "p", "e", "n"}},
        {"[6#3;24;16]", {"gif 3 24x16"}},
        {"[6#3;x]", {"gif 3 0x0"}},
        {"[6#3", {"[", "#", "3"}},
        {"[7#Bob;U:info]", {"L:B", "L:o", "L:b"}},
        {"[7#[FF0000]Bob[-]]", {"L:B(FF0000FF)", "L:o(FF0000FF)", "L:b(FF0000FF)"}},
        {"[7#Bob][4#1;2;3]", {"L:B", "L:o", "L:b", "icon 1 2x3"}},
        {"[7#a[x]", {"L:a", "L:[", "L:x"}},
        {"[7#open", {"[", "#", "o", "p", "e", "n"}},
        {"[8#10-4]", {"space 10x4"}},
        {"[8#-]", {"space 0x0"}},
        {"[8#x-4]", {"[", "#", "x", "-", "4", "]"}},
        {"a\\nb", {"a", "enter", "b"}},
        {"a\nb", {"a", "enter", "b"}},
        {"\\\\", {"\\"}},
        {"\\x", {"\\", "x"}},
        {"\\", {"\\"}},
        {std::string("a\0b", 3), {"a", "b"}},
        {"[-][0#]x[", {"x", "["}},
        {"[", {"["}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A colour left open does not reach the next text: after "[2#000255000]g" the g of the
        // next case has no colour.
        parser.ParseText(c.text);
        EXPECT_THAT(Units(parser), ElementsAreArray(c.units));
    }
}

TEST_F(HUDTextParseTest, LinksCarryTheirTextDescriptionAndKind) {
    struct Case {
        std::string text;
        std::string link;
        std::string desc;
        UIHyperlinkType type;
    };
    // A character and a colon before the description choose the kind and are taken off, even when
    // the character is unknown, as Q; with nothing after it, "U:" stays as the description. The é
    // is two bytes in UTF-8 but counts as one character. Only the first semicolon splits.
    const Case cases[] = {
        {"[7#Bob;U:info]", "Bob", "info", UIHyperlinkType::Underline},
        {"[7#Bob;f:x]", "Bob", "x", UIHyperlinkType::Underline_Flash},
        {"[7#Bob;Q:x]", "Bob", "x", UIHyperlinkType::None},
        {"[7#Bob;U:]", "Bob", "U:", UIHyperlinkType::None},
        {"[7#Bob;é:x]", "Bob", "x", UIHyperlinkType::None},
        {"[7#Bob]", "Bob", "", UIHyperlinkType::None},
        {"[7#a;b;c]", "a", "b;c", UIHyperlinkType::None},
        {"[7#[FF0000]Bob[-]]", "Bob", "", UIHyperlinkType::None},
        {"[7#[1#255000255000]Al[0#];U:d]", "Al", "d", UIHyperlinkType::Underline},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        parser.ParseText(c.text);
        ASSERT_EQ(parser.m_CustomObj.size(), 1);
        const UIFontCustomObject& link = parser.m_CustomObj[0];
        EXPECT_EQ(link.m_type, UIFontUnitType::UnitType_Link);
        EXPECT_EQ(link.m_szLink, c.link);
        EXPECT_EQ(link.m_szCustomDesc, c.desc);
        EXPECT_EQ(link.m_HyperlinkType, c.type);
    }
    parser.ParseText("[7#one][7#two]");
    EXPECT_EQ(parser.m_CustomObj.size(), 2);
    parser.ParseText("plain");
    EXPECT_TRUE(parser.m_CustomObj.empty());
}

TEST_F(HUDTextParseTest, TheTextBecomesTheGlyphCharactersOnceMarkupIsSeen) {
    parser.ParseText("ab");
    EXPECT_FALSE(parser.m_bCharDirty);
    EXPECT_EQ(parser.m_szText, u"ab");
    // With markup the text is rebuilt from plain and link characters alone; the icon and the line
    // break add nothing.
    parser.ParseText("a[FF0000]b[-]c\n[4#1;2;3][7#Lk]");
    EXPECT_TRUE(parser.m_bCharDirty);
    EXPECT_EQ(parser.m_szText, u"abcLk");
    EXPECT_EQ(parser.m_nCharCount, 5);
    parser.ParseText("[4#1;2;3]");
    EXPECT_EQ(parser.m_szText, u"");
}

TEST_F(HUDTextParseTest, IconNamesComeFromTheAtlasManager) {
    HandBytes bytes;
    bytes.Byte(4).Int(1).Int(1).Sprite(4, "star", "a", 1, 1).Int(1).Atlas(4, "a", 1);
    // Must come before LoadedManager, which reads the file. The only sprite gets id 1, an unknown
    // name 0.
    WriteConfig(bytes);
    LoadedManager();
    parser.ParseText("[5#star][5#moon]");
    EXPECT_THAT(Units(parser), ElementsAre("icon 1 0x0", "icon 0 0x0"));
}

TEST_F(HUDTextParseTest, TheBuffersDoubleAndKeepEveryUnit) {
    parser.ParseText(std::string(150, 'x'));
    EXPECT_EQ(parser.m_SpriteCount, 150);
    EXPECT_EQ(parser.m_Sprites.size(), 200);
    EXPECT_EQ(parser.m_ValidChars.size(), 200);
    EXPECT_EQ(parser.LineHeight.size(), 100);
    parser.ParseText("[1#0");
    EXPECT_EQ(parser.m_Sprites.size(), 200) << "buffers keep their grown size";
}

TEST_F(HUDTextParseTest, InvalidUtf8AndNestedOpeningsParseSafely) {
    // Three stray bytes give at least one unit each and two unclosed openings two each, hence
    // seven.
    parser.ParseText("\xff\xfe[7#\xc3[5#");
    EXPECT_GE(parser.m_SpriteCount, 7);
    EXPECT_EQ(parser.m_Sprites[parser.m_SpriteCount - 1].ch, u'#');
    std::string nested;
    // No opening is closed, so each of the five leaves two characters: 10 a round.
    for (int i = 0; i < 2000; ++i) nested += "[7#[5#[6#[4#[8#";
    parser.ParseText(nested);
    EXPECT_EQ(parser.m_SpriteCount, 2000 * 10);
}

TEST_F(HUDTextParseTest, TheHelpersReadDigitsAndTheStack) {
    parser.ParseText("9fZz");
    // Reads two hex digits of the parsed text, so a parse must come first; "Zz" is no hex and
    // gives 0.
    EXPECT_EQ(parser.GetX16(0), 0x9f);
    EXPECT_EQ(parser.GetX16(2), 0);
    // 300 is capped, and the leading zero of 042 does not make it octal.
    EXPECT_EQ(HUDTextParse::GetColorValue(u"300", 0), 255);
    EXPECT_EQ(HUDTextParse::GetColorValue(u"042", 0), 42);
    EXPECT_TRUE(HUDTextParse::IsColorRGB(u"[2#001002003]", 0));
    EXPECT_FALSE(HUDTextParse::IsColorARGB(u"[2#001002003]", 0));
    EXPECT_EQ(parser.GetLastColor(), Color32::White());
    // An unclosed colour is still on the stack after the parse; on an empty stack the last colour
    // is white.
    parser.ParseText("[00FF00]");
    EXPECT_EQ(parser.GetLastColor(), (Color32{0, 255, 0, 255}));
}

}  // namespace
