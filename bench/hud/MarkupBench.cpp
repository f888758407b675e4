// The markup parser on long texts. "markup_nested" sets a text of unfinished markup against plain text of the same
// length; "markup_scaling" sets four times that text against four parses of it, so a ratio near 1 shows linear time.
//
// Outside the timed part each side checks its last parse against what the writer of its text knows it wrote: the
// units, a character each or a line break, and the characters collected for the font. No markup in the text is ever
// finished, since no "]" comes, so each opening shows as characters, less what the parser drops of it.
//
// QEL_BENCH_BREAK=markup-sevens (support/Breaks.h) leaves out every "7" of what the parse shows, as a parser that
// dropped them would, to show the check failing.

#include <string>

#include <benchmark/benchmark.h>
#include <fmt/core.h>

#include "hud/text/HUDTextParse.h"
#include "platform/base/Text.h"
#include "support/Breaks.h"

namespace {

constexpr std::size_t kLength = 64 * 1024;

/// A text and what it shows parsed: a character a unit, and "\n" for a line break.
struct Written {
    std::string text;
    std::u16string shown;

    void Add(const std::string& written, const std::string& shows) {
        text += written;
        shown += Platform::ToUtf16(shows);
    }
};

/// The k-th opening: every kind of markup that starts and never finishes, each with numbers of its own, so that
/// every digit shows somewhere. Icon names are left out, as they need an engine.
void AddOpening(Written& out, int k) {
    const std::string n = std::to_string(k * 7919 % 1000);
    switch (k % 10) {
        case 0: return out.Add("[7#", "[#");  // A link: the code is dropped.
        case 1: {
            const std::string hex = fmt::format("[{:06X}a", (static_cast<unsigned>(k) * 2654435761U) & 0xFFFFFFU);
            return out.Add(hex, hex);  // A colour without its "]": all of it shows.
        }
        case 2: return out.Add("[6#" + n + ";" + std::to_string(k % 97), "[#" + n + ";" + std::to_string(k % 97));
        case 3: return out.Add("[4#" + n + ";", "[#" + n + ";");
        case 4: return out.Add("[8#" + n + "-", "[#" + n + "-");
        case 5: return out.Add("[1#" + n, "[#" + n);
        case 6: return out.Add("[-", "[-");
        case 7: return out.Add("[9#" + n, "9#" + n);  // The "[" alone goes.
        case 8: return out.Add("\\n" + n, "\n" + n);
        default: return out.Add("[3#\\\\", "[#\\");  // An unknown code, and a pair of backslashes as one.
    }
}

/// Openings until the next would pass the length, then plain characters up to it.
Written Nested(std::size_t length) {
    Written out;
    for (int k = 0;; ++k) {
        Written next;
        AddOpening(next, k);
        if (out.text.size() + next.text.size() > length) break;
        out.Add(next.text, Platform::ToUtf8(next.shown));
    }
    const std::string rest(length - out.text.size(), 'x');
    out.Add(rest, rest);
    return out;
}

const Written& NestedText(std::size_t length) {
    static const Written text = Nested(kLength);
    static const Written longer = Nested(4 * kLength);
    return length == kLength ? text : longer;
}

const Written& Plain() {
    static const Written text = [] {
        Written out;
        while (out.text.size() < kLength) out.Add("plain text 0123456789, ", "plain text 0123456789, ");
        out.text.resize(kLength);
        out.shown.resize(kLength);
        return out;
    }();
    return text;
}

/// The first way in which the last parse differs from what was written, or nothing.
std::string Compare(const Written& written) {
    const HUDTextParse& parser = HUDTextParse::Instance();
    const bool sevens = Bench::Breaks("markup-sevens");
    std::u16string shown;
    bool coloured = false;
    for (int i = 0; i < parser.m_SpriteCount; ++i) {
        const HUDCharInfo& unit = parser.m_Sprites[static_cast<std::size_t>(i)];
        if (sevens && unit.ch == u'7') continue;
        if (unit.CharType == UIFontUnitType::UnitType_Char) {
            shown += unit.ch;
        } else {
            shown += unit.CharType == UIFontUnitType::UnitType_Enter ? u'\n' : u'\uFFFC';
        }
        coloured = coloured || unit.bCustomColor;
    }
    if (shown != written.shown) {
        std::size_t at = 0;
        while (at < shown.size() && at < written.shown.size() && shown[at] == written.shown[at]) ++at;
        return fmt::format("the parse shows {} units, not {}, and differs from unit {} on", shown.size(),
                           written.shown.size(), at);
    }
    if (coloured) return "the parse coloured a unit, though no colour was ever finished";
    // A parse that met markup collects the characters for the font; one that met none keeps its text.
    std::u16string characters;
    for (const char16_t c : written.shown) {
        if (c != u'\n') characters += c;
    }
    if (written.text.find('[') == std::string::npos) characters = Platform::ToUtf16(written.text);
    std::u16string collected = parser.m_szText;
    if (sevens) std::erase(collected, u'7');
    if (collected != characters) return "the parse collected other characters for the font";
    return {};
}

void Parse(benchmark::State& state, const Written& written, int times) {
    HUDTextParse& parser = HUDTextParse::Instance();
    for (auto _ : state) {
        for (int i = 0; i < times; ++i) parser.ParseText(written.text);
        benchmark::DoNotOptimize(parser.m_SpriteCount);
    }
    if (const std::string fault = Compare(written); !fault.empty()) state.SkipWithError(fault.c_str());
}

void NestedOurs(benchmark::State& state) {
    Parse(state, NestedText(kLength), 1);
}

void NestedPeer(benchmark::State& state) {
    Parse(state, Plain(), 1);
}

void ScalingOurs(benchmark::State& state) {
    Parse(state, NestedText(4 * kLength), 1);
}

void ScalingPeer(benchmark::State& state) {
    Parse(state, NestedText(kLength), 4);
}

BENCHMARK(NestedOurs)->Name("markup_nested/ours");
BENCHMARK(NestedPeer)->Name("markup_nested/peer");
BENCHMARK(ScalingOurs)->Name("markup_scaling/ours");
BENCHMARK(ScalingPeer)->Name("markup_scaling/peer");

}  // namespace
