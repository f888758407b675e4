/*
 * Opens an SDL window, or an offscreen surface, with an OpenGL ES 3 context for a GlDevice, and
 * turns SDL's events into the state of Device, AppSettings and Pointer. OpenWindow and
 * OpenOffscreen differ only in the title they hand to Open, which is null for offscreen; Start
 * does the work. After that, PollEvents drains the queue through Dispatch, and positions are
 * turned to count from the bottom left on their way to Pointer.
 */
#include <cstdlib>
#include <optional>

#include <SDL.h>
#include <fmt/core.h>

#include "platform/backend/Backend.h"
#include "platform/backend/GlDevice.h"
#include "platform/base/CHandle.h"
#include "platform/device/AppSettings.h"
#include "platform/device/Device.h"
#include "platform/device/Pointer.h"

namespace Platform {
namespace {

// Shuts SDL down even when Start fails halfway, as SDL_Quit may be called after a failed SDL_Init.
struct VideoSystem {
    ~VideoSystem() { SDL_Quit(); }
};

/// SDL counts pixels from the top left.
Vector2 FromWindow(int x, int y) {
    // On a screen 720 high, row 0 becomes 719 and row 719 becomes 0.
    return {x, Device::Current().screenHeight - 1 - y};
}

void OnMouseButton(const SDL_MouseButtonEvent& event) {
    if (event.button != SDL_BUTTON_LEFT) return;
    const auto report = event.state == SDL_PRESSED ? &Pointer::Press : &Pointer::Release;
    (Pointer::Incoming().*report)(FromWindow(event.x, event.y));
}

/// Whether the environment names a display, or a driver that SDL is to use in its place.
bool NamesADisplay() {
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
        const char* value = std::getenv(variable);
        // A variable that is set but empty counts as not set.
        if (value && *value) return true;
    }
    return false;
}

class SdlBackend final : public Backend {
public:
    /// Without a title nothing is shown.
    static Result<std::unique_ptr<Backend>> Open(const char* title, int width, int height) {
        auto backend = std::make_unique<SdlBackend>();
        if (backend->Start(title, width, height)) return backend;
        // The message is built before the backend is destroyed, so SDL_GetError is read ahead of
        // SDL_Quit.
        return Failure{fmt::format("cannot {}: {}", title ? "open a window" : "draw offscreen", SDL_GetError())};
    }

    RenderDevice& renderDevice() override { return *m_device; }

    void DescribeScreen() override {
        Device& device = Device::Current();
        SDL_GL_GetDrawableSize(m_window.get(), &device.screenWidth, &device.screenHeight);
    }

    void PollEvents(const Delegate<void(bool)>& setPaused) override {
        for (SDL_Event event; SDL_PollEvent(&event);) Dispatch(event, setPaused);
        // Applied at each poll, so a change of neverSleep takes effect at the next one.
        AppSettings::Current().neverSleep ? SDL_DisableScreenSaver() : SDL_EnableScreenSaver();
    }

private:
    bool Start(const char* title, int width, int height) {
        // Keeps SDL from catching SIGINT and SIGTERM and turning them into SDL_QUIT.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        // Else a touch would arrive a second time as mouse events, besides those that OnFinger
        // handles.
        SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
        // The click that gives the window focus is reported as a press too.
        SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
        // The hint outlives SDL_Quit, so a window after an offscreen run must take it back.
        if (title) {
            SDL_ResetHint(SDL_HINT_VIDEODRIVER);
        } else {
            // The override priority beats an SDL_VIDEODRIVER set in the environment.
            SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
        }
        // Else SDL tries every driver, and their libraries write their own complaints first.
        if (title && !NamesADisplay()) {
            // Stored as SDL's own error, so that Open reports it like a failure inside SDL.
            SDL_SetError("there is no display: neither DISPLAY nor WAYLAND_DISPLAY is set");
            return false;
        }
        if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
        // SDL falls back on this driver, whose window nobody could see or close.
        if (title && SDL_GetCurrentVideoDriver() == std::string_view("offscreen")) {
            SDL_SetError("there is no display");
            return false;
        }

        // The attributes must be set before the window and context are created. No depth buffer is
        // asked for, since GlDevice's own framebuffers have colour only.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
        for (const auto channel : {SDL_GL_RED_SIZE, SDL_GL_GREEN_SIZE, SDL_GL_BLUE_SIZE})
            SDL_GL_SetAttribute(channel, 8);
        m_window.reset(SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                        SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE));
        if (m_window) m_context.reset(SDL_GL_CreateContext(m_window.get()));
        // Without a window no context is made, so this check covers both failures.
        if (!m_context) return false;

