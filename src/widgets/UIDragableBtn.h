#pragma once

#include "platform/base/Event.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/PointerEvents.h"

namespace Platform {
class Fields;
}

/// A button on an overlay canvas that follows the pointer while it is dragged.
class UIDragableBtn : public Platform::Component,
                      public Platform::IDragHandler,
                      public Platform::IPointerClickHandler,
                      public Platform::IPointerDownHandler {
public:
    /// Fired by a press that did not become a drag.
    Platform::Event<> OnClick;

    void OnDrag(const Platform::PointerEvent& event) override;
    void OnPointerClick(const Platform::PointerEvent& event) override;
    void OnPointerDown(const Platform::PointerEvent& event) override;

    void Read(Platform::Fields& fields);

private:
    /// Lets go of the listeners, which may hold the button.
    void OnDestroy() override { OnClick.Clear(); }

    /// Where the button stands in the world when the pointer is at that screen position.
    virtual Platform::Vector3 PlaceFor(Platform::Vector2 pointer);

    bool mIsDraged = false;
};

namespace Dovra::UI {

/// The draggable button for any canvas: under one that is drawn through a camera, it stays on the canvas's plane.
class UIDragableBtn : public ::UIDragableBtn {
public:
    /// The canvas of the nearest ancestor that has one, or null. Its own object does not count.
    Ref<Platform::Canvas> GetCanvasInParent() const;

private:
    Platform::Vector3 PlaceFor(Platform::Vector2 pointer) override;

    Platform::Weak<Platform::Canvas> m_canvas;
};

}  // namespace Dovra::UI
