#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace StandIn {

using Text = std::optional<std::string>;

inline Text Keep(const char* text) {
    return text ? Text(text) : std::nullopt;
}

/// A copy for the caller to free.
char* HandOver(const Text& text);

void TellWatcher(const std::string& call);

inline std::string Show(const char* text) {
    return Keep(text).value_or("null");
}

inline std::string Show(std::int32_t number) {
    return std::to_string(number);
}

template <class... Args>
void Note(const char* entry, Args... args) {
    TellWatcher((std::string(entry) + ... + (" " + Show(args))));
}

/// Texts by key. Setting null takes the key out.
class Values {
public:
    void Set(const char* key, const char* value);
    Text Get(const char* key) const;
    void Clear();
    /// A new dictionary that holds them all.
    void* ToDictionary() const;

private:
    mutable std::mutex m_mutex;
    std::map<std::string, std::string> m_values;
};

/// A thread that runs its errands in order.
class Courier {
public:
    void Send(std::function<void()> errand);

private:
    void Work(const std::stop_token& stop);

    std::mutex m_mutex;
    std::condition_variable_any m_wake;
    std::deque<std::function<void()>> m_errands;
    std::jthread m_thread;
};

}  // namespace StandIn
