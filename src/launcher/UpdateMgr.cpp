#include "launcher/UpdateMgr.h"

#include <algorithm>
#include <stdexcept>

#include <fmt/core.h>

#include "core/EngineLayer.h"
#include "core/Extensions.h"
#include "core/Hub.h"
#include "core/QelMessages.h"
#include "launcher/GameManager.h"
#include "launcher/HttpManager.h"
#include "launcher/Tracking.h"
#include "launcher/UI_Prompt.h"
#include "launcher/UpdateWnd.h"
#include "launcher/UrlProbes.h"
#include "launcher/WebAddress.h"
#include "platform/async/Time.h"
#include "platform/async/Waits.h"
#include "platform/base/Console.h"
#include "platform/device/Android.h"
#include "platform/device/Device.h"
#include "platform/device/JsonDocument.h"
#include "platform/device/Preferences.h"
#include "platform/scene/SceneObject.h"

namespace QelEngine {

using namespace Platform;
using Manager::Model::VersionModel;
using Messages::QelNotifyGameStateChange;
using eGameState = QelConst::Enum::eGameState;

namespace {

constexpr const char* kRetryTitle = "重试";
constexpr const char* kCheckingTip = "正在检查资源中...";
/// Progress in percent, files, the tip "downloading" and bytes.
constexpr const char* kDownloadLine = "{0}% {1}/{2}  {3}{4}/{5}";
constexpr const char* kAccountKey = "SaveLoginAccount";
constexpr int kClearCheckAttempts = 3;
/// New task and clear task.
constexpr std::int32_t kRestartIntentFlags = 0x10008000;

const BaseGameCfg& Config() {
    return Hub::Require<BaseGameCfg>("UpdateMgr");
}

VersionModel& Front() {
    Manager::ResMgr* res = GameManager::Res();
    if (!res || !res->Version()) throw std::logic_error("UpdateMgr needs a hub whose ResMgr is initialized");
    return *res->Version();
}

/// Thrown at an answer that cannot be used; the run treats it as a failed request.
struct UnusableAnswer : std::runtime_error {
    using std::runtime_error::runtime_error;
};

/// A missing or null member is absent; one of another type makes the answer unusable.
const nlohmann::json* MemberOf(const nlohmann::json& answer, const char* name,
                               bool (nlohmann::json::*isRightType)() const, const char* typeName) {
    const auto member = answer.find(name);
    if (member == answer.end() || member->is_null()) return nullptr;
    if (!((*member).*isRightType)()) throw UnusableAnswer(fmt::format("{} must be {}", name, typeName));
    return &*member;
}

std::optional<std::string> TextOf(const nlohmann::json& answer, const char* name) {
    const nlohmann::json* member = MemberOf(answer, name, &nlohmann::json::is_string, "a text");
    return member ? std::optional(member->get<std::string>()) : std::nullopt;
}

std::int64_t IntegerOf(const nlohmann::json& answer, const char* name) {
    const nlohmann::json* member = MemberOf(answer, name, &nlohmann::json::is_number_integer, "an integer");
    return member ? member->get<std::int64_t>() : 0;
}

}  // namespace

/// The configuration request.
struct UpdateMgr::ReqData {
    std::string ToJson() const {
        return nlohmann::ordered_json{{"game_key", game_key}, {"accountId", accountId}}.dump();
    }

    std::string game_key;
    std::string accountId;
};

/// The account server's answer to the configuration request.
struct UpdateMgr::RespData {
    static RespData Read(const std::string& text) {
        const Result<nlohmann::json> parsed = ParseJson(text, "its body");
        if (!parsed) throw UnusableAnswer(parsed.error());
        const nlohmann::json& answer = *parsed;
        if (!answer.is_object()) throw UnusableAnswer("it is not a JSON object");
        RespData data;
        data.updateUrl = TextOf(answer, "updateUrl");
        data.need_forceupdate = IntegerOf(answer, "need_forceupdate");
        data.force_update_url = TextOf(answer, "force_update_url").value_or("");
        data.isss = IntegerOf(answer, "isss");
        return data;
    }

