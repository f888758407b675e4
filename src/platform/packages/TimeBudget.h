#pragma once

#include <cstdint>
#include <limits>

#include "platform/async/Waits.h"

namespace Platform {

/// How long the packages' loads may keep the main thread in one frame. Main thread only.
class TimeBudget {
public:
    static constexpr std::int64_t kNoLimit = std::numeric_limits<std::int64_t>::max();

    static std::int64_t milliseconds();
    static void milliseconds(std::int64_t budget);

    /// Waits for a later frame that has time left. The first to come in a frame always goes on.
    static FrameWait Turn();
};

}  // namespace Platform
