#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/ChildProcess.h"
#include "support/TempFolder.h"

namespace Testing {

/// An X server of the test's own, for real windows on a machine without a display. While it runs, DISPLAY names it.
class VirtualDisplay {
public:
    /// Null when no X server can start here; the test then skips.
    static std::unique_ptr<VirtualDisplay> Start(int width = 1280, int height = 1024);
    VirtualDisplay(const VirtualDisplay&) = delete;
    ~VirtualDisplay();

    /// Runs xdotool on this display, and answers what it printed. Throws when it fails.
    std::string Xdotool(const std::vector<std::string>& arguments) const;

    /// Presses and releases the left button at that pixel of the window with that title, counted from its top left.
    void Click(const std::string& windowTitle, int x, int y) const;
    /// Asks the window with that title to close, as a window manager's close button does.
    void Close(const std::string& windowTitle) const;

private:
    VirtualDisplay() = default;

    /// The id of the window with that title, once it is shown.
    std::string FindWindow(const std::string& windowTitle) const;

    TempFolder m_folder;
    std::optional<ChildProcess> m_server;
    std::string m_name;
    std::optional<std::string> m_formerDisplay;
};

}  // namespace Testing
