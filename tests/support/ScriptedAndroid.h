#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/device/Android.h"

namespace Testing {

/// Turns the device of the running engine into an Android phone whose answers the test writes.
///
/// Objects go by names: a class by its own, the current activity by "activity", an object made by New by "new " and
/// its class, any other by what AnswerObject calls it. A member is written `object.member`; with its arguments, as
/// TakeCalls shows them, it stands for just that call. What has no answer fails as a missing member does.
///
///     android.AnswerObject("activity.getSystemService", "battery");
///     android.Answer("battery.getIntProperty(4)", 80);
class ScriptedAndroid {
public:
    ScriptedAndroid();

    /// Null also serves a method without a result. The later answer holds.
    void Answer(const std::string& member, Platform::AndroidValue value = nullptr);
    void AnswerObject(const std::string& member, std::string object);
    void Fail(const std::string& member, std::string message);

    /// The method and constructor calls since the last time: `activity.show("hi", 2, null, intent)`, `new a.Class(1)`.
    std::vector<std::string> TakeCalls();
    /// The objects whose handles were released since the last time, in that order.
    std::vector<std::string> TakeReleased();
    std::vector<std::string> openHandles() const;

private:
    class Bridge;
    std::shared_ptr<Bridge> m_bridge;
};

}  // namespace Testing
