#pragma once

#include <optional>

#include "platform/graphics/Bitmap.h"
#include "support/EngineTest.h"

namespace Platform {
void PrintTo(Color32 color, std::ostream* out);
}

namespace Testing {

/// An engine that really draws, offscreen, with the default font installed. The graphics driver leaks as it unloads,
/// so a process that has used this fixture is not checked for leaks.
class PixelTest : public EngineTest {
protected:
    explicit PixelTest(int width = 200, int height = 200);

    /// Steps one frame and answers its picture. With QEL_TEST_PICTURES set to a folder, the picture is also saved
    /// there under the test's name.
    Platform::Bitmap Render();
};

/// Matches a colour whose channels each differ by no more than the tolerance.
testing::Matcher<Platform::Color32> IsColor(Platform::Color32 expected, int tolerance = 2);

/// How many pixels of the area match.
int CountPixels(const Platform::Bitmap& picture, Platform::PixelRect area,
                const testing::Matcher<Platform::Color32>& matcher);

/// The smallest rectangle that holds the matching pixels of the area; absent when none match.
std::optional<Platform::PixelRect> BoundsOf(const Platform::Bitmap& picture, Platform::PixelRect area,
                                            const testing::Matcher<Platform::Color32>& matcher);

}  // namespace Testing
