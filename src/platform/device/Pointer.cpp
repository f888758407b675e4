/*
 * Collects input in one Pointer and copies it to a second in BeginFrame, so what a frame sees
 * stays fixed while new input arrives.
 */
#include "platform/device/Pointer.h"

#include "platform/base/RunLocal.h"

namespace Platform {
namespace {

RunLocal<Pointer> s_current;
RunLocal<Pointer> s_incoming;

}  // namespace

const Pointer& Pointer::Current() {
    return *s_current;
}

Pointer& Pointer::Incoming() {
    return *s_incoming;
}

void Pointer::Press(Vector2 at) {
    position = pressedAt = at;
    // This must come before held is set: only a change from up to down counts, and an earlier
    // press in the same frame is kept.
    wentDown |= !held;
    held = true;
}

void Pointer::Release(Vector2 at) {
    position = releasedAt = at;
    wentUp |= held;
    held = false;
}

void Pointer::BeginFrame() {
    s_current = *s_incoming;
    // Only the two edges are reset; position and held carry over into the next frame.
    s_incoming->wentDown = s_incoming->wentUp = false;
}

}  // namespace Platform
