#include <climits>

#include <tsl/ordered_map.h>

#include "serialization/CSerialize.h"
#include "support/EngineTest.h"

namespace {

using namespace Platform;
using Strings = std::vector<std::string>;
using testing::ElementsAre;
using testing::IsEmpty;

Bytes Hex(std::string_view text) {
    const std::string digits = ReplaceAll(text, " ", "");
    Bytes bytes;
    for (std::size_t at = 0; at < digits.size(); at += 2) bytes.push_back(std::stoi(digits.substr(at, 2), nullptr, 16));
    return bytes;
}

Bytes Output(const CSerialize& ar) {
    return {ar.written().begin(), ar.written().end()};
}

/// The operation writes the value as exactly these bytes, and reads it from them.
template <class T, class Operation>
void ExpectStored(T value, std::string_view hex, Operation operation) {
    SCOPED_TRACE(hex);
    const Bytes bytes = Hex(hex);
    CSerialize writer(SerializeType::write);
    operation(writer, value);
    EXPECT_EQ(Output(writer), bytes);

    CSerialize reader(SerializeType::read, bytes);
    T loaded{};
    operation(reader, loaded);
    EXPECT_TRUE(loaded == value);
    EXPECT_EQ(reader.GetBufferSize(), std::ssize(bytes));
}

template <class T>
void ExpectStored(T value, std::string_view hex) {
    ExpectStored(value, hex, [](CSerialize& ar, T& field) { ar.ReadWriteValue(field); });
}

template <class T>
void ExpectRead(std::string_view hex, T target, const T& expected, int position) {
    SCOPED_TRACE(hex);
    const Bytes bytes = Hex(hex);
    CSerialize reader(SerializeType::read, bytes);
    reader.Read(target);
    EXPECT_TRUE(target == expected);
    EXPECT_EQ(reader.GetBufferSize(), position);
}

struct Item : ISerializable {
    Item(std::uint8_t number = 9) : id(number) {}
    void Serialize(CSerialize& ar) override { ar.ReadWriteValue(id); }
    bool operator==(const Item& other) const { return id == other.id; }
    std::uint8_t id;
};

TEST(BinaryFormat, EveryTypeHasItsBytes) {
    ExpectStored(true, "01");
    ExpectStored<std::uint8_t>(200, "c8");
    ExpectStored<short>(-2, "feff");
    ExpectStored<std::uint16_t>(0x1234, "3412");
    ExpectStored(-2, "feffffff");
    ExpectStored(0x89abcdefU, "efcdab89");
    ExpectStored<std::int64_t>(-2, "feffffffffffffff");
    ExpectStored<std::uint64_t>(0x0102030405060708, "0807060504030201");
    ExpectStored(1.5f, "0000c03f");
    ExpectStored(-2.0, "00000000000000c0");
    ExpectStored(Color32{1, 2, 3, 4}, "04010203");
    ExpectStored(Vector3{1, 2, 3}, "0000803f 00000040 00004040");
    ExpectStored(Quaternion{4, 1, 2, 3}, "0000803f 00000040 00004040 00008040");
    ExpectStored(Rect{1, 2, 3, 4}, "0000803f 00000040 00008040 0000c040");
    ExpectStored(Bounds{{2, 3, 4}, {1, 1, 2}}, "0000803f 00000040 00000040 00004040 00008040 0000c040");
    ExpectStored(std::string("a中"), "04000000 61e4b8ad");
    ExpectStored(std::string(), "00000000");
    ExpectStored(Bytes{7, 8}, "02000000 0708");
    ExpectStored(Bytes{}, "00000000");
    ExpectStored(std::vector{-1, 2}, "02000000 ffffffff 02000000");
    ExpectStored(std::vector{3U}, "01000000 03000000");
    ExpectStored(std::vector{1.0f}, "01000000 0000803f");
    ExpectStored(Strings{"a", ""}, "02000000 01000000 61 00000000");
    ExpectStored(std::vector{Vector3{1, 2, 3}}, "01000000 0000803f 00000040 00004040");
    ExpectStored(std::vector{Color32{1, 2, 3, 4}}, "01000000 04010203");
}

TEST(BinaryFormat, FixedWidthFieldsArePaddedOrCut) {
    ExpectStored(std::string("abc"), "6162630000", [](auto& ar, auto& v) { ar.ReadWriteStringUTF8(v, 5); });
    ExpectStored(std::string("a😀"), "61000000 00f60100 00000000",
                 [](auto& ar, auto& v) { ar.ReadWriteStringUTF32(v, 3); });
    ExpectStored(Bytes{1, 0, 2}, "010002", [](auto& ar, auto& v) { ar.ReadWriteArray(v, 3); });

    CSerialize ar(SerializeType::write);
    ar.PushTextString("left over from the last pass");
    ar.ResetStream(SerializeType::write);
    ar.WriteStringUTF8("a中", 3);
    ar.WriteStringUTF32("bc", 1);
    ar.WriteArray(Bytes{1}, 3);
    ar.Write("d");
    EXPECT_EQ(Output(ar), Hex("61e4b8 62000000 010000 01000000 64"));

    ar.ResetStream(SerializeType::read, ar.GetBuffer(), ar.GetBufferSize());
    std::string cut;
    ar.ReadStringUTF8(cut, 3);
    EXPECT_EQ(cut, "a\uFFFD");
}

TEST(BinaryFormat, ShortOrDamagedDataGivesDefaults) {
    ExpectRead("02", false, true, 1);
    ExpectRead("010203", 7, 7, 0);
    ExpectRead("010203", Color32::White(), Color32::White(), 0);
    ExpectRead("0000803f 00", Vector3{7, 8, 9}, {1, 8, 9}, 4);
    ExpectRead("0000803f", Rect{7, 7, 7, 7}, {1, 0, -1, 0}, 4);
    for (const auto* hex : {"03000000 6162", "ffffffff 6162", "ffffff7f 6162"})
        ExpectRead<std::string>(hex, "old", "", 4);
    ExpectRead<std::string>("010000", "old", "", 0);
    ExpectRead<std::vector<int>>("02000000 01000000", {7}, {}, 4);
    ExpectRead<std::vector<int>>("01000040 01000000", {7}, {}, 4);  // Four times this count is 4 in 32 bits.
    ExpectRead<Strings>("02000000 01000000 61", {"x", "y"}, {"a", ""}, 9);
    ExpectRead<Strings>("03000000 01000000 61", {"x"}, {}, 4);
    ExpectRead<std::vector<Vector3>>("01000000 0000803f 00000040", {{7, 7, 7}}, {{1, 2, 0}}, 12);
}

TEST(BinaryFormat, ReadsWithADefaultMoveOnlyWhenTheValueIsThere) {
    const Bytes bytes = Hex("0201");
    CSerialize ar(SerializeType::read, bytes);
    EXPECT_EQ(ar.ReadInt32(7), 7);
    EXPECT_EQ(ar.ReadFloat(0.5f), 0.5f);
    EXPECT_EQ(ar.ReadString("default"), "default");
    EXPECT_EQ(ar.ReadInt16(7), 0x0102);
    EXPECT_EQ(ar.ReadByte(7), 7);
    EXPECT_TRUE(ar.ReadBool(true));
}

TEST(BinaryStream, NothingIsReadAfterAFieldThatDidNotFit) {
    const Bytes bytes = Hex("61000000 62000000");
    for (const int width : {3, 0x40000001, INT_MAX}) {
        CSerialzieStream stream(SerializeType::read, bytes);
        std::string text = "old";
        for (int i = 0; i < 3; ++i) stream.ReadStringUTF32(text, width);
        EXPECT_EQ(text, "");
        Bytes field;
        stream.ReadArray(field, 2);
        EXPECT_THAT(field, ElementsAre(0, 0));
        EXPECT_GT(stream.GetBufferSize(), 8);
    }
}

TEST(BinaryStream, GrowsByDoublingPlusTheRequestInWholePages) {
    CSerialzieStream stream(SerializeType::write);
    const Bytes block(5000, 1);
    stream.Write(block, 0, 5000);
    EXPECT_EQ(stream.GetBuffer().size(), 8192U);
    stream.Write(block, 0, 3192);
    EXPECT_EQ(stream.GetBuffer().size(), 8192U);
    stream.WriteInt(true);
    EXPECT_EQ(stream.GetBuffer().size(), 20480U);
    EXPECT_EQ(std::ranges::count(stream.GetBuffer(), 1), 8193);
    EXPECT_THROW(stream.WriteStringUTF32("", INT_MAX), std::length_error);
}

TEST(BinaryStream, SeeksWithinTheCapacityAndAddsZeros) {
    CSerialzieStream stream(SerializeType::write);
    stream.reserve(16);
    stream.PushTextString("0123456789");
    EXPECT_EQ(stream.Seek(2, SeekOrigin::End), 8);
    EXPECT_EQ(stream.Seek(-4, SeekOrigin::Current), 4);
    EXPECT_EQ(stream.GetBufferSize(), 4);
    EXPECT_EQ(stream.Length(), 10);
    stream.SetLength(2);
    EXPECT_EQ(stream.Position(), 2);
    EXPECT_EQ(stream.Seek(INT64_MAX, SeekOrigin::Current), 16);
    EXPECT_EQ(stream.Seek(INT64_MIN, SeekOrigin::End), 16);

    stream.Position(-1);
    Bytes all(20, 9);
    EXPECT_EQ(stream.Read(all, 1, 19), 16);
    EXPECT_EQ(all, Hex("09 3031 0000000000000000000000000000 090909"));

    // The bytes of the pass before are not read again.
    stream.Flush();
    stream.SetLength(4);
    EXPECT_EQ(stream.Read(all, 0, 4), 4);
    EXPECT_EQ(all, Hex("00000000 00000000000000000000000000 090909"));
}

TEST(BinaryStream, BorrowsTheCallersBytesAndNeverWritesToThem) {
    const Bytes bytes = Hex("01020304");
    CSerialzieStream stream(SerializeType::read, bytes);
    EXPECT_EQ(stream.GetBuffer().data(), bytes.data());
    stream.swap_int(4, 0);
    EXPECT_THAT(stream.GetBuffer(), ElementsAre(4, 3, 2, 1));

    stream.ResetStream(SerializeType::read, bytes, 4);
    stream.WriteInt(false);
    stream.ResetStream(SerializeType::read, bytes, 4);
    stream.ResetStream(SerializeType::write);
    stream.WriteInt(-1);
    stream.ResetStream(SerializeType::append, bytes, 3);
    stream.WriteInt(false);
    EXPECT_THAT(stream.GetBuffer(), ElementsAre(0, 2, 3));
    EXPECT_EQ(bytes, Hex("01020304"));
}

TEST(BinaryStream, RangesOutsideAnArrayThrow) {
    Bytes bytes(4);
    EXPECT_THROW(CSerialzieStream(SerializeType::read, bytes, 5), std::out_of_range);
    CSerialzieStream stream(SerializeType::write, bytes);
    EXPECT_THROW(stream.Write(bytes, INT_MAX, 2), std::out_of_range);
    EXPECT_THROW(stream.Read(bytes, 1, 4), std::out_of_range);
    EXPECT_THROW(stream.swap_int(2, 3), std::out_of_range);
    EXPECT_THROW(CSerialzieStream::CopyArray(bytes, -1, bytes, 0, 1), std::out_of_range);
}

TEST(BinaryCollections, AreACountAndTheElements) {
    const auto node = [](CSerialize& ar, Item& item) { item.Serialize(ar); };
    const std::vector<Item> items{1, 2};
    ExpectStored(items, "02000000 0102", [](auto& ar, auto& v) { ar.SerializeStructArray(v); });
    ExpectStored(items, "02000000 0102", [&](auto& ar, auto& v) { ar.SerializeArray(v, node); });
    ExpectStored(items, "02000000 0102",
                 [&](auto& ar, auto& v) { ar.SerializeArray(v, node, Serialization::AsList()); });
    ExpectStored(std::vector<Item>(3), "03000000", [](auto& ar, auto& v) { ar.SerializeArray(v); });
    ExpectStored(Strings{"a"}, "01000000 01000000 61", [](auto& ar, auto& v) { ar.SerializeBaseArray(v); });
}

TEST(BinaryCollections, CountsAreCappedAndShortDataStillFillsThem) {
    const std::pair<const char*, std::size_t> cases[] = {
        {"00001000", 1 << 20}, {"01001000", 0}, {"ffffffff", 0}, {"0100", 0}, {"02000000", 2}};
    for (const auto& [hex, count] : cases) {
        const Bytes bytes = Hex(hex);
        std::vector<int> list{7};
        CSerialize(SerializeType::read, bytes).SerializeBaseArray(list);
        EXPECT_TRUE(list == std::vector<int>(count)) << hex;
    }
}

TEST(BinaryCollections, NullRecordsAreMadeWhereOneIsNeeded) {
    CSerialize ar(SerializeType::write);
    std::vector<std::unique_ptr<Item>> array(1);
    std::shared_ptr<Item> single;
    std::optional<int> number;
    ar.SerializeObjectArray(array);
    ar.ReadWriteValue(single);
    ar.ReadWriteValue(number, [](CSerialize& to, std::optional<int>& value) { to.Write(value.value()); });
    EXPECT_EQ(Output(ar), Hex("01000000 09 09 00000000"));
    EXPECT_FALSE(array[0]);
    EXPECT_TRUE(single);

    ar.ResetStream(SerializeType::read);
    ar.SerializeObjectArray(array);
    EXPECT_THAT(array, ElementsAre(testing::Pointee(Item(9))));
}

TEST(BinaryCollections, AListDropsNullElementsAndAnArrayKeepsThem) {
    const Bytes bytes = Hex("03000000 01 00 03");
    std::vector<std::optional<Item>> items;
    const auto node = [](CSerialize& ar, std::optional<Item>& item) {
        ar.ReadWriteValue(item);
        if (item->id == 0) item.reset();
    };
    CSerialize(SerializeType::read, bytes).SerializeArray(items, node);
    EXPECT_THAT(items, ElementsAre(Item(1), std::nullopt, Item(3)));
    CSerialize(SerializeType::read, bytes).SerializeArray(items, node, Serialization::AsList());
    EXPECT_THAT(items, ElementsAre(Item(1), Item(3)));

    CSerialize(SerializeType::write)
        .SerializeArray(items, [](auto&, auto& item) { item.reset(); }, Serialization::AsList());
    EXPECT_THAT(items, ElementsAre(Item(1), Item(3)));
}

TEST(BinaryCollections, ADictionaryKeepsTheLastOfEqualKeysAndNoNulls) {
    const auto entry = [](CSerialize& ar, std::uint8_t& key, std::unique_ptr<Item>& item) {
        ar.ReadWriteValue(key);
        if (key != 0) ar.ReadWriteValue(item);
    };
    tsl::ordered_map<std::uint8_t, std::unique_ptr<Item>> map;
    map[77];
    const Bytes bytes = Hex("04000000 0501 00 0302 0504");
    CSerialize(SerializeType::read, bytes).SerializeDictionary(map, entry);

    CSerialize writer(SerializeType::write);
    writer.SerializeDictionary(map, entry);
    EXPECT_EQ(Output(writer), Hex("02000000 0504 0302"));
}

using SharedSerializers = Testing::EngineTest;

TEST_F(SharedSerializers, AreResetByEveryCall) {
    CSerialize& writer = CSerialize::WriteStream();
    writer.SetVersion(3);
    writer.Write(42);
    for (int pass = 0; pass < 2; ++pass) {
        EXPECT_EQ(CSerialize::ReadStream(writer.GetBuffer(), writer.GetBufferSize()).ReadInt32(0), 42);
    }
    EXPECT_EQ(&CSerialize::WriteStream(), &writer);
    EXPECT_THAT(Output(writer), IsEmpty());
    EXPECT_EQ(writer.GetVersion(), 0);
}

}  // namespace
