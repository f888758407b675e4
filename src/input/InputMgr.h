#pragma once

#include <string>
#include <vector>

#include "core/BaseMgr.h"
#include "platform/base/Event.h"
#include "platform/base/Math.h"
#include "platform/base/Object.h"

namespace Platform {
class SceneObject;
}

namespace QelEngine::Manager {

/// The hub's pointer input: it turns the primary pointer (the first finger on a phone) into down, move, up and click
/// events, keeps where the last press and release were, gives them as battle-world positions through the battle
/// camera, and finds the 2D colliders under a point. The hub runs it once a frame. Main thread only.
///
/// Without a battle camera every world position is zero, and nothing is hit at the pointer.
class InputMgr final : public Base::BaseMgr {
public:
    using Callback = Platform::Delegate<void()>;

    InputMgr();

    void AddListener(Callback mouseDown, Callback mouseMove, Callback mouseUp, Callback mouseClick);
    void RemoveListener(const Callback& mouseDown, const Callback& mouseMove, const Callback& mouseUp,
                        const Callback& mouseClick);

    int touchCount() const;
    /// Pixels from the press point, measured at the last move or release.
    float lastMoveDistance() const { return m_lastMoveDistance; }
    /// Whether the press in progress has moved at least `m_ignoreMoveDistance` from where it began.
    bool movingInput() const { return m_movingInput; }
    /// Whether the last completed press had turned into a move: a click listener tells a tap from a drag's end by it.
    bool lastIsMoveInput() const { return m_lastIsMoveInput; }

    /// World positions in the battle view, of the last press, the last release and the pointer now.
    Platform::Vector2 MouseDownPosition() const;
    Platform::Vector2 MouseUpPosition() const;
    Platform::Vector2 MousePosition() const;

    bool canClick() const { return m_canClick; }
    /// While false the pointer is ignored. Turning it off runs the release at once, so that listeners get up and
    /// click for a press in progress (and also when there is none).
    void canClick(bool value);

    /// The objects whose colliders hold the world point (the pointer's, by default), on the named layer or, for an
    /// empty name, on any; in the order of the hits. A layer that is not declared finds nothing.
    std::vector<Ref<Platform::SceneObject>> GetHitObjects(const std::string& layer) const;
    std::vector<Ref<Platform::SceneObject>> GetHitObjects(const std::string& layer, Platform::Vector2 pos) const;

    /// In pixels.
    float m_ignoreMoveDistance = 50;
    Platform::Vector2 m_lastMousePos;
    Platform::Vector2 m_lastMouseDownPos;
    Platform::Vector2 m_lastMouseUpPos;
    float m_lastMoveDistance = 0;
    bool m_lastIsMoveInput = false;
    bool m_movingInput = false;
    Platform::Event<> m_mouseDownEvent;
    Platform::Event<> m_mouseMoveEvent;
    Platform::Event<> m_mouseUpEvent;
    Platform::Event<> m_clickEvent;

private:
    friend struct QelEngine::EngineLayer;

    void Init() override {}
    void Dispose() override;
    void Run();

    void Press();
    void Move();
    void Release();

    bool m_canClick = true;
};

}  // namespace QelEngine::Manager
