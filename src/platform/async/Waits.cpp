#include "platform/async/Waits.h"

#include <cmath>

#include "platform/async/Time.h"
#include "platform/base/Console.h"
#include "platform/base/RunLocal.h"

namespace Platform {
namespace {

// Frame times that add up to the delay on paper may fall just short of it in binary.
constexpr double kRoundingSlack = 1e-6;

struct Waiting {
    Detail::Waiter waiter;
    FrameWait* wait;  // Lives in the waiter's coroutine frame.
};

RunLocal<std::vector<Waiting>> s_waiting;

}  // namespace

bool FrameWait::await_ready() {
    try {
        m_token.ThrowIfCancelled();
        return m_condition();
    } catch (...) {
        m_failure = std::current_exception();
        return true;
    }
}

void FrameWait::await_resume() const {
    if (m_failure) std::rethrow_exception(m_failure);
}

void FrameWait::Enqueue(Detail::Waiter waiter) {
    s_waiting->push_back({std::move(waiter), this});
}

void FrameWait::ResumeThoseDue() {
    // By index, because a resumed coroutine appends its next wait, which is first tested in the next frame.
    auto& waiting = *s_waiting;
    for (std::size_t i = 0, count = waiting.size(); i < count; ++i) {
        if (waiting[i].waiter->owner.ended() || waiting[i].wait->await_ready()) {
            Detail::Resume({std::move(waiting[i].waiter)});
        }
    }
    std::erase_if(waiting, [](const Waiting& entry) { return !entry.waiter; });
}

FrameWait NextFrame(CancellationToken token) {
    return Delay(0, std::move(token));
}

FrameWait Delay(float seconds, CancellationToken token) {
    if (std::isnan(seconds)) {
        // No time ever reaches NaN seconds; the wait would never end.
        Console::Warning("Platform::Delay was given NaN seconds; it waits for the next frame");
        seconds = 0;
    }
    const auto isOver = [frame = Time::frameCount(), end = Time::time() + seconds - kRoundingSlack] {
        return Time::frameCount() > frame && Time::time() >= end;
    };
    return {isOver, std::move(token)};
}

FrameWait WaitUntil(Delegate<bool()> condition, CancellationToken token) {
    return {std::move(condition), std::move(token)};
}

}  // namespace Platform
