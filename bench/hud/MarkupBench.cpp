// The markup parser on long texts. "markup_nested" sets a text of unfinished markup against plain text of the same
// length; "markup_scaling" sets four times that text against four parses of it, so a ratio near 1 shows linear time.

#include <string>

#include <benchmark/benchmark.h>

#include "hud/text/HUDTextParse.h"

namespace {

constexpr std::size_t kLength = 64 * 1024;

std::string Repeated(const std::string& piece, std::size_t length) {
    std::string text;
    while (text.size() < length) text += piece;
    text.resize(length);
    return text;
}

// Every opening starts a search for its end that finds none; icon names are left out, as they need an engine.
const std::string& Nested(std::size_t length) {
    static const std::string text = Repeated("[7#[FF0000]a[6#1;2[4#3;[8#4-[1#12", 4 * kLength);
    static const std::string shorter = text.substr(0, kLength);
    return length == kLength ? shorter : text;
}

void Parse(benchmark::State& state, const std::string& text, int times) {
    HUDTextParse& parser = HUDTextParse::Instance();
    for (auto _ : state) {
        for (int i = 0; i < times; ++i) parser.ParseText(text);
        benchmark::DoNotOptimize(parser.m_SpriteCount);
    }
}

void NestedOurs(benchmark::State& state) {
    Parse(state, Nested(kLength), 1);
}

void NestedPeer(benchmark::State& state) {
    Parse(state, Repeated("plain text, ", kLength), 1);
}

void ScalingOurs(benchmark::State& state) {
    Parse(state, Nested(4 * kLength), 1);
}

void ScalingPeer(benchmark::State& state) {
    Parse(state, Nested(kLength), 4);
}

BENCHMARK(NestedOurs)->Name("markup_nested/ours");
BENCHMARK(NestedPeer)->Name("markup_nested/peer");
BENCHMARK(ScalingOurs)->Name("markup_scaling/ours");
BENCHMARK(ScalingPeer)->Name("markup_scaling/peer");

}  // namespace
