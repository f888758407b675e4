/*
 * Turns a marked-up string into a flat run of units in m_Sprites, plus one object per link in
 * m_CustomObj. ParseText walks an index over m_szText. At a "[" it hands over to ParseObject,
 * whose helpers push units or change the colour stack and answer where the walk resumes.
 * Characters and link characters take the colour on top of m_colors at the moment they are pushed,
 * so the order of pushes and colour codes matters. Helpers index into m_szText, so it must stay
 * unchanged until the walk ends. Only then may the glyph characters gathered in m_ValidChars
 * replace it.
 */
#include "hud/text/HUDTextParse.h"

#include <algorithm>
#include <climits>

#include "hud/atlas/CAtlasMng.h"
#include "platform/base/Text.h"

using namespace Platform;

RunLocal<std::unique_ptr<HUDTextParse>> HUDTextParse::s_pTextParse;

namespace {

constexpr char16_t kLineFeed = 10;

bool IsDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

int HexValue(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
}

bool AllOf(std::u16string_view text, int from, int to, bool (*test)(char16_t)) {
    for (int k = from; k < to; ++k) {
        if (!test(text[k])) return false;
    }
    return true;
}

bool IsHex(char16_t c) {
    return HexValue(c) >= 0;
}

int Length(std::u16string_view text) {
    return static_cast<int>(text.size());
}

/// One more decimal digit, clamped to the field's largest value.
int Extended(int number, char16_t digit, int largest) {
    // The product is taken in 64 bits, as ten times a number near INT_MAX overflows an int. With a
    // largest value of 32767, the number 3276 and the digit 8 make 32768, which is cut to 32767.
    // Further digits leave it there.
    const long long extended = static_cast<long long>(number) * 10 + (digit - u'0');
    return static_cast<int>(std::min<long long>(extended, largest));
}

std::int16_t ToShort(int value) {
    // Negative sizes become 0 and large ones 32767, so the narrowing cast can't wrap a size into a
    // negative one.
    return static_cast<std::int16_t>(std::clamp(value, 0, static_cast<int>(INT16_MAX)));
}

}  // namespace

HUDTextParse& HUDTextParse::Instance() {
    // Built on first use, and Init runs at once so that the buffers have their starting size
    // before the first parse.
    if (!*s_pTextParse) {
        *s_pTextParse = std::make_unique<HUDTextParse>();
        (*s_pTextParse)->Init();
    }
    return **s_pTextParse;
}

void HUDTextParse::Init() {
    m_Sprites.assign(kFirstLength, HUDCharInfo());
    m_ValidChars.assign(kFirstLength, 0);
    LineHeight.assign(kFirstLength, 0);
    m_colors.Clear();
    m_CustomObj.clear();
}

void HUDTextParse::ParseText(std::string_view text) {
    ParseText(ToUtf16(text));
}

// The counts restart at 0 but the buffers keep their size, so units past m_SpriteCount may still
// hold an earlier parse's data. Clearing m_bLookups makes the position tables be rebuilt for the
// new text when a form first needs them. An empty text leaves with all counts at 0.
void HUDTextParse::ParseText(std::u16string_view text) {
    m_szText = text;
    m_SpriteCount = 0;
    m_nCharCount = 0;
    m_colors.Clear();
    m_CustomObj.clear();
    m_bCharDirty = false;
    m_bLookups = false;
    if (text.empty()) return;

    const int length = Length(m_szText);
    // Each branch moves i forward by at least one, and so does each helper behind ParseObject,
    // which is what ends the loop.
    for (int i = 0; i < length;) {
        const char16_t c = m_szText[i];
        if (c == 0) {
            ++i;
        } else if (c == kLineFeed) {
            push_enter(kLineFeed, i++);
        } else if (c == u'[') {
            // ParseObject also sets m_bCharDirty, so even a "[" that turns out to be plain text
            // causes m_szText to be replaced at the end.
            i = ParseObject(i);
        } else if (c == u'\\' && i + 1 < length && m_szText[i + 1] == u'n') {
            // The escape is two characters in the text, a backslash and an "n", but makes one
            // unit. A backslash before any character other than "n" or a second backslash is
            // pushed as it stands.
            push_enter(kLineFeed, i);
            i += 2;
        } else if (c == u'\\' && i + 1 < length && m_szText[i + 1] == u'\\') {
            push_char(u'\\', i);
            i += 2;
        } else {
            push_char(c, i++);
        }
    }
    // Must wait for the end of the walk: the position tables and i refer to the text as it was
    // given. For "a[FF0000]b[-]" the text becomes "ab".
    if (m_bCharDirty) m_szText.assign(m_ValidChars.data(), m_nCharCount);
}

