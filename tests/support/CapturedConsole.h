#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "platform/base/Console.h"

namespace Testing {

/// Keeps the console lines written while it lives, from any thread.
class CapturedConsole {
public:
    CapturedConsole();

    // Each answers the lines of its level that have come since the last call.
    std::vector<std::string> TakeInfos() { return Take(Platform::Console::Level::Info); }
    std::vector<std::string> TakeWarnings() { return Take(Platform::Console::Level::Warning); }
    std::vector<std::string> TakeErrors() { return Take(Platform::Console::Level::Error); }

private:
    std::vector<std::string> Take(Platform::Console::Level level);

    std::mutex m_mutex;
    std::vector<std::string> m_lines[3];
    Platform::Subscription m_listening;
};

}  // namespace Testing
