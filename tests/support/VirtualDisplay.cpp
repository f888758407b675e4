/*
 * Runs an Xvfb server as a child process and drives the windows on it, through xdotool for
 * searches and clicks and through Xlib for the close request. Start puts the server's name into
 * this process's DISPLAY, and the destructor puts the former value back before it ends the server.
 * Click and Close first turn the title into a window id through FindWindow.
 */
#include "support/VirtualDisplay.h"

#include <csignal>
#include <cstdlib>
#include <stdexcept>

#include <X11/Xlib.h>

namespace Testing {

using namespace std::chrono_literals;

std::unique_ptr<VirtualDisplay> VirtualDisplay::Start(int width, int height) {
    std::unique_ptr<VirtualDisplay> display(new VirtualDisplay);
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    try {
        // The server picks a free display number and prints it once it accepts clients.
        display->m_server.emplace(
            std::vector<std::string>{"Xvfb", "-displayfd", "1", "-nolisten", "tcp", "-screen", "0", screen},
            display->m_folder.path());
    } catch (const std::runtime_error&) {
        return nullptr;
    }
    // Waiting for the line's end keeps a number that is still being written from being cut short.
    // An output of "99\n" makes the name ":99".
    if (!display->m_server->WaitForOutput("\n", 20s)) return nullptr;
    const std::string number = display->m_server->output();
    display->m_name = ":" + number.substr(0, number.find('\n'));

    // Stays empty when DISPLAY was not set, so that the destructor unsets it again instead of
    // leaving an empty value. The copy is taken before setenv, which may invalidate the pointer.
    if (const char* former = std::getenv("DISPLAY")) display->m_formerDisplay = former;
    setenv("DISPLAY", display->m_name.c_str(), 1);
    return display;
}

VirtualDisplay::~VirtualDisplay() {
    // Without a name, Start gave up before it changed DISPLAY, and m_server may hold no process at
    // all.
    if (m_name.empty()) return;
    m_formerDisplay ? setenv("DISPLAY", m_formerDisplay->c_str(), 1) : unsetenv("DISPLAY");
    m_server->Signal(SIGTERM);
    m_server->Wait(10s);
}

std::string VirtualDisplay::Xdotool(const std::vector<std::string>& arguments) const {
    std::vector<std::string> command{"xdotool"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    ChildProcess tool(command, m_folder.path(), {{"DISPLAY", m_name}});
    if (const int status = tool.Wait(30s); status != 0)
        throw std::runtime_error("xdotool failed with " + std::to_string(status) + ": " + tool.errors());
    return tool.output();
}

std::string VirtualDisplay::FindWindow(const std::string& windowTitle) const {
    // xdotool reads the title as a regular expression; the anchors keep a longer title from
    // matching.
    const std::string found = Xdotool({"search", "--sync", "--name", "^" + windowTitle + "$"});
    return found.substr(0, found.find('\n'));
}

void VirtualDisplay::Click(const std::string& windowTitle, int x, int y) const {
    Xdotool({"mousemove", "--sync", "--window", FindWindow(windowTitle), std::to_string(x), std::to_string(y), "click",
             "1"});
}

void VirtualDisplay::Close(const std::string& windowTitle) const {
    const auto window = static_cast<Window>(std::stoul(FindWindow(windowTitle)));
    Display* display = XOpenDisplay(m_name.c_str());
    if (!display) throw std::runtime_error("cannot connect to the display " + m_name);
    // There is no window manager here, so the client message that one sends for its close button goes out from here.
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    const Status sent = XSendEvent(display, window, False, NoEventMask, &event);
    // Closing the connection also flushes the event to the server. A nonzero status says only that
    // the event could be sent, not that the window acted on it.
    XCloseDisplay(display);
    if (sent == 0) throw std::runtime_error("cannot ask the window " + windowTitle + " to close");
}

}  // namespace Testing
