/*
 * Writes values as lines of escaped text and scans them back token by token. Writers put out the
 * key with WriteHeader, the value with PushPart or push_string, and then a line end. Readers skip
 * the key with ScanKey, then call ScanToken, which collects one unescaped token in m_pTempString
 * for ParseToken or float_parse to convert. Each token replaces the one before, and m_bEndLine
 * tells ReadArray whether the line ended with it. Reads must follow the order of the lines.
 */
#include "serialization/CSerialzieTextStream.h"

#include <charconv>

using namespace Platform;
using namespace Serialization;

namespace {

constexpr std::string_view kLineEnd = "\r\n";

bool IsSeparator(char c) {
    return c == ',' || c == ';';
}

bool IsLineEnd(char c) {
    return c == '\r' || c == '\n';
}

bool IsCommentAt(std::string_view text, std::size_t at) {
    return at + 1 < text.size() && text[at] == '/' && text[at + 1] == '/';
}

/// Where the line after the one that holds `at` begins.
std::size_t NextLine(std::string_view text, std::size_t at) {
    while (at < text.size() && !IsLineEnd(text[at])) ++at;
    // A "\r\n" counts as one line end. The cap is for a last line without one, where adding 1
    // would pass the end of the text.
    return std::min(at + (text.substr(at).starts_with(kLineEnd) ? kLineEnd.size() : 1), text.size());
}

// Mirrors what ScanToken drops or stops at. Only a space at the start needs a backslash, since
// later ones are kept once the token has begun. A colon needs none, because the key ends at the
// first one.
bool NeedsEscape(std::string_view value, std::size_t at) {
    const char c = value[at];
    return IsSeparator(c) || IsLineEnd(c) || c == '\\' || c == '\t' || (c == ' ' && at == 0) || IsCommentAt(value, at);
}

/// What follows each float of a value.
template <Geometry T>
std::string_view SeparatorAfter(std::size_t part) {
    // Parts count from 0, so a Quaternion reads "0,0,0,1;" and a Bounds has its ";" after the
    // third float. ScanToken treats both separators alike.
    if ((std::same_as<T, Quaternion> && part == 3) || (std::same_as<T, Bounds> && part == 2)) return ";";
    return part + 1 < std::tuple_size_v<FloatsOf<T>> ? "," : "";
}

}  // namespace

CSerialzieTextStream::CSerialzieTextStream(SerializeType arType, ByteView buffer, int nBufSize)
    : SerializeBuffer(arType) {
    Copy(buffer, nBufSize);
}

// The key is not escaped, so it must not contain ":", where ScanKey would end it. Outside ASCII
// only the low byte of each UTF-16 unit is kept: U+00E9 becomes E9, and U+0141 becomes 41.
void CSerialzieTextStream::WriteHeader(std::string_view strHeader) {
    auto_grow(CheckedSize(strHeader.size() + 2));
    if (IsAscii(strHeader)) {
        Append(AsBytes(strHeader));
    } else {
        for (const char16_t unit : ToUtf16(strHeader)) *Claim(1) = static_cast<std::uint8_t>(unit);
    }
    *Claim(1) = ':';
}

void CSerialzieTextStream::push_string(std::string_view strValue, bool bCheck) {
    std::size_t pushed = 0;
    for (std::size_t at = 0; bCheck && at < strValue.size(); ++at) {
        if (!NeedsEscape(strValue, at)) continue;
        Append(AsBytes(strValue.substr(pushed, at - pushed)));
        *Claim(1) = '\\';
        // The escaped byte itself goes out with the next run: "a,b" is appended as "a", a
        // backslash, then ",b".
        pushed = at;
    }
    Append(AsBytes(strValue.substr(pushed)));
}

void CSerialzieTextStream::WriteString(std::string_view strValue, std::string_view strTab) {
    push_string(strValue, true);
    push_string(strTab, false);
}

template <class T>
void CSerialzieTextStream::PushPart(const T& value) {
    if constexpr (std::same_as<T, bool>) {
        Append(AsBytes(value ? "True" : "False"));
    } else if constexpr (TextNumber<T>) {
        // to_chars ignores the locale, so a decimal point never turns into a comma, which would
        // split the number. A float gets the shortest digits that read back as the same value, and
        // 32 characters hold any double.
        std::array<char, 32> digits;
        Append(AsBytes({digits.data(), std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr}));
    } else if constexpr (Geometry<T>) {
        std::size_t index = 0;
        for (const float part : ToFloats(value)) {
            PushPart(part);
            Append(AsBytes(SeparatorAfter<T>(index++)));
        }
    } else {
        push_string(value, true);
    }
}

template <TextLine T>
void CSerialzieTextStream::WriteValue(std::string_view szName, const T& value) {
    WriteHeader(szName);
    PushPart(value);
    Append(AsBytes(kLineEnd));
}

void CSerialzieTextStream::WriteValue(std::string_view szName, std::string_view value) {
    WriteHeader(szName);
    WriteString(value, kLineEnd);
}

template <TextElement T>
void CSerialzieTextStream::WriteArray(std::string_view szName, const std::vector<T>& array) {
    WriteHeader(szName);
    for (const T& element : array) {
        if (&element != array.data()) *Claim(1) = ',';
        PushPart(element);
    }
    Append(AsBytes(kLineEnd));
}

std::string_view CSerialzieTextStream::token() const {
    // For an empty or blank token the search gives npos, and adding 1 wraps it to 0, which yields
    // an empty view.
    return std::string_view(m_pTempString).substr(0, m_pTempString.find_last_not_of(' ') + 1);
}

std::string CSerialzieTextStream::get_temp() const {
    return ToValidUtf8(token());
}

