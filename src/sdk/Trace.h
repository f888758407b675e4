#pragma once

#include <string>
#include <string_view>
#include <utility>

#include <fmt/core.h>

#include "platform/base/Console.h"

namespace Zarn::Detail {

/// What the bridge's lines begin with: "===-ZARN." and the unit that writes them, "Account" or "SDKSyncEvent".
inline std::string TraceTag(std::string_view unit) {
    return fmt::format("===-ZARN.{}", unit);
}

/// An information line of the bridge: its tag, a blank and the message.
template <class... Args>
void Trace(std::string_view unit, fmt::format_string<Args...> format, Args&&... args) {
    Platform::Console::Info(fmt::format("{} {}", TraceTag(unit), fmt::format(format, std::forward<Args>(args)...)));
}

}  // namespace Zarn::Detail
