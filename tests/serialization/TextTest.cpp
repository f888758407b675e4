#include <limits>
#include <map>

#include <gmock/gmock.h>

#include "serialization/SerializeText.h"

namespace {

using namespace Platform;
using Strings = std::vector<std::string>;

template <class T>
T Read(std::string_view text) {
    T value{};
    SerializeText(SerializeType::read, AsBytes(text)).Read("ignored", value);
    return value;
}

/// The value is written as exactly this text and read from it, and the line after it stays in step.
template <class T>
void ExpectLine(T value, const std::string& valueText) {
    SCOPED_TRACE(valueText);
    const std::string text = "key:" + valueText + "\r\nnext:7\r\n";
    SerializeText writer(SerializeType::write);
    writer.ReadWriteValue("key", value);
    writer.Write("next", 7);
    EXPECT_EQ(AsText(writer.written()), text);

    SerializeText reader(SerializeType::read, AsBytes(text));
    T loaded{};
    int next = 0;
    reader.ReadWriteValue("", loaded);
    reader.ReadWriteValue("", next);
    EXPECT_TRUE(loaded == value);
    EXPECT_EQ(next, 7);
}

TEST(TextFormat, EveryTypeHasItsLine) {
    ExpectLine(true, "True");
    ExpectLine(false, "False");
    ExpectLine<std::uint8_t>(200, "200");
    ExpectLine<short>(-300, "-300");
    ExpectLine(std::numeric_limits<int>::min(), "-2147483648");
    ExpectLine(0.1f, "0.1");
    ExpectLine(std::numeric_limits<float>::denorm_min(), "1e-45");
    ExpectLine(-std::numeric_limits<float>::infinity(), "-inf");
    ExpectLine(0.1 + 0.2, "0.30000000000000004");
    ExpectLine(Vector3{1, -2.5, 3}, "1,-2.5,3");
    ExpectLine(Quaternion{4, 1, 2, 3}, "1,2,3,4;");
    ExpectLine(Rect{1, 2, 3, 4}, "1,2,4,6");
    ExpectLine(Bounds{{2, 3, 4}, {1, 1, 2}}, "1,2,2;3,4,6");
    ExpectLine(std::vector{1, -2, 3}, "1,-2,3");
    ExpectLine(std::vector<int>{}, "");
    ExpectLine(Strings{"a,b", " c"}, R"(a\,b,\ c)");
}

TEST(TextFormat, StringsComeBackAsTheyWereWritten) {
    const std::pair<std::string, std::string> cases[] = {{"", ""},
                                                         {"中 文:x/y", "中 文:x/y"},
                                                         {"a,b;c", R"(a\,b\;c)"},
                                                         {R"(C:\new\)", R"(C:\\new\\)"},
                                                         {"file:///x", R"(file:\/\//x)"},
                                                         {"  a\tb", "\\  a\\\tb"},
                                                         {"a\r\nb:c\n", "a\\\r\\\nb:c\\\n"}};
    for (const auto& [value, text] : cases) ExpectLine(value, text);
}

TEST(TextFormat, TokensOfHandWrittenText) {
    const std::pair<const char*, const char*> cases[] = {{"k:  hello world  \r\n", "hello world"},
                                                         {"k:a\tb", "ab"},
                                                         {"k:\\n", "n"},
                                                         {"k:a\\", "a"},
                                                         {"k:a\\ ", "a"},
                                                         {"k:,;a,b", "a"},
                                                         {"k:a // remark", "a"},
                                                         {"k:a/", "a/"},
                                                         {"k:a\r", "a"},
                                                         {"k:\nb:c", ""},
                                                         {"// remark\nk:a", "a"},
                                                         {"k:\xFF", "\uFFFD"},
                                                         {"no key", ""},
                                                         {"", ""}};
    for (const auto& [text, token] : cases) EXPECT_EQ(Read<std::string>(text), token) << text;

    EXPECT_EQ(Read<Strings>("k:a,,b; // c,d\nn:e"), (Strings{"a", "b"}));
    EXPECT_EQ(Read<std::vector<int>>("k:1,x,3"), (std::vector{1, 0, 3}));
    EXPECT_EQ(Read<Vector3>("k:1 // x\r\n2\r3\n"), Vector3(1, 2, 3));
    EXPECT_EQ(Read<Vector3>("k:1,2\r\nn:3\r\n"), Vector3(1, 2, 0));
}

TEST(TextFormat, WhatDoesNotParseIsZero) {
    for (const auto* text : {"k:TRUE", "k:1", "k:2"}) EXPECT_TRUE(Read<bool>(text)) << text;
    for (const auto* text : {"k:0", "k:no", "k:"}) EXPECT_FALSE(Read<bool>(text)) << text;
    for (const auto* text : {"k:1.5", "k:2147483648", "k:1x"}) EXPECT_EQ(Read<int>(text), 0) << text;
    EXPECT_EQ(Read<std::uint8_t>("k:300"), 44);
    EXPECT_EQ(Read<short>("k:+65535"), -1);
    EXPECT_EQ(Read<float>("k:1.5E+02"), 150);
    EXPECT_EQ(Read<double>("k:1.5f"), 0);
    EXPECT_EQ(CSerialzieTextStream::StringToInt("", 7), 7);
    EXPECT_EQ(CSerialzieTextStream::StringToInt("x", 7), 0);
}

TEST(TextStream, OffersItsKeysSeparatorsAndComments) {
    CSerialzieTextStream stream(SerializeType::read, AsBytes(" \tmy key :a,b\\,c;d//,\r\nlast"));
    EXPECT_EQ(stream.readHeadstring(), "my key");
    EXPECT_EQ(stream.countValue(), 2);
    EXPECT_EQ(stream.readString(), "a");
    for (auto [from, to] : {std::pair{18, 23}, {19, 19}, {-1, -1}, {99, 99}}) {
        stream.trySkipEnter(from);
        EXPECT_EQ(from, to);
    }

    CSerialzieTextStream writer(SerializeType::write);
    writer.WriteHeader("a\u4E2D");
    writer.WriteString(";", ";");
    EXPECT_EQ(AsText(writer.GetBuffer().first(writer.GetBufferSize())), R"(a-:\;;)");
}

struct Screen {
    Strings names;
    std::vector<std::optional<int>> sizes;
    std::map<std::string, bool> flags;