std::string_view CSerialzieTextStream::ScanKey() {
    const std::string_view rest = text().substr(m_nPos);
    const std::string_view key = rest.substr(0, rest.find(':'));
    // Without a ":" the key is all the remaining text, and the position stops at its end.
    m_nPos += std::min(key.size() + 1, rest.size());
    return key;
}

std::string CSerialzieTextStream::readHeadstring() {
    const std::string_view key = ScanKey();
    m_pTempString = key.substr(std::min(key.find_first_not_of(" \t"), key.size()));
    m_bEndLine = false;
    return get_temp();
}

// Returns the next token that is not empty, or an empty one at the end of the line or text. In
// "1,,2" the second comma is skipped, so the tokens are "1" and "2".
std::string_view CSerialzieTextStream::ScanToken() {
    clear_temp();
    m_bEndLine = false;
    const std::string_view all = text();
    std::size_t at = m_nPos;
    while (at < all.size()) {
        if (IsLineEnd(all[at]) || IsCommentAt(all, at)) {
            at = NextLine(all, at);
            m_bEndLine = true;
            break;
        }
        const char c = all[at++];
        if (c == '\\') {
            // Takes the next byte as it stands, even a separator or a line end. A backslash that
            // ends the text is dropped.
            if (at < all.size()) push_temp(all[at++]);
        } else if (IsSeparator(c)) {
            // Unescaped tabs are dropped anywhere, but spaces only before the token has begun.
            if (!m_pTempString.empty()) break;
        } else if (c != '\t' && (c != ' ' || !m_pTempString.empty())) {
            push_temp(c);
        }
    }
    m_nPos = at;
    return token();
}

std::string CSerialzieTextStream::readString() {
    return ToValidUtf8(ScanToken());
}

void CSerialzieTextStream::trySkipEnter(int& nPos) const {
    // Without the first test, -1 would become the largest index, and adding 1 in IsCommentAt would
    // wrap to 0 and pass its bound check.
    if (nPos >= 0 && IsCommentAt(text(), nPos)) nPos = static_cast<int>(NextLine(text(), nPos));
}

int CSerialzieTextStream::countValue() const {
    const std::string_view all = text();
    int count = 0;
    for (std::size_t at = m_nPos; at < all.size() && !IsLineEnd(all[at]) && !IsCommentAt(all, at); ++at) {
        if (IsSeparator(all[at])) ++count;
        // Steps over the escaped byte, so "a\,b;c" counts 1.
        if (all[at] == '\\') ++at;
    }
    return count;
}

int CSerialzieTextStream::StringToInt(std::string_view szName, int nDef) {
    return szName.empty() ? nDef : ParseNumber<int>(szName).value_or(0);
}

float CSerialzieTextStream::float_parse(std::string_view szName) {
    return ParseNumber<float>(szName).value_or(0);
}

double CSerialzieTextStream::double_parse(std::string_view szName) {
    return ParseNumber<double>(szName).value_or(0);
}

// A bool is true for "true" in any case or for a nonzero integer. Narrower integers are cut down
// from int, so 300 read into a byte gives 44.
template <class T>
void CSerialzieTextStream::ParseToken(T& value) const {
    if constexpr (std::same_as<T, std::string>) {
        Decode(token(), value);
    } else if constexpr (std::same_as<T, bool>) {
        value = EqualsIgnoreCase(token(), "true") || StringToInt(token(), 0) != 0;
    } else if constexpr (std::floating_point<T>) {
        value = ParseNumber<T>(token()).value_or(0);
    } else {
        value = static_cast<T>(StringToInt(token(), 0));
    }
}

template <TextLine T>
void CSerialzieTextStream::ReadValue(std::string_view /*szName*/, T& value) {
    ScanKey();
    if constexpr (Geometry<T>) {
        FloatsOf<T> floats;
        // The ";" that ends a Quaternion closes the fourth token before the line end is read. The
        // next ScanKey then takes that line end as part of the key it skips.
        for (float& part : floats) part = float_parse(ScanToken());
        value = FromFloats<T>(floats);
    } else {
        ScanToken();
        ParseToken(value);
    }
}

template <TextElement T>
void CSerialzieTextStream::ReadArray(std::string_view /*szName*/, std::vector<T>& array) {
    ScanKey();
    array.clear();
    do {
        ScanToken();
        // Empty tokens add no element, so a line with nothing after the key gives an empty array.
        // The position test below ends the loop on a last line without a line end.
        if (!m_pTempString.empty()) ParseToken(array.emplace_back());
    } while (!m_bEndLine && m_nPos < m_nSize);
}

// The templates are defined here, out of sight of other sources, so a type can be used elsewhere
// only if it is instantiated below. A new line type needs its own entry.
#define QEL_TEXT_LINE(T)                                                        \
    template void CSerialzieTextStream::WriteValue(std::string_view, const T&); \
    template void CSerialzieTextStream::ReadValue(std::string_view, std::add_lvalue_reference_t<T>)
QEL_TEXT_LINE(bool);
QEL_TEXT_LINE(std::uint8_t);
QEL_TEXT_LINE(short);
QEL_TEXT_LINE(int);
QEL_TEXT_LINE(float);
QEL_TEXT_LINE(double);
QEL_TEXT_LINE(std::string);
QEL_TEXT_LINE(Vector3);
QEL_TEXT_LINE(Quaternion);
QEL_TEXT_LINE(Rect);
QEL_TEXT_LINE(Bounds);
#undef QEL_TEXT_LINE

template void CSerialzieTextStream::WriteArray(std::string_view, const std::vector<int>&);
template void CSerialzieTextStream::WriteArray(std::string_view, const std::vector<std::string>&);
template void CSerialzieTextStream::ReadArray(std::string_view, std::vector<int>&);
template void CSerialzieTextStream::ReadArray(std::string_view, std::vector<std::string>&);
