#pragma once

#include <string_view>
#include <vector>

#include "platform/base/Delegate.h"

namespace Platform {

struct TextLine {
    /// A part of the text, without the spaces at its end.
    std::u16string_view text;
    float width = 0;
};

/// Cuts a text at its line breaks, and wherever a line would grow wider than `maxWidth`: after a space or a hyphen,
/// or beside a Chinese character, but not before closing punctuation or after an opening bracket. A word that is too
/// long for a line of its own is cut anywhere.
std::vector<TextLine> BreakLines(std::u16string_view text, float maxWidth, const Delegate<float(char16_t)>& advanceOf);

}  // namespace Platform
