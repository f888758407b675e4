// The markup parser on long texts. "markup_nested" sets a text of unfinished markup against plain text of the same
// length; "markup_scaling" sets four times that text against four parses of it, so a ratio near 1 shows linear time.
//
// Outside the timed part each side checks its last parse: plain text shows every character, and the unfinished
// markup, made of one piece over and over, shows what its pieces show when each is parsed alone.

#include <string>

#include <benchmark/benchmark.h>
#include <fmt/core.h>

#include "hud/text/HUDTextParse.h"
#include "platform/base/Text.h"

namespace {

constexpr std::size_t kLength = 64 * 1024;

// Every opening starts a search for its end that finds none, since no "]" comes; icon names are left out, as they need
// an engine.
constexpr std::string_view kPiece = "[7#[FF0000a[6#1;2[4#3;[8#4-[1#12";

std::string Repeated(std::string_view piece, std::size_t length) {
    std::string text;
    while (text.size() < length) text += piece;
    text.resize(length);
    return text;
}

const std::string& Nested(std::size_t length) {
    static const std::string text = Repeated(kPiece, 4 * kLength);
    static const std::string shorter = text.substr(0, kLength);
    return length == kLength ? shorter : text;
}

const std::string& Plain() {
    static const std::string text = Repeated("plain text, ", kLength);
    return text;
}

/// What the last parse shows, a unit a character: its character, or a mark for a unit of another kind.
std::u16string Shown() {
    const HUDTextParse& parser = HUDTextParse::Instance();
    std::u16string shown;
    for (int i = 0; i < parser.m_SpriteCount; ++i) {
        const HUDCharInfo& unit = parser.m_Sprites[static_cast<std::size_t>(i)];
        shown += unit.CharType == UIFontUnitType::UnitType_Char ? unit.ch : u'\uFFFC';
    }
    return shown;
}

/// What the text shows when each of its pieces is parsed alone.
std::u16string ShownPieceByPiece(const std::string& text) {
    std::u16string shown;
    for (std::size_t at = 0; at < text.size(); at += kPiece.size()) {
        HUDTextParse::Instance().ParseText(std::string_view(text).substr(at, kPiece.size()));
        shown += Shown();
    }
    return shown;
}

void Parse(benchmark::State& state, const std::string& text, int times) {
    HUDTextParse& parser = HUDTextParse::Instance();
    for (auto _ : state) {
        for (int i = 0; i < times; ++i) parser.ParseText(text);
        benchmark::DoNotOptimize(parser.m_SpriteCount);
    }
}

void Check(benchmark::State& state, const std::u16string& shown, const std::u16string& expected) {
    if (shown != expected)
        state.SkipWithError(fmt::format("the parse shows {} units, not {}", shown.size(), expected.size()).c_str());
}

void ParseNested(benchmark::State& state, const std::string& text, int times) {
    Parse(state, text, times);
    const std::u16string shown = Shown();
    Check(state, shown, ShownPieceByPiece(text));
}

void NestedOurs(benchmark::State& state) {
    ParseNested(state, Nested(kLength), 1);
}

void NestedPeer(benchmark::State& state) {
    Parse(state, Plain(), 1);
    Check(state, Shown(), Platform::ToUtf16(Plain()));
}

void ScalingOurs(benchmark::State& state) {
    ParseNested(state, Nested(4 * kLength), 1);
}

void ScalingPeer(benchmark::State& state) {
    ParseNested(state, Nested(kLength), 4);
}

BENCHMARK(NestedOurs)->Name("markup_nested/ours");
BENCHMARK(NestedPeer)->Name("markup_nested/peer");
BENCHMARK(ScalingOurs)->Name("markup_scaling/ours");
BENCHMARK(ScalingPeer)->Name("markup_scaling/peer");

}  // namespace