void HUDTextParse::AutoGrow() {
    // Doubling keeps the total copying linear; the floor of 1 lets an empty buffer grow too. Both
    // buffers must keep the same length, because NextUnit checks only m_Sprites before a caller
    // writes to m_ValidChars. That holds as a unit adds at most one character, so m_nCharCount
    // never passes m_SpriteCount.
    const std::size_t length = 2 * std::max<std::size_t>(m_Sprites.size(), 1);
    m_Sprites.resize(length);
    m_ValidChars.resize(length);
}

HUDCharInfo& HUDTextParse::NextUnit() {
    if (m_SpriteCount >= static_cast<int>(m_Sprites.size())) AutoGrow();
    HUDCharInfo& unit = m_Sprites[m_SpriteCount++];
    // The slot may hold a unit from an earlier parse, so it is reset here and callers set only the
    // members that differ from the defaults. The returned reference lasts until the next call,
    // which may move the buffer.
    unit = HUDCharInfo();
    return unit;
}

void HUDTextParse::push_char(char16_t ch, int /*pos*/) {
    HUDCharInfo& unit = NextUnit();
    unit.CharType = UIFontUnitType::UnitType_Char;
    unit.bChar = true;
    unit.ch = ch;
    SetLastColor(unit);
    // A line feed pushed here takes a unit but adds nothing to the characters to draw. NextUnit
    // has already made room for this write.
    if (ch != kLineFeed) m_ValidChars[m_nCharCount++] = ch;
}

void HUDTextParse::push_enter(char16_t ch, int /*pos*/) {
    HUDCharInfo& unit = NextUnit();
    unit.CharType = UIFontUnitType::UnitType_Enter;
    unit.ch = ch;
}

void HUDTextParse::push_icon(int id, int w, int h, int /*pos*/) {
    PushSized(UIFontUnitType::UnitType_Icon, id, w, h);
}

void HUDTextParse::push_gif(int id, int w, int h, int /*pos*/) {
    PushSized(UIFontUnitType::UnitType_Gif, id, w, h);
}

void HUDTextParse::push_space(int w, int h, int /*pos*/) {
    PushSized(UIFontUnitType::UnitType_Space, 0, w, h);
}

// The unit keeps bChar and bCustomColor false, so icons, gifs and spaces take no colour from the
// stack and add nothing to m_ValidChars.
void HUDTextParse::PushSized(UIFontUnitType type, int id, int w, int h) {
    HUDCharInfo& unit = NextUnit();
    unit.CharType = type;
    unit.SpriteID = id;
    unit.SpriteWidth = ToShort(w);
    unit.SpriteHeight = ToShort(h);
}

void HUDTextParse::push_link_char(char16_t ch, int /*pos*/, int /*objIndex*/) {
    HUDCharInfo& unit = NextUnit();
    unit.CharType = UIFontUnitType::UnitType_Link;
    unit.bChar = true;
    unit.ch = ch;
    SetLastColor(unit);
    m_ValidChars[m_nCharCount++] = ch;
}

void HUDTextParse::push_link(const std::u16string& link, const std::string& desc, int pos, UIHyperlinkType type) {
    // The object goes in first, so its index is the list's last. ScaleLinkColor does it the other
    // way round, as it learns the visible text only while pushing.
    m_CustomObj.push_back({.m_szLink = ToUtf8(link), .m_szCustomDesc = desc, .m_HyperlinkType = type});
    const int objIndex = static_cast<int>(m_CustomObj.size()) - 1;
    for (const char16_t ch : link) push_link_char(ch, pos, objIndex);
}

int HUDTextParse::GetX16(int i) const {
    const auto digit = [this](int k) {
        // Positions outside the text, before or after, read as 0 like non-digits do. "1F" gives 1
        // * 16 + 15 = 31.
        return k >= 0 && k < Length(m_szText) ? std::max(HexValue(m_szText[k]), 0) : 0;
    };
    return digit(i) * 16 + digit(i + 1);
}

