#include "launcher/Tracking.h"

#include <chrono>

#include "core/BaseGameCfg.h"
#include "core/Hub.h"
#include "launcher/HttpManager.h"
#include "platform/device/Device.h"
#include "platform/device/Preferences.h"
#include "sdk/Device.h"

namespace QelEngine {

std::optional<nlohmann::ordered_json> Tracking::PlatformTracking(int trackingType, const std::string& trackingDec,
                                                                 const std::optional<std::string>& batchId) {
    if (GetTrackingIsOver()) return std::nullopt;
    const Zarn::Device device;
    return SendTrackingRequest(trackingType, trackingDec, device.GetUdid(), device.GetDeviceModel(),
                               device.GetDeviceSystem(), std::to_string(device.GetDeviceRam()), batchId);
}

bool Tracking::GetTrackingIsOver() {
    return Platform::Preferences::GetInt(kIsOverKey) == 1;
}

nlohmann::ordered_json Tracking::SendTrackingRequest(int trackingType, const std::string& trackingDec,
                                                     const std::string& udid, const std::string& deviceModel,
                                                     const std::string& deviceSys, const std::string& deviceRam,
                                                     const std::optional<std::string>& batchId) {
    const auto& config = Hub::Require<BaseGameCfg>("The tracking request");
    nlohmann::ordered_json body{{"clientType", trackingType},
                                {"clientDes", trackingDec},
                                {"gameKey", config.GameKey()},
                                {"version", Platform::Device::Current().appVersion},
                                {"udid", udid},
                                {"deviceModel", deviceModel},
                                {"deviceSys", deviceSys},
                                {"deviceRam", deviceRam},
                                {"batchId", nullptr}};
    if (batchId) body["batchId"] = *batchId;
    // Nobody waits for the answer; the client writes its failures to the console.
    HttpManager::Post(config.GameKeyCfg->GameUrl + kPath, body.dump(), 0, HttpManager::AccountAnswerMaxBodyBytes);
    return body;
}

std::string Tracking::NewBatchId() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return std::to_string(std::chrono::duration_cast<std::chrono::seconds>(now).count());
}

}  // namespace QelEngine
