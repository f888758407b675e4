#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace QelEngine {

/// The tracking request that the hub and the update send to the account server, one body layout and one address for
/// both. The answer is not waited for. Main thread only.
class Tracking {
public:
    /// The gameplay code sets it to 1 to stop all tracking.
    static constexpr const char* kIsOverKey = "PlatformTracking_IsOver";
    static constexpr const char* kPath = "/accsvr/beforeEnterGameDot/addDot";

    /// The whole request, with the facts of this device: the body that was sent, or null when tracking is over.
    static std::optional<nlohmann::ordered_json> PlatformTracking(int trackingType, const std::string& trackingDec,
                                                                  const std::optional<std::string>& batchId);
    static bool GetTrackingIsOver();
    /// Posts the body, with the keys in the order that the account server reads them, to the account server of the
    /// hub's configuration, and answers it. A null batch id stays null.
    static nlohmann::ordered_json SendTrackingRequest(int trackingType, const std::string& trackingDec,
                                                      const std::string& udid, const std::string& deviceModel,
                                                      const std::string& deviceSys, const std::string& deviceRam,
                                                      const std::optional<std::string>& batchId);

    /// The UTC time in whole seconds, as decimal text.
    static std::string NewBatchId();
};

}  // namespace QelEngine
