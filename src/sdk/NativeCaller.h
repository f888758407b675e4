#pragma once

#include <string_view>
#include <vector>

#include "platform/device/Android.h"

/// Reaches the features that the app's own Android side provides. Main thread only.
class NativeCaller {
public:
    /// Calls a method of the current activity. Throws Platform::AndroidError when that fails, and off Android.
    static void CallFunc(std::string_view javaFuncName, const std::vector<Platform::AndroidValue>& args = {});

private:
    static constexpr std::string_view JAVA_CLASS_NAME = Platform::kAndroidPlayerClass;
};