int HUDTextParse::GetColorValue(std::u16string_view text, int i) {
    int value = 0;
    // A text that ends early gives a shorter number, and a non-digit counts as 0. "300" gives 300,
    // which is cut to 255 so that the callers' casts to a byte can't wrap.
    for (int k = i; k < i + 3 && k < Length(text); ++k) value = value * 10 + (IsDigit(text[k]) ? text[k] - u'0' : 0);
    return std::min(value, 255);
}

bool HUDTextParse::IsColorARGB(std::u16string_view text, int i) {
    // The length is tested first, which keeps the indexing after it in range. Sixteen is three
    // characters of opening, twelve digits and the "]". The "[" itself is not tested, so callers
    // must already know it stands at i.
    return Length(text) >= i + 16 && text[i + 1] == u'1' && text[i + 2] == u'#' && text[i + 15] == u']' &&
           AllOf(text, i + 3, i + 15, IsDigit);
}

bool HUDTextParse::IsColorRGB(std::u16string_view text, int i) {
    return Length(text) >= i + 13 && text[i + 1] == u'2' && text[i + 2] == u'#' && text[i + 12] == u']' &&
           AllOf(text, i + 3, i + 12, IsDigit);
}

Color32 HUDTextParse::GetLastColor() const {
    return m_colors.size > 0 ? m_colors[m_colors.size - 1] : Color32::White();
}

void HUDTextParse::SetLastColor(HUDCharInfo& unit) const {
    // An empty stack leaves bCustomColor false instead of storing white, so a unit without a
    // colour of its own can be told from one coloured white.
    unit.bCustomColor = m_colors.size > 0;
    if (unit.bCustomColor) unit.CustomColor = m_colors[m_colors.size - 1];
}

int HUDTextParse::Emit(int i) {
    push_char(u'[', i);
    // Callers come here only after ParseObject has seen three characters at i, so i + 2 is still
    // inside the text. "[4#x]" therefore shows as "[#x]".
    return i + 2;
}

int HUDTextParse::ParseObject(int i) {
    m_bCharDirty = true;
    const int length = Length(m_szText);
    // The "#" in third place tells the numbered forms from the older "[-]" and "[RRGGBB]" codes,
    // which can't have one there. The length test also guarantees that i + 3 is at most the text's
    // length, which the table lookups in the helpers rely on.
    if (length >= i + 3 && m_szText[i + 2] == u'#') {
        switch (m_szText[i + 1]) {
            case u'0': return ParseEndCode(i);
            case u'1': return TryParseColorARGB(i);
            case u'2': return ParseColorRGB(i);
            case u'4': return ParseIocnID(i);
            case u'5': return ParseIconName(i);
            case u'6': return ParseGifName(i);
            case u'7': return ParseLink(i);
            case u'8': return ParseSpace(i);
            // Only the "[" is dropped; the walk goes on at the "9", so the rest shows as text.
            case u'9': return i + 1;
            default: return Emit(i);
        }
    }
    return TryParseOldColor(i);
}

int HUDTextParse::ParseEndCode(int i) {
    if (Length(m_szText) < i + 4 || m_szText[i + 3] != u']') return Emit(i);
    m_colors.Pop();
    return i + 4;
}

int HUDTextParse::TryParseColorARGB(int i) {
    if (!IsColorARGB(m_szText, i)) return Emit(i);
    return i + AnylseColorARGB(m_szText, i);
}

int HUDTextParse::AnylseColorARGB(std::u16string_view text, int i) {
    const auto part = [&](int k) { return static_cast<std::uint8_t>(GetColorValue(text, k)); };
    // The code gives alpha first, while Color32 takes it last. "[1#128255000064]" makes red 255,
    // green 0, blue 64 and alpha 128.
    m_colors.Add({part(i + 6), part(i + 9), part(i + 12), part(i + 3)});
    return 16;
}

int HUDTextParse::ParseColorRGB(int i) {
    if (!IsColorRGB(m_szText, i)) return Emit(i);
    return i + ApplyColorCode(m_szText, i);
}

int HUDTextParse::TryParseOldColor(int i) {
    // The lengths 3 and 8 stand for "[-]" and "[RRGGBB]". When no code is found only the "[" is
    // consumed, so "[abc]" stays visible in full.
    if (const int length = ApplyColorCode(m_szText, i); length == 3 || length == 8) return i + length;
    push_char(u'[', i);
    return i + 1;
}

