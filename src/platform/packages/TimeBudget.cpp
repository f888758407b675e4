/*
 * Spreads work over frames: a Turn waits for a later frame, then passes while the time since that
 * frame's first check stays under the budget.
 */
#include "platform/packages/TimeBudget.h"

#include "platform/async/Time.h"
#include "platform/base/RunLocal.h"

namespace Platform {
namespace {

struct Budget {
    bool HasTimeLeft() {
        // The exchange yields the previously stored frame, so the first check in a frame restarts
        // the clock and passes whatever the budget.
        if (std::exchange(frame, Time::frameCount()) != Time::frameCount()) {
            firstTurnAt = Time::realTime();
            return true;
        }
        return (Time::realTime() - firstTurnAt) * 1000 < static_cast<double>(milliseconds);
    }

    std::int64_t milliseconds = TimeBudget::kNoLimit;
    std::int64_t frame = -1;
    double firstTurnAt = 0;
};

RunLocal<Budget> s_budget;

}  // namespace

std::int64_t TimeBudget::milliseconds() {
    return s_budget->milliseconds;
}

void TimeBudget::milliseconds(std::int64_t budget) {
    s_budget->milliseconds = budget;
}

FrameWait TimeBudget::Turn() {
    return WaitUntil([asked = Time::frameCount()] { return Time::frameCount() > asked && s_budget->HasTimeLeft(); });
}

}  // namespace Platform
