/*
 * Moves a button with the pointer and fires its event only for a press that did not drag. The
 * derived class changes just how a pointer position becomes a world position.
 */
#include "widgets/UIDragableBtn.h"

#include "platform/assets/Fields.h"

using namespace Platform;

void UIDragableBtn::OnDrag(const PointerEvent& event) {
    transform()->position(PlaceFor(event.position));
    mIsDraged = true;
}

void UIDragableBtn::OnPointerClick(const PointerEvent&) {
    if (!mIsDraged) OnClick();
}

void UIDragableBtn::OnPointerDown(const PointerEvent&) {
    // The mark of an earlier drag would otherwise swallow this press's click.
    mIsDraged = false;
}

void UIDragableBtn::Read(Fields& fields) {
    fields.Read("OnClick", OnClick);
}

Vector3 UIDragableBtn::PlaceFor(Vector2 pointer) {
    return {pointer, 0};
}

namespace Dovra::UI {

Ref<Canvas> UIDragableBtn::GetCanvasInParent() const {
    for (Ref<Transform> above = transform()->parent(); above; above = above->parent()) {
        if (Ref<Canvas> canvas = above->sceneObject()->GetComponent<Canvas>()) return canvas;
    }
    return nullptr;
}

Vector3 UIDragableBtn::PlaceFor(Vector2 pointer) {
    // Looked up at the first drag and kept; while there is none, each drag looks again.
    if (!m_canvas) m_canvas = GetCanvasInParent().get();
    return m_canvas ? m_canvas->ScreenToPlane(pointer) : Vector3(pointer, 0);
}

}  // namespace Dovra::UI
