/*
 * Draws frames offscreen and examines their pixels. The constructor replaces the engine that the
 * base class started with one on an offscreen backend, and Render steps it by one frame and takes
 * a screenshot. CountPixels and BoundsOf then search an area of that picture with a matcher, such
 * as one from IsColor.
 */
#include "support/PixelTest.h"

#include <climits>
#include <cstdlib>

#include <fmt/core.h>

#include "platform/base/Files.h"
#include "platform/graphics/RenderDevice.h"
#include "support/DefaultFontFile.h"

using namespace Platform;

namespace {
bool s_driverLoaded = false;
}

// LeakSanitizer asks this before its leak check and skips the check on a nonzero answer, so a
// process that has constructed a PixelTest gets none.
extern "C" int __lsan_is_turned_off() {
    return s_driverLoaded;
}

void Platform::PrintTo(Color32 color, std::ostream* out) {
    *out << fmt::format("({}, {}, {}, {})", color.r, color.g, color.b, color.a);
}

namespace Testing {
namespace {

// The largest difference in one channel decides, not the sum: with a tolerance of 2, (12, 8, 10,
// 255) matches (10, 10, 10, 255), but (13, 10, 10, 255) does not.
MATCHER_P2(IsWithin, tolerance, expected, "") {
    return std::max({std::abs(arg.r - expected.r), std::abs(arg.g - expected.g), std::abs(arg.b - expected.b),
                     std::abs(arg.a - expected.a)}) <= tolerance;
}

}  // namespace

PixelTest::PixelTest(int width, int height) {
    s_driverLoaded = true;
    Restart(*Backend::OpenOffscreen(width, height));
    InstallDefaultFont();
}

Bitmap PixelTest::Render() {
    Step();
    Bitmap picture = *RenderDevice::Current().Screenshot();
    if (const char* pictures = std::getenv("QEL_TEST_PICTURES")) {
        // The file is named after the test alone, so a second Render in the same test writes to
        // the same path.
        const std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
        ReplaceFile(std::filesystem::path(pictures) / (name + ".png"), *EncodePng(picture)).ThrowIfFailed();
    }
    return picture;
}

testing::Matcher<Color32> IsColor(Color32 expected, int tolerance) {
    return IsWithin(tolerance, expected);
}

int CountPixels(const Bitmap& picture, PixelRect area, const testing::Matcher<Color32>& matcher) {
    int count = 0;
    for (int y = area.y; y < area.y + area.height; ++y) {
        for (int x = area.x; x < area.x + area.width; ++x) count += matcher.Matches(picture.at(x, y));
    }
    return count;
}

std::optional<PixelRect> BoundsOf(const Bitmap& picture, PixelRect area, const testing::Matcher<Color32>& matcher) {
    // The first match replaces all four extremes; without a match, left stays above right, which
    // is how an empty result is recognized below.
    int left = INT_MAX, bottom = INT_MAX, right = INT_MIN, top = INT_MIN;
    for (int y = area.y; y < area.y + area.height; ++y) {
        for (int x = area.x; x < area.x + area.width; ++x) {
            if (!matcher.Matches(picture.at(x, y))) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            bottom = std::min(bottom, y);
            top = std::max(top, y);
        }
    }
    if (left > right) return std::nullopt;
    // Both edges belong to the match, hence the 1: columns 3 to 5 give a width of 3.
    return PixelRect{left, bottom, right - left + 1, top - bottom + 1};
}

}  // namespace Testing
