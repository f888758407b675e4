#pragma once

#include <exception>
#include <string_view>

#include "platform/base/Object.h"

namespace Platform {

class SceneObject;
class Transform;

/// A behaviour of a SceneObject; override the callbacks that it needs. They come while the component is enabled and
/// its object is active, in the order in which the components were created. An exception that leaves a callback ends
/// that callback and is written to the console as one error line that names the component's type, its object and the
/// callback: `BattleField on "Battle": OnCreate: <what the exception says>`.
class Component : public Object {
public:
    /// Null in the constructor, and once the component is destroyed.
    Ref<SceneObject> sceneObject() const;
    Ref<Transform> transform() const;

    bool enabled() const { return m_enabled; }
    void enabled(bool enabled);

    /// Enabled, on an active object of a loaded scene.
    bool running() const { return m_running; }

protected:
    /// Once, when the object is first active in a scene: inside AddComponent, if it already is.
    virtual void OnCreate() {}
    /// Each time the component starts running.
    virtual void OnEnable() {}
    /// Once, at the start of the first frame in which the component runs, and before any of the next four.
    virtual void OnFirstFrame() {}
    /// Every Time::kFixedStep seconds of scaled time.
    virtual void OnFixedStep() {}
    virtual void OnFrame() {}
    virtual void OnLateFrame() {}
    /// When everything else of the frame has been drawn.
    virtual void OnGui() {}
    virtual void OnPause(bool /*paused*/) {}
    /// When the run ends, before anything is destroyed.
    virtual void OnQuit() {}
    /// Only after an OnCreate. The component and its object still test true.
    virtual void OnDestroy() {}

    void Teardown() override;

private:
    friend class Engine;
    friend class SceneObject;
    friend class World;

    /// Brings the component in line with its object's activity, and makes the callbacks that this calls for.
    void Refresh();

    SceneObject* m_object = nullptr;
    bool m_enabled = true;
    bool m_running = false;
    bool m_created = false;
    bool m_started = false;
};

/// Writes the error line of an exception that has left the callback of that name.
void ReportCallbackFailure(const Component& component, std::string_view callback, const std::exception_ptr& exception);

/// Runs a callback of the component as the engine runs them all: an exception that leaves it ends it and becomes the
/// error line.
template <class F>
void CallGuarded(const Component& component, std::string_view callback, F&& work) {
    try {
        work();
    } catch (...) {
        ReportCallbackFailure(component, callback, std::current_exception());
    }
}

}  // namespace Platform
