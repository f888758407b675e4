// 100,000 records shaped like the sprite record of the atlas configuration, written and read in the binary format
// beside cereal's binary archive, and in the text format beside nlohmann-json. Our text format is positional, each
// value under its name in the order written; the peer builds a JSON tree and looks each value up by its key.
//
// Outside the timed part, each side checks its last round: what was written reads back as the records, and what
// was read equals them. A side whose records differ fails its row. Every field differs from record to record and
// from its default, so a field that the serializer leaves out both ways comes back otherwise; QEL_BENCH_BREAK=
// field-dropped makes our records leave paddingTop out, to show our rows failing on it.

#include <algorithm>
#include <optional>
#include <sstream>
#include <streambuf>

#include <benchmark/benchmark.h>
#include <cereal/archives/binary.hpp>
#include <cereal/types/string.hpp>
#include <cereal/types/vector.hpp>
#include <fmt/core.h>
#include <nlohmann/json.hpp>

#include "serialization/CSerialize.h"
#include "serialization/SerializeText.h"
#include "support/Breaks.h"

namespace {

using Platform::Rect;

// Each pair of rows takes the same path: Sprites() builds the records, a loop writes or reads them
// all each round, and the last round's result is kept for Check() after the loop. A write row
// reads its output back through the matching Read function, and a read row prepares its input
// before the loop starts. 100,000 is also the most that the five digits in a record's name can
// tell apart, 00000 to 99999.
constexpr int kRecords = 100'000;

// Read by both of our serializers, for writing and reading alike, so the two directions still
// agree on the layout when the field is gone. The peer's functions don't look at it, so its rows
// are unaffected.
const bool kDropsAField = Bench::Breaks("field-dropped");

// An aggregate, so that records can be built with designated initializers. Those must follow the
// order of declaration: moving a member here means moving it in Sprites() and ReadPeerText() too.
struct Sprite {
    std::string name;
    Rect outer;
    Rect inner;
    bool rotated = false;
    float paddingLeft = 0;
    float paddingRight = 0;
    float paddingTop = 0;
    float paddingBottom = 0;
    std::string atlasName;
    int nameId = 0;
    int atlasId = 0;

    // Serves both directions, as the mode given to the archive decides whether a value is stored
    // or filled in. The calls pass no names, so their order alone says which value belongs to
    // which field, and moving one changes the format.
    void Serialize(CSerialize& ar) {
        ar.ReadWriteValue(name);
        ar.ReadWriteValue(outer);
        ar.ReadWriteValue(inner);
        ar.ReadWriteValue(rotated);
        ar.ReadWriteValue(paddingLeft);
        ar.ReadWriteValue(paddingRight);
        if (!kDropsAField) ar.ReadWriteValue(paddingTop);
        ar.ReadWriteValue(paddingBottom);
        ar.ReadWriteValue(atlasName);
        ar.ReadWriteValue(nameId);
        ar.ReadWriteValue(atlasId);
    }

    // The names are spelled as the peer's JSON keys are, "AtlasName", "NameID" and "AtlasID"
    // included, so that both texts carry the same words for a record.
    void SerializeToTxt(SerializeText& ar) {
        ar.ReadWriteValue("name", name);
        ar.ReadWriteValue("outer", outer);
        ar.ReadWriteValue("inner", inner);
        ar.ReadWriteValue("rotated", rotated);
        ar.ReadWriteValue("paddingLeft", paddingLeft);
        ar.ReadWriteValue("paddingRight", paddingRight);
        if (!kDropsAField) ar.ReadWriteValue("paddingTop", paddingTop);
        ar.ReadWriteValue("paddingBottom", paddingBottom);
        ar.ReadWriteValue("AtlasName", atlasName);
        ar.ReadWriteValue("NameID", nameId);
        ar.ReadWriteValue("AtlasID", atlasId);
    }

    // cereal finds this by its name and uses it for saving and loading alike. The rects go in as
    // eight single floats, so cereal needs no function of its own for Rect.
    template <class Archive>
    void serialize(Archive& ar) {
        ar(name, outer.x, outer.y, outer.width, outer.height, inner.x, inner.y, inner.width, inner.height, rotated,
           paddingLeft, paddingRight, paddingTop, paddingBottom, atlasName, nameId, atlasId);
    }

