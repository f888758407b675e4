#pragma once

#include <memory>
#include <string>

#include "platform/base/Delegate.h"
#include "platform/base/Result.h"

namespace Platform {

class RenderDevice;

/// The app's link to a display: what it draws with, and where its input comes from. The Engine owns one.
class Backend {
public:
    /// No display: draws are counted and uploads copied, but no picture is made. The screen is what Device says.
    static std::unique_ptr<Backend> Headless();

    // Only one of these two kinds is open at a time.
    /// A resizable window. Minimising it pauses the app, and closing it requests the quit.
    static Result<std::unique_ptr<Backend>> OpenWindow(const std::string& title, int width, int height);
    /// The same drawing with nothing shown, for screenshots.
    static Result<std::unique_ptr<Backend>> OpenOffscreen(int width, int height);

    virtual ~Backend() = default;

    virtual RenderDevice& renderDevice() = 0;

    /// Enters the display's facts in Device::Current().
    virtual void DescribeScreen() {}

    /// Hands on what has happened since the last frame: to Pointer::Incoming(), Device and AppSettings, and each
    /// pause and resume to the callback.
    virtual void PollEvents(const Delegate<void(bool)>& /*setPaused*/) {}
};

}  // namespace Platform
