/*
 * Files console lines by level as a listener hands them over, and gives each line out once.
 */
#include "support/CapturedConsole.h"

namespace Testing {

using Platform::Console::Level;

// The subscription is the last member, so the mutex and lists exist before it and outlive it.
CapturedConsole::CapturedConsole()
    : m_listening(Platform::Console::Listen([this](Level level, std::string_view line) {
          const std::lock_guard lock(m_mutex);
          m_lines[static_cast<int>(level)].emplace_back(line);
      })) {}

std::vector<std::string> CapturedConsole::Take(Level level) {
    const std::lock_guard lock(m_mutex);
    return std::exchange(m_lines[static_cast<int>(level)], {});
}

}  // namespace Testing
