/*
 * Polls the pointer once per Run and turns its state into the four listener events. Press records
 * the start, Move measures from it until the press counts as a drag, and Release ends it with an
 * up and then a click. Positions are stored in screen pixels and become world positions only when
 * a getter asks, through the battle camera of that moment.
 */
#include "input/InputMgr.h"

#include <glm/geometric.hpp>

#include "camera/BattleMainCamera.h"
#include "platform/device/Pointer.h"
#include "platform/scene/Physics2D.h"
#include "platform/scene/SceneObject.h"

using namespace Platform;

namespace QelEngine::Manager {

namespace {

// The hit test looks this far along its ray; with no direction it only finds what holds the point.
constexpr float kHitDistance = 100;

Vector2 ToBattleWorld(Vector2 screen) {
    const Ref<Camera> camera = BattleMainCamera::BattleCamera();
    return camera ? Vector2(camera->ScreenToWorldPoint({screen, 0})) : Vector2();
}

}  // namespace

InputMgr::InputMgr() = default;

void InputMgr::AddListener(Callback mouseDown, Callback mouseMove, Callback mouseUp, Callback mouseClick) {
    m_mouseDownEvent.Add(std::move(mouseDown));
    m_mouseMoveEvent.Add(std::move(mouseMove));
    m_mouseUpEvent.Add(std::move(mouseUp));
    m_clickEvent.Add(std::move(mouseClick));
}

void InputMgr::RemoveListener(const Callback& mouseDown, const Callback& mouseMove, const Callback& mouseUp,
                              const Callback& mouseClick) {
    m_mouseDownEvent.Remove(mouseDown);
    m_mouseMoveEvent.Remove(mouseMove);
    m_mouseUpEvent.Remove(mouseUp);
    m_clickEvent.Remove(mouseClick);
}

void InputMgr::Dispose() {
    m_mouseDownEvent.Clear();
    m_mouseMoveEvent.Clear();
    m_mouseUpEvent.Clear();
    m_clickEvent.Clear();
}

int InputMgr::touchCount() const {
    return Pointer::Current().touchCount;
}

Vector2 InputMgr::MouseDownPosition() const {
    return ToBattleWorld(m_lastMouseDownPos);
}

Vector2 InputMgr::MouseUpPosition() const {
    return ToBattleWorld(m_lastMouseUpPos);
}

Vector2 InputMgr::MousePosition() const {
    return ToBattleWorld(Pointer::Current().position);
}

void InputMgr::canClick(bool value) {
    const bool turnedOff = m_canClick && !value;
    // Set before Release, so listeners already read canClick() as false, and a repeated call with
    // false raises nothing.
    m_canClick = value;
    if (turnedOff) Release();
}

void InputMgr::Run() {
    if (!m_canClick) return;
    const Pointer& pointer = Pointer::Current();
    // Down comes before up, so a tap that begins and ends within one frame still arrives in order.
    if (pointer.wentDown) Press();
    if (pointer.wentUp) Release();
    if (pointer.held) Move();
}

void InputMgr::Press() {
    m_lastIsMoveInput = false;
    m_movingInput = false;
    m_lastMousePos = m_lastMouseDownPos = Pointer::Current().position;
    m_mouseDownEvent();
}

void InputMgr::Move() {
    m_lastMoveDistance = glm::distance(m_lastMousePos, Pointer::Current().position);
    // A press at (100, 100) with the pointer now at (130, 140) is 50 away, not below the default
    // limit of 50, so the move begins. From then on each call raises the event, even back near the
    // start.
    if (!m_movingInput && m_lastMoveDistance < m_ignoreMoveDistance) return;
    m_movingInput = true;
    m_mouseMoveEvent();
}

void InputMgr::Release() {
    const Vector2 position = Pointer::Current().position;
    m_lastMoveDistance = glm::distance(m_lastMousePos, position);
    m_lastMouseUpPos = position;
    // Saved before the events run, so that listeners can ask lastIsMoveInput(); the end of a drag
    // raises the click as well.
    m_lastIsMoveInput = m_movingInput;
    m_movingInput = false;
    m_mouseUpEvent();
    m_clickEvent();
}

std::vector<Ref<SceneObject>> InputMgr::GetHitObjects(const std::string& layer) const {
    // The pointer has no place in the battle world without its camera.
    if (!BattleMainCamera::BattleCamera()) return {};
    // Without the check above, the zero position that stands for no camera would be tested as a
    // real point.
    return GetHitObjects(layer, MousePosition());
}

std::vector<Ref<SceneObject>> InputMgr::GetHitObjects(const std::string& layer, Vector2 pos) const {
    const LayerMask mask = layer.empty() ? LayerMask::All() : LayerMask::GetMask({layer});
    std::vector<Ref<SceneObject>> objects;
    for (const RaycastHit2D& hit : Physics2D::RaycastAll(pos, {}, kHitDistance, mask)) {
        // Duplicates are kept: an object with several hit colliders can appear more than once.
        if (hit.collider) objects.push_back(hit.collider->sceneObject());
    }
    return objects;
}

}  // namespace QelEngine::Manager
