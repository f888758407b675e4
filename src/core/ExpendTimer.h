#pragma once

#include <cstdint>
#include <string>

#include "core/containers/HashLinked.h"
#include "platform/base/RunLocal.h"
#include "platform/base/Stopwatch.h"
#include "platform/scene/Component.h"

namespace QelEngine {

/// Sums the time of named sections of code over one frame: S("ai") ... E("ai").
class ExpendTimer final : public Platform::Component {
public:
    struct ExpendTimerData {
        Platform::Stopwatch Stopwatch;
        std::int64_t ElapsedMilliseconds = 0;
        std::int64_t ElapsedTicks = 0;
    };

    /// This frame's sections, in the order of their first start. The component empties it late in each frame.
    static RunLocal<HashLinked<std::string, ExpendTimerData>> _timers;

    /// Creates the component unless one exists. StartUp calls it once the first scene has loaded.
    static void InitializeOnLoad();

    static void S(const std::string& key);
    /// Does nothing for a section that was not started in this frame.
    static void E(const std::string& key);

private:
    void OnLateFrame() override;
};

}  // namespace QelEngine
