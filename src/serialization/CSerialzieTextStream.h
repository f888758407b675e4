#pragma once

#include <string_view>

#include "serialization/SerializeBuffer.h"
#include "serialization/StoredTypes.h"

/// The lines of the text format (docs/serialization.md): `key:value`, matched by position and never by key.
/// Malformed text is no error: what does not parse, or is missing, reads as 0, false or empty.
class CSerialzieTextStream : public SerializeBuffer {
public:
    explicit CSerialzieTextStream(SerializeType arType) : SerializeBuffer(arType) {}
    /// Copies the bytes, and starts at position 0, in every mode.
    CSerialzieTextStream(SerializeType arType, Platform::ByteView buffer, int nBufSize);
    CSerialzieTextStream(SerializeType arType, Platform::ByteView buffer)
        : CSerialzieTextStream(arType, buffer, CheckedSize(buffer.size())) {}

    /// The length of the text.
    int GetBufferSize() const { return static_cast<int>(m_nSize); }

    // Each writes one line.
    template <Serialization::TextLine T>
    void WriteValue(std::string_view szName, const T& value);
    void WriteValue(std::string_view szName, std::string_view value);
    template <Serialization::TextElement T>
    void WriteArray(std::string_view szName, const std::vector<T>& array);

    // Each skips a key and reads the value behind it.
    template <Serialization::TextLine T>
    void ReadValue(std::string_view szName, T& value);
    template <Serialization::TextElement T>
    void ReadArray(std::string_view szName, std::vector<T>& array);

    /// The key, one byte a character, and ":".
    void WriteHeader(std::string_view strHeader);
    /// With the check, every byte that the reader would not take as it stands gets a backslash.
    void push_string(std::string_view strValue, bool bCheck);
    /// The value with the check, then the separator without it.
    void WriteString(std::string_view strValue, std::string_view strTab);

    /// Everything up to the next ":", line ends and comments included.
    std::string readHeadstring();
    /// The next token, which a ",", a ";", a comment or a line end closes.
    std::string readString();
    /// When a comment begins there, moves past the end of its line.
    void trySkipEnter(int& nPos) const;
    /// The separators from the position to the end of its line.
    int countValue() const;

    /// The default is for an empty text; one that is no integer gives 0.
    static int StringToInt(std::string_view szName, int nDef);
    static float float_parse(std::string_view szName);
    static double double_parse(std::string_view szName);

    // The buffer that a token is collected in.
    void clear_temp() { m_pTempString.clear(); }
    void push_temp(std::uint8_t ch) { m_pTempString.push_back(static_cast<char>(ch)); }
    /// Without its trailing spaces.
    std::string get_temp() const;

private:
    std::string_view text() const { return Platform::AsText({m_pData, m_nSize}); }
    std::string_view token() const;

    std::string_view ScanKey();
    /// Valid until the next token.
    std::string_view ScanToken();
    template <class T>
    void ParseToken(T& value) const;

    template <class T>
    void PushPart(const T& value);

    bool m_bEndLine = false;
    std::string m_pTempString;
};
