/*
 * Provides the task that is done from the start and the one that waits for a list of others.
 */
#include "platform/async/Task.h"

namespace Platform {

Task<> CompletedTask() {
    co_return;
}

Task<> WhenAll(std::vector<Task<>> tasks) {
    std::exception_ptr firstFailure;
    // The tasks are already running, so awaiting them in turn does not serialise them. List order,
    // not time, decides which exception is kept.
    for (const Task<>& task : tasks) {
        try {
            co_await task;
        } catch (...) {
            if (!firstFailure) firstFailure = std::current_exception();
        }
    }
    if (firstFailure) std::rethrow_exception(firstFailure);
}

}  // namespace Platform
