/*
 * Keeps the preferences in memory as one flat JSON object. A Store loads the file in its
 * constructor, serves the typed getters and setters from m_values, and writes back in Save, which
 * its destructor also calls. Without a data folder m_file stays empty, so nothing is read or
 * written.
 */
#include "platform/device/Preferences.h"

#include <fmt/core.h>
#include <nlohmann/json.hpp>

#include "platform/base/Console.h"
#include "platform/base/Files.h"
#include "platform/base/RunLocal.h"
#include "platform/device/Device.h"
#include "platform/device/JsonDocument.h"

namespace Platform::Preferences {
namespace {

using nlohmann::json;

class Store {
public:
    Store() {
        if (Device::Current().dataFolder.empty()) return;
        m_file = Device::Current().dataFolder / "preferences.json";
        // At the start, as a kill while the file was saved may have left its temporary copy.
        PendingFile::RemoveLeftoversBeside(m_file);
        std::error_code ignored;
        if (!exists(m_file, ignored)) return;

        const auto content = ReadFile(m_file);
        // A failed read is passed on as a failed parse, so both reach the same handling below.
        Result<json> stored = content ? ParseJson(AsText(*content), m_file.string()) : content.failure();
        const auto isPlain = [](const json& value) { return value.is_primitive(); };
        if (stored && stored->is_object() && std::ranges::all_of(*stored, isPlain)) {
            m_values = *std::move(stored);
            return;
        }
        const std::string cause =
            stored ? m_file.string() + ": must be an object whose members are plain values, not lists or objects"
                   : stored.error();
        const std::string aside = m_file.string() + ".damaged";
        // Moving the file away frees its name, so a later Save does not overwrite the damaged
        // content.
        std::filesystem::rename(m_file, aside, ignored);
        Console::Warning(fmt::format("{}; it is kept as {} and the defaults apply", cause, aside));
    }

    ~Store() {
        Console::Guard([this] { Save(); });
    }

    // The stored type must match exactly: a value set as the float 1.0 is no integer, so GetInt
    // answers its fallback for it.
    template <class T>
    T Get(const std::string& key, bool (json::*holdsType)() const noexcept, const T& fallback) const {
        const auto found = m_values.find(key);
        return found != m_values.end() && ((*found).*holdsType)() ? found->get<T>() : fallback;
    }

    void Set(const std::string& key, json value) {
        json& slot = m_values[key];
        // JSON numbers compare by value, so 1 equals 1.0. Without the second test, SetFloat of 1.0
        // over a stored integer 1 would not be saved, and GetFloat would answer its fallback in
        // the next run. A new key starts as null, which differs from whatever is set.
        m_changed |= slot != value || slot.is_number_float() != value.is_number_float();
        slot = std::move(value);
    }

    void Save() {
        if (!m_changed || m_file.empty()) return;
        // With the replace handler, invalid UTF-8 in a string is written as the replacement
        // character; the default handler would throw and nothing would be saved.
        const auto saved = ReplaceFile(m_file, AsBytes(m_values.dump(2, ' ', false, json::error_handler_t::replace)));
        // After a failure the flag stays set, so the next Save tries again.
        m_changed = !saved;
        if (!saved) Console::Warning("the preferences are not saved: " + saved.error());
    }

private:
    std::filesystem::path m_file;
    json m_values = json::object();
    bool m_changed = false;
};

RunLocal<Store> s_store;

}  // namespace

int GetInt(const std::string& key, int fallback) {
    return s_store->Get(key, &json::is_number_integer, fallback);
}

float GetFloat(const std::string& key, float fallback) {
    return s_store->Get(key, &json::is_number_float, fallback);
}

std::string GetString(const std::string& key, const std::string& fallback) {
    return s_store->Get(key, &json::is_string, fallback);
}

void SetInt(const std::string& key, int value) {
    s_store->Set(key, value);
}

void SetFloat(const std::string& key, float value) {
    s_store->Set(key, value);
}

void SetString(const std::string& key, const std::string& value) {
    s_store->Set(key, value);
}

void Save() {
    if (Store* store = s_store.Peek()) store->Save();
}

}  // namespace Platform::Preferences
