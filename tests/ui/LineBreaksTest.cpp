/*
 * Runs BreakLines on short texts with a made-up font, so that the widths at which lines must break
 * can be counted by hand.
 */
#include <gmock/gmock.h>

#include "platform/base/Text.h"
#include "platform/ui/LineBreaks.h"

using namespace Platform;

namespace {

float Advance(char16_t character) {
    return character < 128 ? 1 : 2;
}

// A character too wide for the line still gets one of its own, as width 0 shows. A comma may not
// begin a line, so 查 moves down with it.
TEST(LineBreaks, WrapsLatinAtWordsAndChineseAnywhere) {
    const struct {
        const char* text;
        float width;
        std::vector<std::string> lines;
    } cases[] = {
        {"one two three", 7, {"one two", "three"}},
        {"one   two", 4, {"one", "two"}},
        {"hot-fix", 5, {"hot-", "fix"}},
        {"a downloading", 5, {"a", "downl", "oadin", "g"}},
        {"a\n\n b\r\n", 9, {"a", "", " b", ""}},
        {"正在检查更新", 8, {"正在检查", "更新"}},
        {"正在检查，更新", 8, {"正在检", "查，更新"}},
        {"正在检（查）", 8, {"正在检", "（查）"}},
        {"下载12.5MB文件", 8, {"下载", "12.5MB文", "件"}},
        {"更新", 0, {"更", "新"}},
    };
    for (const auto& [text, width, expected] : cases) {
        const std::u16string units = ToUtf16(text);
        std::vector<std::string> lines;
        for (const TextLine& line : BreakLines(units, width, Advance)) lines.push_back(ToUtf8(line.text));
        EXPECT_EQ(lines, expected) << text;
    }
}

// The inner space counts, the last three do not: 1 + 1 + 2 = 4.
TEST(LineBreaks, SpacesAtTheEndOfALineHaveNoWidth) {
    EXPECT_EQ(BreakLines(u"a 好   ", 100, Advance).at(0).width, 4);
}

}  // namespace
