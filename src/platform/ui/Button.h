#pragma once

#include "platform/base/Event.h"
#include "platform/ui/PointerEvents.h"

namespace Platform {

/// Reports clicks on the graphics of its object and of those below it.
class Button final : public Component, public IPointerDownHandler, public IPointerClickHandler {
public:
    Event<> onClick;
    /// Multiplies the colour of the Graphic on its own object while the button is held.
    Color pressedTint{0.78f, 0.78f, 0.78f, 1};

    void OnPointerDown(const PointerEvent&) override { Tint(pressedTint); }
    void OnPointerUp(const PointerEvent&) override { Tint(Color::White()); }
    void OnPointerClick(const PointerEvent&) override { onClick(); }

private:
    /// Lets go of the listeners, which may hold the button.
    void OnDestroy() override;

    void Tint(Color tint) const;
};

}  // namespace Platform
