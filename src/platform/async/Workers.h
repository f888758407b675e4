#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <type_traits>
#include <vector>

#include "platform/async/Mailbox.h"
#include "platform/async/Task.h"

namespace Platform {

/// The threads for disk, hashing and decoding. Their jobs work on plain values: never on a Ref, a Task or a RunLocal.
/// When the run ends, the running jobs are waited for and the others are dropped.
class Workers {
public:
    Workers();
    ~Workers();

    /// Main thread only; hand the reference to the other thread.
    static Workers& Shared();

    /// Runs the job on a worker. Its result or exception ends the task in a later frame. Main thread only.
    template <class Job>
    static Task<std::invoke_result_t<Job&>> Run(Job job);

    /// From any thread.
    void Post(Action job);

private:
    void Work();

    Mailbox& m_mailbox = Mailbox::Main();
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Action> m_jobs;
    bool m_stopping = false;
    std::vector<std::jthread> m_threads;
};

template <class Job>
Task<std::invoke_result_t<Job&>> Workers::Run(Job job) {
    using T = std::invoke_result_t<Job&>;
    CompletionSource<T> source;
    Task<T> task = source.task();
    Workers& workers = Shared();
    // The source only passes through the worker: it is moved into the letter, to be used and destroyed back home.
    workers.Post([job = std::move(job), source = std::move(source), &mailbox = workers.m_mailbox]() mutable {
        std::exception_ptr error;
        try {
            if constexpr (std::is_void_v<T>) {
                job();
                mailbox.Post([source = std::move(source)] { source.SetResult(); });
            } else {
                T value = job();
                mailbox.Post([source = std::move(source), value = std::move(value)]() mutable {
                    std::move(source).SetResult(std::move(value));
                });
            }
            return;
        } catch (...) {
            error = std::current_exception();
        }
        mailbox.Post([source = std::move(source), error = std::move(error)] { source.SetException(error); });
    });
    return task;
}

}  // namespace Platform
