#include "launcher/Tracking.h"

#include <chrono>

#include "core/BaseGameCfg.h"
#include "core/Hub.h"
#include "launcher/HttpManager.h"
#include "platform/device/Device.h"
#include "platform/device/Preferences.h"
#include "sdk/Device.h"

namespace QelEngine {

bool Tracking::GetTrackingIsOver() {
    return Platform::Preferences::GetInt(kIsOverKey) == 1;
}

Tracking::Facts Tracking::DeviceFacts() {
    const Zarn::Device device;
    return {.udid = device.GetUdid(),
            .deviceModel = device.GetDeviceModel(),
            .deviceSys = device.GetDeviceSystem(),
            .deviceRam = std::to_string(device.GetDeviceRam())};
}

nlohmann::ordered_json Tracking::Body(int trackingType, const std::string& trackingDec, const Facts& facts,
                                      const std::optional<std::string>& batchId) {
    const BaseGameCfg* config = Hub::Get<BaseGameCfg>();
    nlohmann::ordered_json body{{"clientType", trackingType},
                                {"clientDes", trackingDec},
                                {"gameKey", config ? config->GameKey() : std::string()},
                                {"version", Platform::Device::Current().appVersion},
                                {"udid", facts.udid},
                                {"deviceModel", facts.deviceModel},
                                {"deviceSys", facts.deviceSys},
                                {"deviceRam", facts.deviceRam},
                                {"batchId", nullptr}};
    if (batchId) body["batchId"] = *batchId;
    return body;
}

void Tracking::Send(const nlohmann::ordered_json& body) {
    const auto& config = Hub::Require<BaseGameCfg>("The tracking request");
    // Nobody waits for the answer; the client writes its failures to the console.
    HttpManager::Post(config.GameKeyCfg->GameUrl + kPath, body.dump(), 0);
}

std::optional<nlohmann::ordered_json> Tracking::Track(int trackingType, const std::string& trackingDec,
                                                      const std::optional<std::string>& batchId) {
    if (GetTrackingIsOver()) return std::nullopt;
    nlohmann::ordered_json body = Body(trackingType, trackingDec, DeviceFacts(), batchId);
    Send(body);
    return body;
}

std::string Tracking::NewBatchId() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return std::to_string(std::chrono::duration_cast<std::chrono::seconds>(now).count());
}

}  // namespace QelEngine