        SDL_GL_SetSwapInterval(1);
        // GlDevice calls OpenGL in its constructor, so it comes after the context, which SDL made
        // current on creation. Offscreen it gets an empty action, and Present then only flushes.
        m_device.emplace(title ? Action([this] { SDL_GL_SwapWindow(m_window.get()); }) : Action());
        return true;
    }

    void Dispatch(const SDL_Event& event, const Delegate<void(bool)>& setPaused) {
        switch (event.type) {
            case SDL_QUIT: AppSettings::Current().quitRequested = true; break;
            case SDL_WINDOWEVENT: OnWindow(event.window.event, setPaused); break;
            case SDL_MOUSEMOTION: Pointer::Incoming().position = FromWindow(event.motion.x, event.motion.y); break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: OnMouseButton(event.button); break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: OnFinger(event.tfinger); break;
            default: break;
        }
    }

    void OnWindow(int change, const Delegate<void(bool)>& setPaused) {
        if (change == SDL_WINDOWEVENT_SIZE_CHANGED) DescribeScreen();
        if (change == SDL_WINDOWEVENT_MINIMIZED) setPaused(true);
        // A minimized window may come back maximized, so both events end the pause.
        if (change == SDL_WINDOWEVENT_RESTORED || change == SDL_WINDOWEVENT_MAXIMIZED) setPaused(false);
    }

    // Only the finger that touched down when no other was there moves the pointer. If A lands,
    // then B, and A lifts, the pointer is released and B stays ignored; a finger C landing now is
    // ignored too, as the count goes from 1 to 2. The next one to count must land after all have
    // lifted.
    void OnFinger(const SDL_TouchFingerEvent& event) {
        Pointer& pointer = Pointer::Incoming();
        if (event.type == SDL_FINGERDOWN && pointer.touchCount++ == 0) m_firstFinger = event.fingerId;
        if (event.type == SDL_FINGERUP && pointer.touchCount > 0) --pointer.touchCount;
        if (event.fingerId != m_firstFinger) return;

        const Device& device = Device::Current();
        // SDL gives touches as fractions from the top left: y = 0.25 on a screen 720 high becomes
        // 540.
        const Vector2 at(event.x * float(device.screenWidth), (1 - event.y) * float(device.screenHeight));
        if (event.type == SDL_FINGERUP) {
            pointer.Release(at);
            m_firstFinger.reset();
        } else {
            // A motion also ends here, as a press at the new place.
            pointer.Press(at);
        }
    }

    // Members are destroyed in reverse order: the device, its context, the window, and SDL itself
    // last. Moving m_video down would quit SDL while they still need it.
    VideoSystem m_video;
    CHandle<SDL_Window, SDL_DestroyWindow> m_window;
    CHandle<void, SDL_GL_DeleteContext> m_context;
    std::optional<GlDevice> m_device;
    std::optional<SDL_FingerID> m_firstFinger;
};

}  // namespace

// c_str() is not null even for an empty title, so this asks for a window in any case.
Result<std::unique_ptr<Backend>> Backend::OpenWindow(const std::string& title, int width, int height) {
    return SdlBackend::Open(title.c_str(), width, height);
}

Result<std::unique_ptr<Backend>> Backend::OpenOffscreen(int width, int height) {
    return SdlBackend::Open(nullptr, width, height);
}

}  // namespace Platform