int HUDTextParse::ColorCodeLength(std::u16string_view text, int i) {
    const int length = Length(text);
    // Link text is probed at arbitrary positions, so the bounds and the "[" are checked here
    // before the forms are compared.
    if (i >= length || text[i] != u'[') return 0;
    if (length >= i + 3 && text[i + 1] == u'-' && text[i + 2] == u']') return 3;
    if (length >= i + 8 && text[i + 7] == u']' && AllOf(text, i + 1, i + 7, IsHex)) return 8;
    if (IsColorARGB(text, i)) return 16;
    if (IsColorRGB(text, i)) return 13;
    if (length >= i + 4 && text[i + 1] == u'0' && text[i + 2] == u'#') return 4;
    return 0;
}

int HUDTextParse::ApplyColorCode(std::u16string_view text, int i) {
    const int length = ColorCodeLength(text, i);
    const auto hex = [&](int k) { return static_cast<std::uint8_t>(HexValue(text[k]) * 16 + HexValue(text[k + 1])); };
    const auto decimal = [&](int k) { return static_cast<std::uint8_t>(GetColorValue(text, k)); };
    // The length alone identifies the form, so ColorCodeLength must give a different length to
    // each kind of code that is handled differently; 3 and 4 both pop. "[FF8000]" has length 8 and
    // pushes red 255, green 128, blue 0, fully opaque.
    switch (length) {
        case 3:
        case 4: m_colors.Pop(); break;
        case 8: m_colors.Add({hex(i + 1), hex(i + 3), hex(i + 5), 255}); break;
        case 13: m_colors.Add({decimal(i + 3), decimal(i + 6), decimal(i + 9), 255}); break;
        case 16: AnylseColorARGB(text, i); break;
        default: break;
    }
    return length;
}

int HUDTextParse::ParseMulNumb(int start, int (&numbers)[3]) const {
    numbers[0] = numbers[1] = numbers[2] = 0;
    const int largest[3] = {INT_MAX, INT16_MAX, INT16_MAX};
    int current = 0;
    bool semicolon = false;
    bool digit = false;
    for (int k = start; k < Length(m_szText); ++k) {
        const char16_t c = m_szText[k];
        // At least one digit or ";" is required, so "[4#]" fails while "[4#;;]" gives three zeros.
        // Missing numbers stay 0, as in "[4#12]", which gives 12, 0, 0.
        if (c == u']') return semicolon || digit ? k : -1;
        if (IsDigit(c)) {
            digit = true;
            // Numbers after the third are checked for form but not kept; the test also guards the
            // array.
            if (current < 3) numbers[current] = Extended(numbers[current], c, largest[current]);
        } else if (c == u';') {
            semicolon = true;
            ++current;
        } else {
            return -1;
        }
    }
    return -1;
}

int HUDTextParse::ParseIocnID(int i) {
    int numbers[3];
    const int close = ParseMulNumb(i + 3, numbers);
    if (close < 0) return Emit(i);
    push_icon(numbers[0], numbers[1], numbers[2], i);
    return close + 1;
}

int HUDTextParse::ParseIconName(int i) {
    PrepareLookups();
    // The tables have one entry more than the text has characters, so this is valid even when the
    // text ends right after the "#".
    const int close = m_nextClose[i + 3];
    if (close < 0) return Emit(i);
    const std::string name = ToUtf8(std::u16string_view(m_szText).substr(i + 3, close - i - 3));
    const CAtlasMng* atlases = CAtlasMng::instance();
    // The size is given as 0 by 0, as this form carries none. Without an atlas manager the icon
    // gets id 0.
    push_icon(atlases ? atlases->SpriteNameToID(name) : 0, 0, 0, i);
    return close + 1;
}

int HUDTextParse::ParseGifName(int i) {
    PrepareLookups();
    const int close = m_nextClose[i + 3];
    if (close < 0) return Emit(i);
    // A read that fails keeps the numbers read so far.
    int numbers[3];
    ParseMulNumb(i + 3, numbers);
    // The result of the read is ignored, since the "]" is already known. "[6#12;x]" pushes a gif
    // with id 12 and size 0 by 0.
    push_gif(numbers[0], numbers[1], numbers[2], i);
    return close + 1;
}

int HUDTextParse::ParseSpace(int i) {
    int width = 0;
    int height = 0;
    // The width must end at the "-" and the height at the "]". Either may be empty and then counts
    // as 0, so "[8#20-]" is 20 wide and 0 high.
    const int dash = ParseNumb(i + 3, u'-', width);
    const int close = dash < 0 ? -1 : ParseNumb(dash + 1, u']', height);
    if (close < 0) return Emit(i);
    push_space(width, height, i);
    return close + 1;
}

