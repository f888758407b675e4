// Reads damaged bytes through every read of the binary serializer, in an order that the input chooses: the first
// bytes are a script of operations and their widths, the rest is the record. No read may crash or leave its buffer.

#include <map>
#include <memory>

#include <fuzzer/FuzzedDataProvider.h>

#include "serialization/CSerialize.h"

namespace {

using namespace Platform;

struct Record {
    std::string name;
    Rect outer;
    std::vector<int> ids;

    void Serialize(CSerialize& ar) {
        ar.ReadWriteValue(name);
        ar.ReadWriteValue(outer);
        ar.ReadWriteValue(ids);
    }
};

template <class T>
void ReadInto(CSerialize& ar) {
    T value{};
    ar.Read(value);
}

using Step = void (*)(CSerialize& ar, int width);

const Step kSteps[] = {
    [](CSerialize& ar, int) { ReadInto<bool>(ar); },
    [](CSerialize& ar, int) { ReadInto<std::uint8_t>(ar); },
    [](CSerialize& ar, int) { ReadInto<short>(ar); },
    [](CSerialize& ar, int) { ReadInto<unsigned short>(ar); },
    [](CSerialize& ar, int) { ReadInto<int>(ar); },
    [](CSerialize& ar, int) { ReadInto<unsigned>(ar); },
    [](CSerialize& ar, int) { ReadInto<std::int64_t>(ar); },
    [](CSerialize& ar, int) { ReadInto<std::uint64_t>(ar); },
    [](CSerialize& ar, int) { ReadInto<float>(ar); },
    [](CSerialize& ar, int) { ReadInto<double>(ar); },
    [](CSerialize& ar, int) { ReadInto<Color32>(ar); },
    [](CSerialize& ar, int) { ReadInto<Vector3>(ar); },
    [](CSerialize& ar, int) { ReadInto<Quaternion>(ar); },
    [](CSerialize& ar, int) { ReadInto<Rect>(ar); },
    [](CSerialize& ar, int) { ReadInto<Bounds>(ar); },
    [](CSerialize& ar, int) { ReadInto<std::string>(ar); },
    [](CSerialize& ar, int) { ReadInto<Bytes>(ar); },
    [](CSerialize& ar, int) { ReadInto<std::vector<int>>(ar); },
    [](CSerialize& ar, int) { ReadInto<std::vector<unsigned>>(ar); },
    [](CSerialize& ar, int) { ReadInto<std::vector<float>>(ar); },
    [](CSerialize& ar, int) { ReadInto<std::vector<std::string>>(ar); },
    [](CSerialize& ar, int) { ReadInto<std::vector<Vector3>>(ar); },
    [](CSerialize& ar, int) { ReadInto<std::vector<Color32>>(ar); },
    [](CSerialize& ar, int width) {
        std::string text;
        ar.ReadStringUTF8(text, width);
    },
    [](CSerialize& ar, int width) {
        std::string text;
        ar.ReadStringUTF32(text, width);
    },
    [](CSerialize& ar, int width) {
        // The width is the record code's, not the data's, and makes the array whether or not the data is there.
        Bytes field;
        ar.ReadArray(field, width & 0xFFFF);
    },
    [](CSerialize& ar, int) {
        std::ignore = ar.ReadByte(1);
        std::ignore = ar.ReadBool(true);
        std::ignore = ar.ReadInt16(2);
        std::ignore = ar.ReadInt32(3);
        std::ignore = ar.ReadFloat(4);
        std::ignore = ar.ReadString("default");
    },
    [](CSerialize& ar, int) {
        std::unique_ptr<Record> record;
        ar.ReadWriteValue(record);
    },
    [](CSerialize& ar, int) {
        std::vector<Record> records;
        ar.SerializeStructArray(records);
    },
    [](CSerialize& ar, int) {
        std::vector<std::shared_ptr<Record>> records;
        ar.SerializeObjectArray(records);
    },
    [](CSerialize& ar, int) {
        std::vector<std::optional<Record>> records;
        ar.SerializeArray(
            records,
            [](CSerialize& in, std::optional<Record>& record) {
                in.ReadWriteValue(record);
                if (record->name.empty()) record.reset();
            },
            Serialization::AsList());
    },
    [](CSerialize& ar, int) {
        std::vector<int> numbers;
        ar.SerializeBaseArray(numbers);
        std::vector<std::string> texts;
        ar.SerializeBaseArray(texts);
    },
    [](CSerialize& ar, int) {
        std::map<std::string, std::unique_ptr<Record>> map;
        ar.SerializeDictionary(map, [](CSerialize& in, std::string& key, std::unique_ptr<Record>& value) {
            in.ReadWriteValue(key);
            in.ReadWriteValue(value);
        });
    },
};

/// The general stream operations, each followed by reads from where it leaves the stream.
void StreamStep(CSerialzieStream& stream, ByteView record, int step, int width) {
    switch (step % 5) {
        case 0: stream.Seek(width - 128, static_cast<SeekOrigin>(step % 3)); break;
        case 1: stream.SetLength(width); break;
        case 2: {
            Bytes target(width & 0xFFFF);
            stream.Read(target, 0, static_cast<int>(target.size()));
            break;
        }
        case 3: stream.Position(width); break;
        default: stream.ResetStream(SerializeType::read, record, static_cast<int>(record.size())); break;
    }
    std::string text;
    stream.ReadString(text);
    stream.ReadStringUTF32(text, width);
    std::vector<Vector3> points;
    stream.ReadIntArray(points);
}

/// A collection's count is kept up to a million elements even when the data runs out, so a few bytes can ask for a
/// million records. Reading them is only slow, and is passed over.
bool AsksForMany(ByteView record, int position) {
    if (position < 0 || static_cast<std::size_t>(position) + 4 > record.size()) return false;
    const std::uint32_t count = record[position] | record[position + 1] << 8 | record[position + 2] << 16 |
                                std::uint32_t{record[position + 3]} << 24;
    return count > 4096 && count <= Serialization::kMaxCount;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const std::vector<std::uint8_t> script = input.ConsumeBytes<std::uint8_t>(input.ConsumeIntegralInRange(0, 48));
    // A copy of exactly its own size, so that the sanitizer sees any read beyond it.
    const Bytes record = input.ConsumeRemainingBytes<std::uint8_t>();

    CSerialize ar(SerializeType::read, record);
    CSerialzieStream stream(SerializeType::read, record);
    for (std::size_t at = 0; at + 1 < script.size(); at += 2) {
        const int step = script[at];
        // Mostly small widths, and now and then a huge or negative one, which overflows any careless sum.
        const int width =
            step & 0x80 ? static_cast<int>(std::uint32_t{script[at + 1]} << 24 | script[at + 1]) : script[at + 1];
        const std::size_t count = std::size(kSteps);
        if (step % (count + 1) == count) {
            StreamStep(stream, record, step, width);
        } else if (!AsksForMany(record, ar.GetBufferSize())) {
            kSteps[step % (count + 1)](ar, width);
        }
    }
    return 0;
}