    std::optional<std::string> updateUrl;
    std::int64_t need_forceupdate = 0;
    std::string force_update_url;
    std::int64_t isss = 0;
};

UpdateMgr::UpdateMgr() {
    m_askResult = -1;
}

void UpdateMgr::Init() {
    if (const auto window = SceneObject::Find("UpdateWnd")) m_updateWnd = window->GetComponent<UpdateWnd>().get();
    if (m_updateWnd) m_updateWnd->ShowWnd();
}

void UpdateMgr::Dispose() {
    StopHotfixProgressLoop();
    m_updateWnd = nullptr;
}

Task<> UpdateMgr::Star() {
    // The callbacks on the package front, the bar and the prompt belong to one run at a time.
    if (m_running) throw std::logic_error("UpdateMgr::Star: an update is under way; a retry waits for it with ReStar");
    m_running = true;
    bool succeeded = false;
    std::optional<std::string> stoppedBy;
    try {
        succeeded = co_await RunOnce();
    } catch (const OperationCanceled&) {
        m_running = false;
        StopHotfixProgressLoop();
        throw;
    } catch (const std::exception& error) {
        stoppedBy = error.what();
    }
    StopHotfixProgressLoop();
    m_running = false;
    if (std::exchange(m_retryPending, false) && !succeeded) {
        StartRetry();
    } else if (stoppedBy) {
        // No step expects this, so the user gets the way out that a failed request offers.
        Console::Error("UpdateMgr: the update has stopped: " + *stoppedBy);
        ShowRetryPrompt(kTipRequestFailed);
    }
}

Task<bool> UpdateMgr::RunOnce() {
    QelNotifyGameStateChange::Notify(eGameState::update);
    m_bUpdateSuccess = false;
    m_isInitPackage = false;
    if (!co_await InitUpdateData()) co_return false;

    InitUpdateCallBack();
    BeginHotfixProgressLoop();
    // A failed set-up has shown its prompt through the error callback; the version request then fails too.
    co_await Front().InitPackage();
    m_isInitPackage = true;
    if (!co_await RequestVersion() || !co_await OnUpdate()) co_return false;
    UpdateFinish();
    m_bUpdateSuccess = true;
    co_return true;
}

void UpdateMgr::ReStar() {
    // A prompt that outlived its run must not dispose the package under the gameplay code.
    if (m_bUpdateSuccess) return;
    // Every failure of a run adds its action to the one prompt, so one press may call this several times.
    const std::int64_t frame = Time::frameCount();
    if (std::exchange(m_retryPressFrame, frame) == frame) return;
    if (m_running) {
        m_retryPending = true;
        return;
    }
    StartRetry();
}

void UpdateMgr::RefuseGameplayCode() {
    m_bUpdateSuccess = false;
    SetWindowTip({});
    ShowRetryPrompt(kTipPackageFailed);
}

void UpdateMgr::StartRetry() {
    // The run that follows answers the prompt of the one before, which would otherwise stay on screen through it.
    if (UI_Prompt* prompt = std::exchange(m_retryPrompt, nullptr).get()) prompt->DestroyGo();
    if (std::exchange(m_isInitPackage, false)) {
        // A fresh front on an empty cache, so the retried run downloads everything again.
        Manager::ResMgr& res = *GameManager::Res();
        EngineLayer::Dispose(res);
        EngineLayer::Init(res);
    }
    Star();
}

Task<bool> UpdateMgr::InitUpdateData() {
    co_await CdnUrlProbe::ResolveAndApply(Config().GameKeyCfg);
    const std::optional<RespData> answer = co_await RequestConfiguration();
    if (!answer) {
        m_batchId = Tracking::NewBatchId();
        PlatformTracking(994, "Special_HotFixFailed_Req");
        ShowRetryPrompt(kTipRequestFailed);
        co_return false;
    }
    if (Manager::EnvirConfig* envir = GameManager::Envir()) envir->isss = answer->isss == 1;
    ApplyHost(*answer);
    if (answer->need_forceupdate == 1) {
        ShowForceUpdatePrompt(answer->force_update_url);
        co_return false;
    }
    co_return true;
}

Task<std::optional<UpdateMgr::RespData>> UpdateMgr::RequestConfiguration() {
    const ReqData request{.game_key = Config().GameKey(), .accountId = Preferences::GetString(kAccountKey, "0")};
    const std::string url = Config().reqHotFixPathUrl();
    const HttpResultData result =
        co_await HttpManager::Post(url, request.ToJson(), 0, HttpManager::AccountAnswerMaxBodyBytes);
    if (!result._success()) co_return std::nullopt;
    try {
        RespData answer = RespData::Read(result._strData);
        // Anything else could point the package at local files or another protocol.
        if (answer.updateUrl && !Config().GameKeyCfg->useConfigAssetUrl && !WebAddress::ParseHttp(*answer.updateUrl))
            throw UnusableAnswer("updateUrl must be an http or https address");
        co_return answer;
    } catch (const UnusableAnswer& error) {
        Console::Error(fmt::format("UpdateMgr: the answer of {} is not usable: {}", url, error.what()));
        co_return std::nullopt;
    }
}

std::string UpdateMgr::AssetHostOf(const RespData& answer) {
    if (Config().GameKeyCfg->useConfigAssetUrl) return Config().GameKeyCfg->assetUrl;
    const std::string resolved = CdnResolveHelper::GetResolvedDataCdn();
    return resolved.empty() ? *answer.updateUrl : CdnResolveHelper::AlignUpdateUrlHost(*answer.updateUrl, resolved);
}

void UpdateMgr::ApplyHost(const RespData& answer) {
    if (!answer.updateUrl) return;
    if (Manager::EnvirConfig* envir = GameManager::Envir()) envir->SetHostUrl(AssetHostOf(answer));
}

Task<bool> UpdateMgr::ClearCheckUpdate() {
    for (int attempt = 0; attempt < kClearCheckAttempts; ++attempt) {
        const std::optional<RespData> answer = co_await RequestConfiguration();
        if (!answer || !answer->updateUrl) continue;
        if (Manager::EnvirConfig* envir = GameManager::Envir()) envir->isss = answer->isss == 1;

        const PlayMode mode = Config().assetMode();
        if (mode == PlayMode::EditorSimulation || mode == PlayMode::Offline) co_return false;
        if (answer->need_forceupdate == 1) {
            ShowForceUpdatePrompt(answer->force_update_url);
            co_return true;
        }
        // Aligned as a run aligns it, so that a host that the probe has moved counts as unchanged.
        std::string host = AssetHostOf(*answer);
        if (host.ends_with('/')) host.pop_back();
        const Manager::EnvirConfig* envir = GameManager::Envir();
        if (!envir || host != envir->m_hostUrl()) {
            ShowRestartPrompt();
            co_return true;
        }
        co_return false;
    }
    co_return false;
}

void UpdateMgr::RestartOrKillApp() {
    const Device& device = Device::Current();
    if (device.platform != PlatformId::Android || device.isEditor()) return;
    const AndroidObject player = AndroidObject::FindClass(kAndroidPlayerClass);
    const auto activity = player.Field<AndroidObject>("currentActivity");
    const auto intent = activity.Call<AndroidObject>("getPackageManager")
                            .Call<AndroidObject>("getLaunchIntentForPackage", device.appIdentifier);
    intent.Call<AndroidObject>("setFlags", kRestartIntentFlags);
    activity.Call("startActivity", intent);
    activity.Call("finish");
    const AndroidObject process = AndroidObject::FindClass("android.os.Process");
    process.Call("killProcess", process.Call<std::int32_t>("myPid"));
}

void UpdateMgr::HideWnd() {
    if (m_updateWnd) m_updateWnd->HideWnd();
}

bool UpdateMgr::IsWifi() {
    return Device::Current().reachability == Reachability::LocalNetwork;
}

Task<bool> UpdateMgr::RequestVersion() {
    SetWindowTip(kCheckingTip);
    const bool succeeded = co_await Front().RequestPackageVersion();
    if (!succeeded) {
        PlatformTracking(995, "Special_HotFixFailed_Update");
        ShowRetryPrompt(kTipVersionFailed);
    }
    co_return succeeded;
}

Task<bool> UpdateMgr::OnUpdate() {
    m_askResult = 1;
    co_return co_await Front().RunUpdate();
}

void UpdateMgr::InitUpdateCallBack() {
    VersionModel& front = Front();
    front.OnStartDownloadFileCallback = [](const std::string&, std::int64_t) {};
    front.OnDownloadProgressCallback = {
        this, [this](int totalCount, int currentCount, std::int64_t totalBytes, std::int64_t currentBytes) {
            const HotFixLanguageCfg* table = GameManager::hotFixLanguage();
            SetWindowTip(fmt::format(fmt::runtime(kDownloadLine), fmt::format("{:.2f}", Front().Progress() * 100),
                                     currentCount, totalCount, table ? table->GetTip(kTipDownloading) : std::string(),
                                     LongExtensions::ToReadableSize(currentBytes),
                                     LongExtensions::ToReadableSize(totalBytes)));
        }};
    PlatformTracking(997, "Special_HotFixFailed_MainBundle");
    front.OnOperErrorCallback = {
        this, [this](const std::string&, const std::string&) { ShowRetryPrompt(kTipPackageFailed); }};
    front.OnAskDownloadCallback = {this, [this](int /*totalCount*/, std::int64_t totalBytes) {
                                       m_askResult = -1;
                                       if (totalBytes < kAskWithoutWifiBytes || IsWifi()) {
                                           m_askResult = 1;
                                           return;
                                       }
                                       PlatformTracking(996, "Special_HotFixFailed_NoWifi");
                                       UI_Prompt::ShowText(kTipLargeDownload, {this, [this] { m_askResult = 1; }},
                                                           {LongExtensions::ToReadableSize(totalBytes)});
                                   }};
}

void UpdateMgr::UpdateFinish() {
    if (m_hotfixDisplayProgress < HotfixProgressEnd) {
        m_hotfixDisplayProgress = HotfixProgressEnd;
        if (m_updateWnd) m_updateWnd->UpdateProgress(HotfixProgressEnd);
    }
    if (const HotFixLanguageCfg* table = GameManager::hotFixLanguage()) SetWindowTip(table->GetTip(kTipSucceeded));
}

void UpdateMgr::BeginHotfixProgressLoop() {
    StopHotfixProgressLoop();
    m_hotfixDisplayProgress = 0;
    if (m_updateWnd) m_updateWnd->UpdateProgress(0);
    m_hotfixProgressCts = std::make_unique<CancellationSource>();
    RunHotfixProgressLoop(m_hotfixProgressCts->token());
}

void UpdateMgr::StopHotfixProgressLoop() {
    if (const auto source = std::move(m_hotfixProgressCts)) source->Cancel();
}

Task<> UpdateMgr::RunHotfixProgressLoop(CancellationToken token) {
    while (!token.cancelled()) {
        const Manager::ResMgr* res = GameManager::Res();
        if (const VersionModel* front = res ? res->Version() : nullptr)
            ApplyHotfixProgress(MapVersionProgress(front->Step(), front->Progress()));
        co_await NextFrame(token);
    }
}

float UpdateMgr::MapVersionProgress(eResStep step, float operProgress) {
    const float p = std::clamp(operProgress, 0.0f, 1.0f);
    switch (step) {
        case eResStep::Init: return 0.12f * p;
        case eResStep::Version: return 0.12f + 0.06f * p;
        case eResStep::Manifest: return 0.18f + 0.06f * p;
        case eResStep::Download: return 0.24f + 0.21f * p;
        default: return 0;
    }
}

void UpdateMgr::ApplyHotfixProgress(float mapped) {
    mapped = std::clamp(mapped, 0.0f, HotfixProgressEnd);
    if (m_hotfixDisplayProgress >= mapped) return;
    m_hotfixDisplayProgress = mapped;
    if (m_updateWnd) m_updateWnd->UpdateProgress(mapped);
}

void UpdateMgr::ShowRetryPrompt(int tipId) {
    const Ref<UI_Prompt> prompt = UI_Prompt::ShowText(tipId, {this, &UpdateMgr::ReStar});
    m_retryPrompt = prompt.get();
    if (tipId == kTipRequestFailed && prompt->u_btnSureTitle) prompt->u_btnSureTitle->text = kRetryTitle;
}

void UpdateMgr::ShowForceUpdatePrompt(const std::string& forceUpdateUrl) {
    UI_Prompt::ShowText(kTipForceUpdate, {this, [this, forceUpdateUrl] {
                                              // The platform hands the address to the browser as one argument, never
                                              // through a shell; the opener must still not see another scheme, or an
                                              // option.
                                              if (WebAddress::ParseHttp(forceUpdateUrl)) {
                                                  Device::Current().openUrl(forceUpdateUrl);
                                              } else if (!forceUpdateUrl.empty()) {
                                                  Console::Warning(fmt::format(
                                                      "UpdateMgr: force_update_url is not opened, as it is not an "
                                                      "http or https address without spaces or control "
                                                      "characters: \"{}\"",
                                                      forceUpdateUrl));
                                              }
                                              // The update goes no further, so the prompt stays.
                                              ShowForceUpdatePrompt(forceUpdateUrl);
                                          }});
}

void UpdateMgr::ShowRestartPrompt() {
    UI_Prompt::ShowText(kTipHostChanged, {this, [this] {
                                              RestartOrKillApp();
                                              // Where the app cannot restart itself, the user has to.
                                              ShowRestartPrompt();
                                          }});
}

void UpdateMgr::SetWindowTip(const std::string& tip) {
    if (m_updateWnd) m_updateWnd->SetTips(tip);
}

void UpdateMgr::PlatformTracking(int trackingType, const std::string& trackingDec) {
    if (auto body = Tracking::PlatformTracking(trackingType, trackingDec, m_batchId)) m_jsonData = std::move(*body);
}

}  // namespace QelEngine
