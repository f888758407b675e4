#pragma once

#include "platform/base/Math.h"

namespace Platform {

/// The primary pointer, as one frame sees it: the left mouse button or the first finger. Main thread only.
class Pointer {
public:
    /// What the running frame sees.
    static const Pointer& Current();

    /// Where the backend or a test reports input. The next frame sees it.
    static Pointer& Incoming();

    void Press(Vector2 at);
    void Release(Vector2 at);

    /// In pixels from the bottom left of the screen.
    Vector2 position;
    bool held = false;
    /// Both are true when a whole tap fell between two frames.
    bool wentDown = false;
    bool wentUp = false;
    /// Where it last went down and up; it may have moved on before the frame began.
    Vector2 pressedAt;
    Vector2 releasedAt;
    int touchCount = 0;

private:
    friend class Engine;
    static void BeginFrame();
};

}  // namespace Platform