    void Serialize(SerializeText& ar) {
        ar.SerializeArray("Names", names, "name");
        ar.SerializeArray(
            "Sizes", sizes, [](auto& to, auto& size) { to.ReadWriteValue("size", size.value()); },
            Serialization::AsList());
        ar.SerializeDictionary("Flags", flags, {this, &Screen::SerializeFlag});
    }
    void SerializeFlag(SerializeText& ar, std::string& key, bool& on) {
        ar.ReadWriteValue("flag", key);
        ar.ReadWriteValue("on", on);
    }
    bool operator==(const Screen&) const = default;
};

TEST(TextCollections, AreACountLineAndTheLinesOfTheElements) {
    constexpr std::string_view kText =
        "Names:2\r\nname:\r\nname:b\r\nSizes:1\r\nsize:5\r\nFlags:1\r\nflag:x\r\non:True\r\n";
    Screen screen{{"", "b"}, {5}, {{"x", true}}};
    SerializeText writer(SerializeType::write);
    screen.Serialize(writer);
    EXPECT_EQ(AsText(writer.written()), kText);

    Screen loaded;
    SerializeText reader(SerializeType::read, AsBytes(kText));
    loaded.Serialize(reader);
    EXPECT_EQ(loaded, screen);

    SerializeText damaged(SerializeType::read, AsBytes("Names:1048577\r\nSizes:-1\r\n"));
    loaded.Serialize(damaged);
    EXPECT_EQ(loaded, Screen());
}

}  // namespace
