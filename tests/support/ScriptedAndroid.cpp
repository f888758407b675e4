/*
 * Stands in for the Android side of the device with answers looked up by text. Each handle is a
 * number that `open` maps to an object's name, and a call is spelled out from such names, recorded
 * and looked up in `answers` under that spelling. ScriptedAndroid fills the answers and hands out
 * the records, and its constructor installs the bridge on the current device.
 */
#include "support/ScriptedAndroid.h"

#include <functional>
#include <map>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "platform/device/Device.h"

namespace Testing {

using namespace Platform;

class ScriptedAndroid::Bridge final : public AndroidBridge {
public:
    // Succeeds for any name and leaves no record among the calls.
    AndroidObject FindClass(std::string_view name) override { return Open(std::string(name)); }

    // The arguments appear in the record but not in the object's name, so objects of one class
    // share their answers.
    AndroidObject New(AndroidObject::Id type, AndroidArguments args) override {
        const std::string name = "new " + open.at(type);
        calls.push_back(name + ShowAll(args));
        return Open(name);
    }

    // An answer for these very arguments goes before one for the method:
    // `battery.getIntProperty(4)` is tried first, then `battery.getIntProperty`. The call is
    // recorded before the lookup, so one that fails is in TakeCalls too.
    AndroidValue Call(AndroidObject::Id target, std::string_view method, AndroidArguments args) override {
        const std::string call = fmt::format("{}.{}{}", open.at(target), method, ShowAll(args));
        calls.push_back(call);
        return answers.contains(call) ? answers.at(call)() : Field(target, method);
    }

    AndroidValue Field(AndroidObject::Id target, std::string_view name) override {
        const std::string member = fmt::format("{}.{}", open.at(target), name);
        if (!answers.contains(member)) throw AndroidError("no such member: " + member);
        return answers.at(member)();
    }

    void Release(AndroidObject::Id handle) noexcept override {
        // Takes the entry out, or gives an empty node when the handle is not open. The assertion
        // then returns before the node is used.
        auto entry = open.extract(handle);
        ASSERT_TRUE(entry) << "a handle was released twice";
        released.push_back(std::move(entry.mapped()));
    }

    // Numbers start at 1 and are not used again, so a released handle cannot come to mean a newer
    // object.
    AndroidObject Open(std::string name) {
        open[++m_lastId] = std::move(name);
        return Adopt(m_lastId);
    }

    std::map<std::string, std::function<AndroidValue()>> answers;
    std::map<AndroidObject::Id, std::string> open;
    std::vector<std::string> calls;
    std::vector<std::string> released;

private:
    std::string Show(std::nullptr_t) const { return "null"; }
    std::string Show(const std::string& text) const { return '"' + text + '"'; }
    std::string Show(const AndroidObject& object) const { return object ? open.at(object.id()) : "null"; }
    // Takes the alternatives that the overloads above do not match exactly.
    std::string Show(const auto& number) const { return fmt::to_string(number); }

    std::string ShowAll(AndroidArguments args) const {
        std::vector<std::string> shown;
        for (const AndroidValue& arg : args) {
            shown.push_back(std::visit([this](const auto& value) { return Show(value); }, arg));
        }
        return fmt::format("({})", fmt::join(shown, ", "));
    }

    AndroidObject::Id m_lastId = 0;
};

ScriptedAndroid::ScriptedAndroid() : m_bridge(std::make_shared<Bridge>()) {
    Device::Current().platform = PlatformId::Android;
    Device::Current().android = m_bridge;
    AnswerObject(fmt::format("{}.currentActivity", kAndroidPlayerClass), "activity");
}

void ScriptedAndroid::Answer(const std::string& member, AndroidValue value) {
    m_bridge->answers[member] = [value = std::move(value)] { return value; };
}

void ScriptedAndroid::AnswerObject(const std::string& member, std::string object) {
    // Each use opens a new handle, to be released on its own. The pointer is plain because the
    // bridge owns this function; a shared one would keep the bridge alive for ever.
    m_bridge->answers[member] = [bridge = m_bridge.get(), object = std::move(object)] { return bridge->Open(object); };
}

void ScriptedAndroid::Fail(const std::string& member, std::string message) {
    m_bridge->answers[member] = [message = std::move(message)]() -> AndroidValue { throw AndroidError(message); };
}

std::vector<std::string> ScriptedAndroid::TakeCalls() {
    return std::exchange(m_bridge->calls, {});
}

std::vector<std::string> ScriptedAndroid::TakeReleased() {
    return std::exchange(m_bridge->released, {});
}

std::vector<std::string> ScriptedAndroid::openHandles() const {
    std::vector<std::string> names;
    // Goes by rising number, which is the order of opening.
    for (const auto& [id, name] : m_bridge->open) names.push_back(name);
    return names;
}

}  // namespace Testing
