#pragma once

#include "platform/scene/SceneObject.h"

namespace Platform {

struct PointerEvent {
    /// In pixels from the bottom left of the screen.
    Vector2 position;
};

// A component takes pointer events by deriving from these. An event starts at the topmost Graphic under the pointer
// and goes to the nearest object, from there upwards, that has running handlers for it.

class IPointerDownHandler {
public:
    virtual void OnPointerDown(const PointerEvent& event) = 0;
    /// The end of that press, wherever the pointer is by then.
    virtual void OnPointerUp(const PointerEvent& /*event*/) {}

protected:
    ~IPointerDownHandler() = default;
};

class IDragHandler {
public:
    /// In each frame in which the held pointer moves, once it has gone PointerEvents::kDragThreshold from the press.
    virtual void OnDrag(const PointerEvent& event) = 0;

protected:
    ~IDragHandler() = default;
};

class IPointerClickHandler {
public:
    /// When a press ends on the object on which it began, unless it has dragged another object.
    virtual void OnPointerClick(const PointerEvent& event) = 0;

protected:
    ~IPointerClickHandler() = default;
};

/// Turns the primary pointer into the events above, once a frame before OnFrame. An exception that leaves a handler
/// is written to the console.
class PointerEvents {
public:
    /// In pixels.
    static constexpr float kDragThreshold = 10;

private:
    friend class Engine;

    static void Dispatch();
};

}  // namespace Platform
