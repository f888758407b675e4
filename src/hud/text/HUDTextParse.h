#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/containers/BetterList.h"
#include "hud/text/UIFont.h"
#include "platform/base/RunLocal.h"

/// One layout unit of a parsed text. The layout writes the position, the row and the measured size.
struct HUDCharInfo {
    UIFontUnitType CharType = UIFontUnitType::UnitType_Char;
    /// Drawn as a glyph of the font: plain and link characters.
    bool bChar = false;
    bool bCustomColor = false;
    /// 10 for a line break, 0 for a space of the space form.
    char16_t ch = 0;
    /// The sprite id of an icon, the animation id of a gif.
    int SpriteID = 0;
    std::int16_t SpriteWidth = 0;
    std::int16_t SpriteHeight = 0;
    Platform::Color32 CustomColor;
    int nX = 0;
    int nY = 0;
    int nLine = 0;
    int LineH = 0;
};

/// Lays one text with inline markup out into units: characters, icons, animated sprites, link characters, fixed
/// spaces and line breaks, coloured from a stack that the markup pushes and pops.
///
///     "a[FF0000]b[-]"          a red "b"; "[1#AAARRRGGGBBB]" and "[2#RRRGGGBBB]" give decimal colours, "[0#]" pops
///     "[4#id;w;h]" "[5#name]"  an icon by sprite id and size, or by sprite name
///     "[6#id;w;h]"             an animated sprite
///     "[7#text;U:desc]"        a link, underlined ("U:") or flashing ("F:"); its text may hold colour codes
///     "[8#W-H]"                a fixed space;  "\n" a line break, "\\" a backslash
///
/// Markup that is incomplete stays visible as text. Any text, invalid UTF-8 included, is parsed in linear time. One
/// shared instance serves all callers, and each parse overwrites the last: read the results first. Main thread only.
class HUDTextParse {
public:
    static HUDTextParse& Instance();

    void Init();
    void ParseText(std::string_view text);
    void ParseText(std::u16string_view text);
    void AutoGrow();

    void push_char(char16_t ch, int pos);
    void push_enter(char16_t ch, int pos);
    void push_icon(int id, int w, int h, int pos);
    void push_gif(int id, int w, int h, int pos);
    void push_space(int w, int h, int pos);
    void push_link_char(char16_t ch, int pos, int objIndex);
    void push_link(const std::u16string& link, const std::string& desc, int pos, UIHyperlinkType type);

    /// The two characters of the text at i as hexadecimal digits; any other character counts as 0.
    int GetX16(int i) const;
    /// The three characters at i as a decimal number, at most 255.
    static int GetColorValue(std::u16string_view text, int i);
    static bool IsColorARGB(std::u16string_view text, int i);
    static bool IsColorRGB(std::u16string_view text, int i);
    /// The top of the colour stack, or opaque white.
    Platform::Color32 GetLastColor() const;
    void SetLastColor(HUDCharInfo& unit) const;

    /// The first m_SpriteCount units are the last parse's.
    std::vector<HUDCharInfo> m_Sprites;
    /// Per-row heights, for the layout.
    std::vector<std::int16_t> LineHeight;
    int m_SpriteCount = 0;
    /// The text; after a parse that met markup, the characters to draw as glyphs.
    std::u16string m_szText;
    std::vector<char16_t> m_ValidChars;
    int m_nCharCount = 0;
    /// The last parse met a "[".
    bool m_bCharDirty = false;
    BetterList<Platform::Color32> m_colors;
    /// One for each link of the last parse, in order.
    std::vector<UIFontCustomObject> m_CustomObj;

private:
    static constexpr int kFirstLength = 100;

    /// Each answers the index at which the walk goes on.
    int ParseObject(int i);
    int ParseEndCode(int i);
    int TryParseColorARGB(int i);
    int AnylseColorARGB(std::u16string_view text, int i);
    int ParseColorRGB(int i);
    int TryParseOldColor(int i);
    int ParseIocnID(int i);
    int ParseIconName(int i);
    int ParseGifName(int i);
    int ParseLink(int i);
    void ScaleLinkColor(std::u16string_view link, const std::string& desc, UIHyperlinkType type, int pos);
    int ParseSpace(int i);
    /// From the start to the end character; answers the index of that character, or -1.
    int ParseNumb(int start, char16_t endChar, int& value) const;
    /// Three numbers "a;b;c" up to the "]"; answers the index of the "]", or -1.
    int ParseMulNumb(int start, int (&numbers)[3]) const;
    /// Pushes a "[" and skips the character after it.
    int Emit(int i);
    /// The length of a colour code at i, 0 when none starts there.
    static int ColorCodeLength(std::u16string_view text, int i);
    /// Applies a colour code at i of the text and answers its length, 0 when none starts there.
    int ApplyColorCode(std::u16string_view text, int i);
    void PrepareLookups();
    HUDCharInfo& NextUnit();
    /// An icon, a gif or a space.
    void PushSized(UIFontUnitType type, int id, int w, int h);

    // Where markup ends, by position, worked out once for each parse that needs it: the first "]" at or after a
    // position, and the end and the ";" of a link whose text starts there (-1 for none).
    std::vector<int> m_nextClose;
    std::vector<int> m_linkEnd;
    std::vector<int> m_linkSemicolon;
    bool m_bLookups = false;

    static RunLocal<std::unique_ptr<HUDTextParse>> s_pTextParse;
};
