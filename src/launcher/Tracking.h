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

    struct Facts {
        std::string udid;
        std::string deviceModel;
        std::string deviceSys;
        std::string deviceRam;
    };

    static bool GetTrackingIsOver();
    /// Of this device, from Zarn::Device.
    static Facts DeviceFacts();
    /// The keys in the order that the account server reads them; a null batch id stays null.
    static nlohmann::ordered_json Body(int trackingType, const std::string& trackingDec, const Facts& facts,
                                       const std::optional<std::string>& batchId);
    /// Posts the body to the account server of the hub's configuration.
    static void Send(const nlohmann::ordered_json& body);

    /// The whole request: the body that was sent, or null when tracking is over.
    static std::optional<nlohmann::ordered_json> Track(int trackingType, const std::string& trackingDec,
                                                       const std::optional<std::string>& batchId);

    /// The UTC time in whole seconds, as decimal text.
    static std::string NewBatchId();
};

}  // namespace QelEngine
