/*
 * Tints the Graphic on the button's own object, and takes the tint back on destruction.
 */
#include "platform/ui/Button.h"

#include "platform/ui/Graphic.h"

namespace Platform {

void Button::OnDestroy() {
    Tint(Color::White());
    onClick.Clear();
}

void Button::Tint(Color tint) const {
    if (const Ref<Graphic> graphic = sceneObject()->GetComponent<Graphic>()) graphic->m_tint = tint;
}

}  // namespace Platform
