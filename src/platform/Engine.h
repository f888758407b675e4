#pragma once

#include <memory>

#include "platform/async/Time.h"
#include "platform/backend/Backend.h"
#include "platform/device/Device.h"

namespace Platform {

/// Owns one run of the app and its frames. One exists at a time, and the thread that makes it is the main thread.
///
/// Its destruction ends the run, always in this order: OnQuit; the scenes are destroyed, the kept objects last, each
/// group youngest first; suspended coroutines are freed; the RunLocal values are destroyed, youngest first; the
/// display closes.
class Engine {
public:
    /// The clock outlives the engine.
    Engine(Device device, Clock& clock, std::unique_ptr<Backend> backend = Backend::Headless());
    Engine(const Engine&) = delete;
    ~Engine();

    /// True on the main thread, until the run begins to end. From any thread.
    static bool RunsOnThisThread();

    /// One frame; nothing once a quit has been requested.
    void Step();

    /// Steps at the target frame rate until a quit is requested or the condition holds. That is tested after each
    /// step, in a pause too.
    void Run(const Delegate<bool()>& shouldQuit = nullptr);

    /// Tells the components. A paused app gets no frames unless it runs in the background.
    void SetPaused(bool paused);

private:
    Clock& m_clock;
    std::unique_ptr<Backend> m_backend;
    bool m_paused = false;
};

}  // namespace Platform
