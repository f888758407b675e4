#include "platform/base/Console.h"

#include <cstdio>
#include <list>
#include <mutex>

#include "platform/base/Result.h"
#include "platform/base/Text.h"

namespace Platform::Console {
namespace {

// Not a RunLocal: other threads write here, also between runs.
struct Shared {
    std::mutex mutex;
    std::list<Delegate<void(Level, std::string_view)>> listeners;
};

Shared& TheConsole() {
    static auto* const shared = new Shared;  // Never destroyed, so that a late writer finds it during exit.
    return *shared;
}

void Print(Level level, std::string_view line) {
    std::string text = level == Level::Error ? "error: " : level == Level::Warning ? "warning: " : "";
    text.append(line).push_back('\n');
    std::FILE* stream = level == Level::Info ? stdout : stderr;
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fflush(stream);
}

}  // namespace

void Write(Level level, std::string_view line) {
    // Names and tokens from files, servers and gameplay code may be any bytes; the console shows them as they stand,
    // and a line break or a terminal's control sequence among them does not start a line or steer the terminal.
    const bool plain = IsPrintable(line);
    const std::string escaped = plain ? std::string() : Printable(line);
    if (!plain) line = escaped;
    const std::lock_guard lock(TheConsole().mutex);
    Print(level, line);
    for (const auto& listener : TheConsole().listeners) listener(level, line);
}

void Info(std::string_view line) {
    Write(Level::Info, line);
}

void Warning(std::string_view line) {
    Write(Level::Warning, line);
}

void Error(std::string_view line) {
    Write(Level::Error, line);
}

Subscription Listen(Delegate<void(Level, std::string_view)> listener) {
    const std::lock_guard lock(TheConsole().mutex);
    auto& listeners = TheConsole().listeners;
    const auto entry = listeners.insert(listeners.end(), std::move(listener));
    return Subscription([entry] {
        const std::lock_guard detachLock(TheConsole().mutex);
        TheConsole().listeners.erase(entry);
    });
}

std::string Describe(const std::exception_ptr& exception) {
    try {
        std::rethrow_exception(exception);
    } catch (const std::exception& error) {
        return MessageOf(error);
    } catch (...) {
        return "an exception of unknown type";
    }
}

}  // namespace Platform::Console
