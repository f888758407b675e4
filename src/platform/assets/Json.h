#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/base/Result.h"
#include "platform/device/JsonDocument.h"

// From any thread.
namespace Platform {

/// The address in every {"asset": address}. References stand out by their form, so that a tool which does not know the
/// game's types can follow them.
std::vector<std::string> AssetsNamedIn(const nlohmann::json& document);

/// Runs the work, and turns an exception that leaves it into a failure.
template <class Work>
auto Attempt(Work work) -> Result<decltype(work())> {
    try {
        if constexpr (std::is_void_v<decltype(work())>) {
            work();
            return {};
        } else {
            return work();
        }
    } catch (const std::exception& error) {
        return Failure{MessageOf(error)};
    }
}

}  // namespace Platform
