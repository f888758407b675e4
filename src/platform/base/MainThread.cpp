#include "platform/base/MainThread.h"

#include <atomic>
#include <string>
#include <thread>

#include "platform/base/Console.h"

namespace Platform {
namespace {

// Not a RunLocal: other threads read it, and it outlives the run's values.
std::atomic<std::thread::id> s_mainThread;

}  // namespace

bool CalledOnMainThread(std::string_view operation) {
    const std::thread::id main = s_mainThread.load(std::memory_order_relaxed);
    if (main == std::thread::id() || main == std::this_thread::get_id()) return true;
    Console::Error(std::string(operation) + " called off the main thread");
    return false;
}

namespace Detail {

void NoteMainThread() {
    s_mainThread.store(std::this_thread::get_id(), std::memory_order_relaxed);
}

void ForgetMainThread() {
    s_mainThread.store(std::thread::id(), std::memory_order_relaxed);
}

}  // namespace Detail
}  // namespace Platform
