#include "platform/Engine.h"

#include <stdexcept>

#include "platform/async/Mailbox.h"
#include "platform/async/Waits.h"
#include "platform/base/MainThread.h"
#include "platform/base/RunLocal.h"
#include "platform/device/AppSettings.h"
#include "platform/device/Pointer.h"
#include "platform/device/Preferences.h"
#include "platform/graphics/Renderer.h"
#include "platform/scene/World.h"
#include "platform/ui/PointerEvents.h"

namespace Platform {
namespace {

constexpr int kPollsPerSecondInPause = 20;

RunLocal<bool> s_running;
thread_local bool s_runsHere = false;

}  // namespace

Engine::Engine(Device device, Clock& clock, std::unique_ptr<Backend> backend)
    : m_clock(clock), m_backend(std::move(backend)) {
    if (std::exchange(*s_running, true)) throw std::logic_error("only one Engine can run at a time");
    Device::Current() = std::move(device);
    m_backend->DescribeScreen();
    m_backend->renderDevice().MakeCurrent();
    Time::Start(clock);
    s_runsHere = true;
    Detail::NoteMainThread();
}

Engine::~Engine() {
    s_runsHere = false;
    World::Current().Tell("OnQuit", [](Component& component) { component.OnQuit(); });
    World::Current().DestroyEverything();
    Detail::DestroyPendingObjects();
    Detail::AbandonSuspendedTasks();
    Detail::EndRun();
    Detail::ForgetMainThread();
}

bool Engine::RunsOnThisThread() {
    return s_runsHere;
}

void Engine::Step() {
    const AppSettings& app = AppSettings::Current();
    if (!app.quitRequested) m_backend->PollEvents({this, &Engine::SetPaused});
    if (app.quitRequested) return;
    if (m_paused && !app.runInBackground) {
        Time::SkipFrame();
        return;
    }
    World& world = World::Current();
    RenderDevice& screen = m_backend->renderDevice();

    const int fixedSteps = Time::BeginFrame();
    Pointer::BeginFrame();
    Mailbox::Main().Deliver();
    world.StartNewComponents();
    PointerEvents::Dispatch();
    for (int i = 0; i < fixedSteps; ++i) world.Step(&Component::OnFixedStep, "OnFixedStep");
    world.Step(&Component::OnFrame, "OnFrame");
    FrameWait::ResumeThoseDue();
    world.Step(&Component::OnLateFrame, "OnLateFrame");
    Renderer::Current().DrawFrame(screen);
    world.Step(&Component::OnGui, "OnGui");
    screen.EndFrame();
    Detail::DestroyPendingObjects();
    world.ForgetDestroyed();
}

void Engine::Run(const Delegate<bool()>& shouldQuit) {
    AppSettings& app = AppSettings::Current();
    double due = m_clock.Now();
    while (!app.quitRequested) {
        Step();
        if (shouldQuit && shouldQuit()) app.quitRequested = true;
        const int rate = m_paused && !app.runInBackground ? kPollsPerSecondInPause : app.targetFrameRate;
        // Counted from when the frame was due, so that late sleeps do not add up. A slow frame is not made up for.
        due = std::max(m_clock.Now(), rate > 0 ? due + 1.0 / rate : 0);
        m_clock.WaitUntil(due);
    }
}

void Engine::SetPaused(bool paused) {
    if (std::exchange(m_paused, paused) == paused) return;
    World::Current().Tell("OnPause", [paused](Component& component) { component.OnPause(paused); });
    if (paused) Preferences::Save();
}

}  // namespace Platform
