/*
 * Breaks text into lines in two stages: BreakLines splits it into paragraphs at the newlines, then
 * takes one line after another off the front of each until nothing is left. The lines are views
 * into the caller's text, which has to outlive them.
 */
#include "platform/ui/LineBreaks.h"

#include <algorithm>

namespace Platform {
namespace {

using Advance = Delegate<float(char16_t)>;

constexpr std::u16string_view kNeverFirst = u",.!?:;)]}%，。、！？：；）】》〉」』”’…％";
constexpr std::u16string_view kNeverLast = u"([{（【《〈「『“‘";

bool IsAmong(char16_t character, std::u16string_view set) {
    return set.find(character) != std::u16string_view::npos;
}

/// Of the scripts that are written without spaces, or their full-width punctuation.
bool IsIdeographic(char16_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF);
}

bool MayBreakBetween(char16_t before, char16_t after) {
    // Comes before the punctuation rules, so a break after a space is allowed even in front of a
    // closing mark.
    if (before == u' ') return true;
    if (IsAmong(after, kNeverFirst) || IsAmong(before, kNeverLast)) return false;
    return before == u'-' || IsIdeographic(before) || IsIdeographic(after);
}

/// How much of the paragraph goes on its first line: at least one character, and all the spaces that follow.
std::size_t FirstLineLength(std::u16string_view paragraph, float maxWidth, const Advance& advanceOf) {
    std::size_t lastBreak = 0;
    float width = 0;
    for (std::size_t i = 0; i < paragraph.size(); ++i) {
        width += advanceOf(paragraph[i]);
        // The first character is taken whatever its width, or the caller would never get ahead. A
        // space never ends a line, though its width counts towards the next character.
        if (i == 0 || paragraph[i] == u' ') continue;
        if (MayBreakBetween(paragraph[i - 1], paragraph[i])) lastBreak = i;
        // With advances of 1 and a maximum of 4, "ab cd" overflows at the d and is cut after the
        // space, at 3.
        if (width > maxWidth) return lastBreak > 0 ? lastBreak : i;
    }
    return paragraph.size();
}

TextLine Measure(std::u16string_view text, const Advance& advanceOf) {
    // For nothing but spaces the search gives npos, and adding 1 wraps it to 0, an empty line.
    TextLine line{text.substr(0, text.find_last_not_of(u' ') + 1)};
    for (const char16_t character : line.text) line.width += advanceOf(character);
    return line;
}

}  // namespace

std::vector<TextLine> BreakLines(std::u16string_view text, float maxWidth, const Advance& advanceOf) {
    std::vector<TextLine> lines;
    // Including the end itself gives an empty text one line, and a text that ends in a newline an
    // empty last one.
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t end = std::min(text.find(u'\n', start), text.size());
        std::u16string_view paragraph = text.substr(start, end - start);
        if (paragraph.ends_with(u'\r')) paragraph.remove_suffix(1);
        do {
            const std::size_t length = FirstLineLength(paragraph, maxWidth, advanceOf);
            lines.push_back(Measure(paragraph.substr(0, length), advanceOf));
            paragraph.remove_prefix(length);
        } while (!paragraph.empty());
        start = end + 1;
    }
    return lines;
}

}  // namespace Platform