    // Compares member by member, floats exactly. That is strict enough to catch a lossy round
    // trip, and it holds for a good one because quarters have exact values both as floats and in
    // decimal.
    bool operator==(const Sprite&) const = default;
};

std::vector<Sprite> Sprites() {
    std::vector<Sprite> sprites(kRecords);
    // Quarters, which both text writers print short: none is 0, and neighbours differ in every field.
    const auto quarters = [](int i, int period, float from) { return from + static_cast<float>(i % period) * 0.25f; };
    for (int i = 0; i < kRecords; ++i) {
        // Runs from 0.25 to 512 and starts again at record 2048. Records that share it still
        // differ in name and nameId, which never repeat.
        const float at = quarters(i, 2048, 0.25f);
        // Record 5, for example, is "hud_num_00005" with paddings 1.5, 0.5, 2 and 4, not rotated,
        // in "Battle_05" with nameId 6 and atlasId 6. The ids add 1 so that record 0 doesn't hold
        // the default 0. The short, unequal periods make the fields vary independently of each
        // other.
        sprites[i] = {.name = fmt::format("hud_num_{:05}", i),
                      .outer = {at, at + 16, quarters(i, 7, 64.5f), quarters(i, 11, 32.25f)},
                      .inner = {at + 2, at + 18, quarters(i, 13, 60.5f), quarters(i, 17, 28.25f)},
                      .rotated = i % 2 == 0,
                      .paddingLeft = quarters(i, 3, 1),
                      .paddingRight = quarters(i, 5, 0.5f),
                      .paddingTop = quarters(i, 9, 0.75f),
                      .paddingBottom = quarters(i, 19, 2.75f),
                      .atlasName = fmt::format("Battle_{:02}", i % 40),
                      .nameId = i + 1,
                      .atlasId = i % 40 + 1};
    }
    return sprites;
}

// The callback that SerializeArray takes for one element, the same for writing and reading.
void SerializeSprite(SerializeText& ar, Sprite& sprite) {
    sprite.SerializeToTxt(ar);
}

// The records are not const because the serializer also reads through the same references. The
// text is made into a string of its own while the archive is still alive, so the result doesn't
// depend on it.
std::string OurText(std::vector<Sprite>& sprites) {
    SerializeText ar(SerializeType::write);
    ar.SerializeArray("AllSprite", sprites, SerializeSprite);
    return std::string(Platform::AsText(ar.written()));
}

// Four plain numbers in braces become a JSON array, so record 0's outer rect is
// [0.25,16.25,64.5,32.25]. RectOf() takes them back by position and relies on this order.
nlohmann::json ToJson(const Rect& rect) {
    return {rect.x, rect.y, rect.width, rect.height};
}

// Expects an array of at least four numbers, as the index is not checked on a const value. The
// library holds them as doubles, which represent every float exactly, so narrowing them again
// loses nothing.
Rect RectOf(const nlohmann::json& json) {
    return {json[0].get<float>(), json[1].get<float>(), json[2].get<float>(), json[3].get<float>()};
}

/// Fails the row unless the records came back as they were.
void Check(benchmark::State& state, const std::vector<Sprite>& got, const std::vector<Sprite>& want) {
    // Sizes come first, because mismatch stops at the end of the shorter range: three good records
    // out of five would otherwise pass as equal.
    if (got.size() != want.size()) {
        state.SkipWithError(fmt::format("{} records came back of {}", got.size(), want.size()).c_str());
        return;
    }
    // With equal sizes both iterators reach their ends together, so testing one is enough. Only
    // the first differing record is named; with paddingTop left out that is record 0, which was
    // built with 0.75.
    const auto [differs, _] = std::ranges::mismatch(got, want);
    if (differs != got.end())
        state.SkipWithError(fmt::format("record {} came back otherwise", differs - got.begin()).c_str());
}

std::string PeerText(const std::vector<Sprite>& sprites) {
    nlohmann::json all = nlohmann::json::array();
    for (const Sprite& sprite : sprites) {
        // A list made only of pairs that start with a string becomes a JSON object. Its keys are
        // kept sorted rather than in this order, which doesn't matter to a reader that looks them
        // up.
        all.push_back({{"name", sprite.name},
                       {"outer", ToJson(sprite.outer)},
                       {"inner", ToJson(sprite.inner)},
                       {"rotated", sprite.rotated},
                       {"paddingLeft", sprite.paddingLeft},
                       {"paddingRight", sprite.paddingRight},
                       {"paddingTop", sprite.paddingTop},
                       {"paddingBottom", sprite.paddingBottom},
                       {"AtlasName", sprite.atlasName},
                       {"NameID", sprite.nameId},
                       {"AtlasID", sprite.atlasId}});
    }
    // The single pair makes an object with one key, and the move spares a copy of the whole tree.
    // Without an indent, dump() writes it all on one line.
    return nlohmann::json{{"AllSprite", std::move(all)}}.dump();
}

std::vector<Sprite> ReadOurText(std::string_view text) {
    std::vector<Sprite> loaded;
    SerializeText ar(SerializeType::read, Platform::AsBytes(text));
    ar.SerializeArray("AllSprite", loaded, SerializeSprite);
    return loaded;
}

// Parses the whole text into a tree first, throwing if it is malformed, and then copies the values
// out. The tree is const, so a lookup can't insert a key: each one must be spelled as PeerText()
// writes it.
std::vector<Sprite> ReadPeerText(std::string_view text) {
    const nlohmann::json all = nlohmann::json::parse(text);
    std::vector<Sprite> loaded;
    // The tree already knows the count, so the vector allocates once.
    loaded.reserve(all["AllSprite"].size());
    for (const nlohmann::json& json : all["AllSprite"]) {
        loaded.push_back({.name = json["name"].get<std::string>(),
                          .outer = RectOf(json["outer"]),
                          .inner = RectOf(json["inner"]),
                          .rotated = json["rotated"].get<bool>(),
                          .paddingLeft = json["paddingLeft"].get<float>(),
                          .paddingRight = json["paddingRight"].get<float>(),
                          .paddingTop = json["paddingTop"].get<float>(),
                          .paddingBottom = json["paddingBottom"].get<float>(),
                          .atlasName = json["AtlasName"].get<std::string>(),
                          .nameId = json["NameID"].get<int>(),
                          .atlasId = json["AtlasID"].get<int>()});
    }
    return loaded;
}

/// Reads bytes where they lie, as our reader does.
class MemoryBuffer : public std::streambuf {
public:
    // setg takes pointers to non-const, hence the cast; only a get area is set, for reading. With
    // underflow not overridden, the end of the bytes is the end of the stream. The bytes are not
    // copied and must outlive the buffer.
    explicit MemoryBuffer(std::string_view bytes) {
        char* begin = const_cast<char*>(bytes.data());
        setg(begin, begin, begin + bytes.size());
    }
};

std::vector<Sprite> ReadOurBinary(Platform::ByteView bytes) {
    std::vector<Sprite> loaded;
    CSerialize ar(SerializeType::read, bytes);
    ar.SerializeStructArray(loaded);
    return loaded;
}

std::vector<Sprite> ReadPeerBinary(std::string_view bytes) {
    std::vector<Sprite> loaded;
    // The stream refers to the buffer and the archive to the stream, so they are declared in this
    // order and destroyed in reverse.
    MemoryBuffer buffer(bytes);
    std::istream in(&buffer);
    cereal::BinaryInputArchive ar(in);
    ar(loaded);
    return loaded;
}

std::string PeerBinary(const std::vector<Sprite>& sprites) {
    std::ostringstream out;
    {
        // The scope ends the archive before the string is taken, since cereal promises complete
        // output only once an archive is destroyed.
        cereal::BinaryOutputArchive ar(out);
        ar(sprites);
    }
    // On an rvalue stream, str() moves the string out instead of copying it.
    return std::move(out).str();
}

// Each loop keeps its last round's output, which the one before it frees at the same place as it always did.

void BinaryWriteOurs(benchmark::State& state) {
    std::vector<Sprite> sprites = Sprites();
    std::optional<CSerialize> last;
    for (auto _ : state) {
        // emplace destroys the archive of the round before and then builds a new one, so each
        // round starts empty and the last one outlives the loop.
        last.emplace(SerializeType::write);
        last->SerializeStructArray(sprites);
        benchmark::DoNotOptimize(last->written().data());
    }
    // There is nothing to check if no round ran. The records are built afresh for the comparison,
    // as the writer had the others by non-const reference and a change it made to them would go
    // unnoticed.
    if (last) Check(state, ReadOurBinary(last->written()), Sprites());
}

void BinaryWritePeer(benchmark::State& state) {
    const std::vector<Sprite> sprites = Sprites();
    std::optional<std::ostringstream> last;
    for (auto _ : state) {
        last.emplace();
        {
            cereal::BinaryOutputArchive ar(*last);
            ar(sprites);
        }
        // view() looks at the stream's characters in place, where str() would add a copy to the
        // timed part.
        benchmark::DoNotOptimize(last->view().data());
    }
    if (last) Check(state, ReadPeerBinary(last->view()), sprites);
}

void BinaryReadOurs(benchmark::State& state) {
    std::vector<Sprite> sprites = Sprites();
    CSerialize writer(SerializeType::write);
    writer.SerializeStructArray(sprites);
    // The input is copied out of the writer before timing, so the loop reads from a plain buffer
    // that stays unchanged for every round.
    const Platform::Bytes bytes(writer.written().begin(), writer.written().end());
    std::vector<Sprite> last;
    for (auto _ : state) {
        std::vector<Sprite> loaded;
        CSerialize ar(SerializeType::read, bytes);
        ar.SerializeStructArray(loaded);
        benchmark::DoNotOptimize(loaded.data());
        // Moving hands over the storage without copying records, and releases what the round
        // before had loaded.
        last = std::move(loaded);
    }
    Check(state, last, sprites);
}

void BinaryReadPeer(benchmark::State& state) {
    const std::vector<Sprite> sprites = Sprites();
    const std::string bytes = PeerBinary(sprites);
    std::vector<Sprite> last;
    for (auto _ : state) {
        std::vector<Sprite> loaded;
        MemoryBuffer buffer(bytes);
        std::istream in(&buffer);
        cereal::BinaryInputArchive ar(in);
        ar(loaded);
        benchmark::DoNotOptimize(loaded.data());
        last = std::move(loaded);
    }
    Check(state, last, sprites);
}

void TextWriteOurs(benchmark::State& state) {
    std::vector<Sprite> sprites = Sprites();
    std::optional<SerializeText> last;
    for (auto _ : state) {
        last.emplace(SerializeType::write);
        last->SerializeArray("AllSprite", sprites, SerializeSprite);
        benchmark::DoNotOptimize(last->written().data());
    }
    // The view into the last archive stays valid here, as the archive lives until the function
    // returns.
    if (last) Check(state, ReadOurText(Platform::AsText(last->written())), Sprites());
}

void TextWritePeer(benchmark::State& state) {
    const std::vector<Sprite> sprites = Sprites();
    std::string last;
    for (auto _ : state) {
        // Building the JSON tree is part of the timed work, along with printing it.
        std::string text = PeerText(sprites);
        benchmark::DoNotOptimize(text.data());
        last = std::move(text);
    }
    Check(state, ReadPeerText(last), sprites);
}

void TextReadOurs(benchmark::State& state) {
    std::vector<Sprite> sprites = Sprites();
    const std::string text = OurText(sprites);
    std::vector<Sprite> last;
    for (auto _ : state) {
        std::vector<Sprite> loaded = ReadOurText(text);
        benchmark::DoNotOptimize(loaded.data());
        last = std::move(loaded);
    }
    // Compared with fresh records, because OurText() was given the others by non-const reference.
    Check(state, last, Sprites());
}

void TextReadPeer(benchmark::State& state) {
    const std::vector<Sprite> sprites = Sprites();
    const std::string text = PeerText(sprites);
    std::vector<Sprite> last;
    for (auto _ : state) {
        std::vector<Sprite> loaded = ReadPeerText(text);
        benchmark::DoNotOptimize(loaded.data());
        last = std::move(loaded);
    }
    Check(state, last, sprites);
}

// The two rows of a pair share the name before the slash. The unit affects only how times are
// reported.
BENCHMARK(BinaryWriteOurs)->Name("binary.write/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(BinaryWritePeer)->Name("binary.write/peer")->Unit(benchmark::kMillisecond);
BENCHMARK(BinaryReadOurs)->Name("binary.read/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(BinaryReadPeer)->Name("binary.read/peer")->Unit(benchmark::kMillisecond);
BENCHMARK(TextWriteOurs)->Name("text.write/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(TextWritePeer)->Name("text.write/peer")->Unit(benchmark::kMillisecond);
BENCHMARK(TextReadOurs)->Name("text.read/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(TextReadPeer)->Name("text.read/peer")->Unit(benchmark::kMillisecond);

}  // namespace