int HUDTextParse::ParseNumb(int start, char16_t endChar, int& value) const {
    value = 0;
    for (int k = start; k < Length(m_szText); ++k) {
        const char16_t c = m_szText[k];
        if (c == endChar) return k;
        if (!IsDigit(c)) return -1;
        value = Extended(value, c, INT16_MAX);
    }
    return -1;
}

int HUDTextParse::ParseLink(int i) {
    PrepareLookups();
    const int start = i + 3;
    // The table steps over colour codes, so the "]" of a code inside the link does not end it.
    const int close = m_linkEnd[start];
    if (close < 0) return Emit(i);
    const int semicolon = m_linkSemicolon[start];
    const int textEnd = semicolon >= 0 ? semicolon : close;
    const std::u16string_view all(m_szText);
    std::u16string link(all.substr(start, textEnd - start));
    // Counted in characters, as the kind letter may stand before a description in any script.
    std::u16string_view desc =
        semicolon >= 0 ? all.substr(semicolon + 1, close - semicolon - 1) : std::u16string_view();

    UIHyperlinkType type = UIHyperlinkType::None;
    // At least one character must follow the colon, so a description of just "U:" is kept whole.
    // Any letter before the colon is removed, but only U and F set a type: "U:open" gives
    // Underline and "open", "X:open" gives None and "open".
    if (desc.size() >= 3 && desc[1] == u':') {
        const char16_t kind = desc[0];
        if (kind == u'U' || kind == u'u') type = UIHyperlinkType::Underline;
        if (kind == u'F' || kind == u'f') type = UIHyperlinkType::Underline_Flash;
        desc.remove_prefix(2);
    }
    if (link.find(u'[') == std::u16string::npos) {
        push_link(link, ToUtf8(desc), i, type);
    } else {
        ScaleLinkColor(link, ToUtf8(desc), type, i);
    }
    return close + 1;
}

void HUDTextParse::ScaleLinkColor(std::u16string_view link, const std::string& desc, UIHyperlinkType type, int pos) {
    // The index the object will have once it is added after the loop.
    const int objIndex = static_cast<int>(m_CustomObj.size());
    std::u16string shown;
    for (int k = 0; k < Length(link);) {
        // Codes act on the same stack as the rest of the text, so a colour opened inside a link
        // and not popped there still applies after it. A "[" that starts no code is shown as a
        // link character.
        if (const int code = ApplyColorCode(link, k)) {
            k += code;
            continue;
        }
        push_link_char(link[k], pos, objIndex);
        shown += link[k++];
    }
    m_CustomObj.push_back({.m_szLink = ToUtf8(shown), .m_szCustomDesc = desc, .m_HyperlinkType = type});
}

void HUDTextParse::PrepareLookups() {
    // Built at most once per parse, and only if an icon name, gif or link form occurs. Without the
    // tables, a text full of unclosed forms would be scanned to its end for each of them, in
    // quadratic time.
    if (m_bLookups) return;
    m_bLookups = true;
    const std::u16string_view text(m_szText);
    const int length = Length(text);
    // The extra last entry stays -1 and stands for the end of the text, so the loop can read k + 1
    // or next without a special case.
    m_nextClose.assign(length + 1, -1);
    m_linkEnd.assign(length + 1, -1);
    m_linkSemicolon.assign(length + 1, -1);
    // A walk along a link from any position takes the same steps as one from where it stands, so each position's
    // answer follows from the answer of the next step.
    for (int k = length - 1; k >= 0; --k) {
        m_nextClose[k] = text[k] == u']' ? k : m_nextClose[k + 1];
        if (text[k] == u']') {
            m_linkEnd[k] = k;
            continue;
        }
        const int code = ColorCodeLength(text, k);
        // A colour code is crossed in one step. In "[7#a[-]b]" the link text starts at 3: the walk
        // goes from 3 to 4, over "[-]" to 7 and ends at 8, while m_nextClose[3] is 6.
        const int next = std::min(k + std::max(code, 1), length);
        m_linkEnd[k] = m_linkEnd[next];
        m_linkSemicolon[k] = code == 0 && text[k] == u';' ? k : m_linkSemicolon[next];
        // Only a ";" before the end starts the description.
        if (m_linkEnd[k] < 0) m_linkSemicolon[k] = -1;
    }
}
