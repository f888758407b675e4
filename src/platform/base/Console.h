#pragma once

#include <exception>
#include <string>
#include <string_view>

#include "platform/base/Subscription.h"

/// The engine console. Lines go to standard output (warnings and errors to standard error) as they are written, each
/// ended by the console. A line is shown as Platform::Printable shows it: a line break, a control character or a byte
/// that is not UTF-8 in it is written as an escape, so that text from outside starts no line of its own and sends the
/// terminal no control sequence; the listeners get it so too. It may be used from any thread.
namespace Platform::Console {

enum class Level { Info, Warning, Error };

void Write(Level level, std::string_view line);
void Info(std::string_view line);
void Warning(std::string_view line);
void Error(std::string_view line);

/// The listener runs on the writer's thread, one line at a time, and must not write to the console itself.
Subscription Listen(Delegate<void(Level, std::string_view)> listener);

/// The message of an exception.
std::string Describe(const std::exception_ptr& exception);

/// Runs the work, and turns an exception that leaves it into an error line.
template <class F>
void Guard(F&& work) {
    try {
        work();
    } catch (...) {
        Error(Describe(std::current_exception()));
    }
}

}  // namespace Platform::Console
