#pragma once

#include <concepts>
#include <cstddef>
#include <memory>
#include <queue>
#include <typeindex>
#include <unordered_map>

#include "platform/scene/Component.h"

/// A piece of work for the main thread.
class RunloopObserver {
public:
    virtual ~RunloopObserver() = default;

    virtual void Operate() {}
    /// Clears the observer before it enters a pool. Runs under the run loop's lock.
    virtual void Reset() {}

    /// Returns to a pool after it has run.
    bool recycle = false;
};

/// Takes work from any thread and runs it on the main thread: each frame all that waits, in the order of arrival.
/// An exception of an observer leaves the rest for the next frame. Once the run loop has been destroyed, Add and
/// Create refuse for the rest of the run. They also refuse on another thread while there is no run loop yet.
class Runloop final : public Platform::Component {
public:
    using Observer = std::unique_ptr<RunloopObserver>;

    /// For each type of observer.
    static constexpr std::size_t MaxRecycle = 64;

    ~Runloop() override;

    /// Made at the first call, and kept across scenes. Main thread only.
    static Ref<Runloop> Instance();

    /// From any thread. A refused observer is dropped with a console line.
    static void Add(Observer observer);

    /// A pooled or new T that returns to its pool after it has run; null when refused. From any thread.
    template <std::derived_from<RunloopObserver> T>
    static std::unique_ptr<T> Create() {
        Observer observer = Reuse(typeid(T), []() -> Observer { return std::make_unique<T>(); });
        return std::unique_ptr<T>(static_cast<T*>(observer.release()));
    }

    // Each of these takes the lock, and answers null for none.
    void AddObserver(Observer observer);
    Observer Pop();
    Observer CreateObserverFromRecycle(std::type_index type);
    /// Drops the observer when the pool of its exact type is full.
    void RecycleObserver(Observer observer);

private:
    static Observer Reuse(std::type_index type, Observer (*make)());

    void OnCreate() override;
    void OnFrame() override;
    void OnDestroy() override;
    void Close();

    std::queue<Observer> m_queue;
    std::unordered_map<std::type_index, std::queue<Observer>> m_recycleDict;
};
