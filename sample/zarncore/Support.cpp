/*
 * Carries the text copies, call reports, locked maps and callback thread that the entries share.
 * Values and Courier each guard their state with their own mutex.
 */
#include "Support.h"

#include <atomic>
#include <cstring>

#include "StandIn.h"

namespace StandIn {
namespace {

std::atomic<void (*)(const char*)> s_watcher;

}  // namespace

char* HandOver(const Text& text) {
    return text ? strdup(text->c_str()) : nullptr;
}

// Runs the watcher on the thread that made the call.
void TellWatcher(const std::string& call) {
    if (const auto watcher = s_watcher.load()) watcher(call.c_str());
}

void Values::Set(const char* key, const char* value) {
    if (!key) return;
    const std::lock_guard lock(m_mutex);
    if (value) {
        m_values[key] = value;
    } else {
        m_values.erase(key);
    }
}

Text Values::Get(const char* key) const {
    const std::lock_guard lock(m_mutex);
    return key && m_values.contains(key) ? Text(m_values.at(key)) : std::nullopt;
}

void Values::Clear() {
    const std::lock_guard lock(m_mutex);
    m_values.clear();
}

void* Values::ToDictionary() const {
    void* dict = CDictionaryMake();
    const std::lock_guard lock(m_mutex);
    for (const auto& [key, value] : m_values) CDictionaryAdd(dict, key.c_str(), value.c_str());
    return dict;
}

void Courier::Send(std::function<void()> errand) {
    const std::lock_guard lock(m_mutex);
    // Started by the first errand; the new thread can't pass m_mutex until the push below is done.
    if (!m_thread.joinable()) m_thread = std::jthread([this](const std::stop_token& stop) { Work(stop); });
    m_errands.push_back(std::move(errand));
    m_wake.notify_one();
}

void Courier::Work(const std::stop_token& stop) {
    std::unique_lock lock(m_mutex);
    // On a stop this still returns true while errands remain, so the queue is emptied before the
    // thread ends.
    while (m_wake.wait(lock, stop, [this] { return !m_errands.empty(); })) {
        const auto errand = std::move(m_errands.front());
        m_errands.pop_front();
        // Unlocked so that a callback can cause another Send without deadlock.
        lock.unlock();
        errand();
        lock.lock();
    }
}

}  // namespace StandIn

void StandInWatch(void (*watcher)(const char* call)) {
    StandIn::s_watcher = watcher;
}
