// Reads damaged text through every read of the text serializer, in an order that the input chooses: the first bytes
// are a script of operations, the rest is the text. No read may crash or leave its buffer. Each string and number
// that the input also offers is written and must read back as it was.

#include <cmath>
#include <cstring>
#include <map>

#include <fuzzer/FuzzedDataProvider.h>

#include "platform/base/Text.h"
#include "serialization/SerializeText.h"

namespace {

using namespace Platform;

template <class T>
void ReadInto(SerializeText& ar) {
    T value{};
    ar.Read("", value);
}

using Step = void (*)(SerializeText& ar, CSerialzieTextStream& stream);

const Step kSteps[] = {
    [](SerializeText& ar, CSerialzieTextStream&) { ReadInto<bool>(ar); },
    [](SerializeText& ar, CSerialzieTextStream&) { ReadInto<std::uint8_t>(ar); },
    [](SerializeText& ar, CSerialzieTextStream&) { ReadInto<short>(ar); },
    [](SerializeText& ar, CSerialzieTextStream&) { ReadInto<int>(ar); },
    [](SerializeText& ar, CSerialzieTextStream&) { ReadInto<float>(ar); },
    [](SerializeText& ar, CSerialzieTextStream&) { ReadInto<double>(ar); },
    [](SerializeText& ar, CSerialzieTextStream&) { ReadInto<std::string>(ar); },
    [](SerializeText& ar, CSerialzieTextStream&) { ReadInto<Vector3>(ar); },
    [](SerializeText& ar, CSerialzieTextStream&) { ReadInto<Quaternion>(ar); },
    [](SerializeText& ar, CSerialzieTextStream&) { ReadInto<Rect>(ar); },
    [](SerializeText& ar, CSerialzieTextStream&) { ReadInto<Bounds>(ar); },
    [](SerializeText& ar, CSerialzieTextStream&) { ReadInto<std::vector<int>>(ar); },
    [](SerializeText& ar, CSerialzieTextStream&) { ReadInto<std::vector<std::string>>(ar); },
    [](SerializeText& ar, CSerialzieTextStream&) {
        std::vector<std::string> names;
        ar.SerializeArray("Names", names, "name");
    },
    [](SerializeText& ar, CSerialzieTextStream&) {
        std::vector<int> sizes;
        ar.SerializeArray("Sizes", sizes, [](SerializeText& in, int& size) { in.ReadWriteValue("size", size); });
    },
    [](SerializeText& ar, CSerialzieTextStream&) {
        std::vector<std::optional<std::string>> names;
        ar.SerializeArray(
            "Names", names,
            [](SerializeText& in, std::optional<std::string>& name) {
                in.ReadWriteValue("name", name.value());
                if (name->empty()) name.reset();
            },
            Serialization::AsList());
    },
    [](SerializeText& ar, CSerialzieTextStream&) {
        std::map<std::string, Vector3> points;
        ar.SerializeDictionary("Points", points, [](SerializeText& in, std::string& key, Vector3& point) {
            in.ReadWriteValue("key", key);
            in.ReadWriteValue("point", point);
        });
    },
    [](SerializeText&, CSerialzieTextStream& stream) {
        std::ignore = stream.countValue();
        std::ignore = stream.readHeadstring();
        std::ignore = stream.countValue();
        std::ignore = stream.readString();
    },
    [](SerializeText&, CSerialzieTextStream& stream) {
        for (int at = 0; at < stream.GetBufferSize() + 2; ++at) {
            int skipped = at;
            stream.trySkipEnter(skipped);
        }
    },
};

/// What the writer makes of a string must read back as the same string, apart from the spaces at its end, which the
/// reader drops, and what is not UTF-8.
void ExpectRoundTrip(std::string value, float number) {
    value = ToValidUtf8(value);
    while (value.ends_with(' ')) value.pop_back();
    SerializeText writer(SerializeType::write);
    writer.Write("text", value);
    writer.Write("number", number);
    writer.Write("texts", std::vector{value, value});

    SerializeText reader(SerializeType::read, writer.written());
    std::string text;
    float read = 0;
    std::vector<std::string> texts;
    reader.Read("", text);
    reader.Read("", read);
    reader.Read("", texts);
    if (text != value) __builtin_trap();
    if (std::memcmp(&read, &number, sizeof read) != 0 && !(std::isnan(read) && std::isnan(number))) __builtin_trap();
    if (!value.empty() && texts != std::vector{value, value}) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const std::vector<std::uint8_t> script = input.ConsumeBytes<std::uint8_t>(input.ConsumeIntegralInRange(0, 24));
    const std::string value = input.ConsumeRandomLengthString(64);
    const float number = input.ConsumeFloatingPoint<float>();
    // A copy of exactly its own size, so that the sanitizer sees any read beyond it.
    const Bytes text = input.ConsumeRemainingBytes<std::uint8_t>();

    SerializeText ar(SerializeType::read, text);
    CSerialzieTextStream stream(SerializeType::read, text);
    for (const std::uint8_t step : script) kSteps[step % std::size(kSteps)](ar, stream);
    ExpectRoundTrip(value, number);
    return 0;
}
