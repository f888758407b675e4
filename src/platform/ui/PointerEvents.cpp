#include "platform/ui/PointerEvents.h"

#include <optional>

#include <glm/geometric.hpp>

#include "platform/base/RunLocal.h"
#include "platform/device/Pointer.h"
#include "platform/ui/Canvas.h"

namespace Platform {
namespace {

template <class Handler>
Handler* AsHandler(const Ref<Component>& component) {
    return component->running() ? dynamic_cast<Handler*>(component.get()) : nullptr;
}

template <class Handler>
SceneObject* NearestWith(SceneObject* object) {
    while (object && std::ranges::none_of(object->components(), AsHandler<Handler>)) {
        const Ref<Transform> parent = object->transform()->parent();
        object = parent ? parent->sceneObject().get() : nullptr;
    }
    return object;
}

/// The components that took an event, whether or not they still run.
using Receivers = std::vector<Ref<Component>>;

template <class Handler>
Receivers Send(const Weak<SceneObject>& target, void (Handler::*callback)(const PointerEvent&), std::string_view name,
               Vector2 at) {
    Receivers receivers;
    if (!target) return receivers;
    // From a copy, since a handler may change the list.
    for (const Ref<Component>& component : std::vector(target->components())) {
        if (Handler* handler = AsHandler<Handler>(component)) {
            receivers.push_back(component);
            CallGuarded(*component, name, [&] { (handler->*callback)({at}); });
        }
    }
    return receivers;
}

/// One press of the pointer, from down to up.
class Press {
public:
    explicit Press(Vector2 at) : m_lastAt(at) {
        SceneObject* hit = Canvas::ObjectAt(at).get();
        m_dragged = NearestWith<IDragHandler>(hit);
        m_clicked = NearestWith<IPointerClickHandler>(hit);
        m_pressed =
            Send(NearestWith<IPointerDownHandler>(hit), &IPointerDownHandler::OnPointerDown, "OnPointerDown", at);
    }

    void MoveTo(Vector2 at) {
        if (!m_dragged || at == m_lastAt) return;
        if (!m_dragging && glm::distance(at, m_lastAt) < PointerEvents::kDragThreshold) return;
        m_dragging = true;
        m_lastAt = at;
        if (m_clicked.get() != m_dragged.get()) m_clicked = nullptr;
        Send(m_dragged, &IDragHandler::OnDrag, "OnDrag", at);
    }

    void End(Vector2 at) {
        MoveTo(at);
        // Also those that have been hidden meanwhile, which would otherwise come back pressed.
        for (const Ref<Component>& component : m_pressed) {
            if (auto* handler = dynamic_cast<IPointerDownHandler*>(component.get()))
                CallGuarded(*component, "OnPointerUp", [&] { handler->OnPointerUp({at}); });
        }
        if (m_clicked && m_clicked.get() == NearestWith<IPointerClickHandler>(Canvas::ObjectAt(at).get()))
            Send(m_clicked, &IPointerClickHandler::OnPointerClick, "OnPointerClick", at);
    }

private:
    Receivers m_pressed;
    Weak<SceneObject> m_dragged;
    Weak<SceneObject> m_clicked;
    Vector2 m_lastAt;  // Where the press began, until it becomes a drag.
    bool m_dragging = false;
};

RunLocal<std::optional<Press>> s_press;

}  // namespace

void PointerEvents::Dispatch() {
    const Pointer& pointer = Pointer::Current();
    std::optional<Press>& press = *s_press;

    // One frame may hold the end of an old press, and both ends of a new one.
    if (press && pointer.wentUp) std::exchange(press, {})->End(pointer.releasedAt);
    if (pointer.wentDown) press.emplace(pointer.pressedAt);
    if (press && !pointer.held) std::exchange(press, {})->End(pointer.releasedAt);
    if (press) press->MoveTo(pointer.position);
}

}  // namespace Platform
