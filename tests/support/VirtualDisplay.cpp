#include "support/VirtualDisplay.h"

#include <csignal>
#include <cstdlib>
#include <stdexcept>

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
    if (!display->m_server->WaitForOutput("\n", 20s)) return nullptr;
    const std::string number = display->m_server->output();
    display->m_name = ":" + number.substr(0, number.find('\n'));

    if (const char* former = std::getenv("DISPLAY")) display->m_formerDisplay = former;
    setenv("DISPLAY", display->m_name.c_str(), 1);
    return display;
}

VirtualDisplay::~VirtualDisplay() {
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

void VirtualDisplay::Click(const std::string& windowTitle, int x, int y) const {
    const std::string found = Xdotool({"search", "--sync", "--name", "^" + windowTitle + "$"});
    const std::string window = found.substr(0, found.find('\n'));
    Xdotool({"mousemove", "--sync", "--window", window, std::to_string(x), std::to_string(y), "click", "1"});
}

}  // namespace Testing
