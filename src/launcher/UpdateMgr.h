#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "core/BaseMgr.h"
#include "platform/async/Cancellation.h"
#include "platform/async/Task.h"
#include "platform/base/Subscription.h"
#include "resources/DownloadConsent.h"
#include "resources/VersionModel.h"

namespace QelEngine {

class UI_Prompt;
class UpdateWnd;

/// The hub's update manager: brings the asset package up to date before the gameplay code is loaded, shows the
/// progress in the launcher's UpdateWnd, and ends every failure in a prompt whose button tries again. Offered as
/// GameManager::UpdateMgr(). Main thread only.
///
/// A run asks the account server where the content is, sets the package up, and asks for its version, its manifest
/// and what has changed. At most one run goes on at a time: a press of a retry button while one does starts the next
/// run once this one has failed, and closes that run's prompt. Once an update has succeeded, a retry does nothing,
/// unless the gameplay code that it brought has been refused.
class UpdateMgr final : public Base::BaseMgr, public DownloadConsent {
public:
    using eResStep = Manager::Model::VersionModel::eResStep;

    /// The highest value that the launcher gives the bar; the rest belongs to the gameplay code.
    static constexpr float HotfixProgressEnd = 0.45f;
    /// Without Wi-Fi, a download from this size on waits for the user's consent.
    static constexpr std::int64_t kAskWithoutWifiBytes = 1 << 20;

    // The tip ids of the launcher's prompts and texts.
    static constexpr int kTipRequestFailed = 4;
    static constexpr int kTipVersionFailed = 5;
    static constexpr int kTipLargeDownload = 6;
    static constexpr int kTipPackageFailed = 7;
    static constexpr int kTipForceUpdate = 8;
    static constexpr int kTipHostChanged = 9;
    static constexpr int kTipDownloading = 10;
    static constexpr int kTipSucceeded = 12;

    UpdateMgr();

    /// True once a run has succeeded; cleared when the next one starts, or when the gameplay code it brought is
    /// refused.
    bool m_bUpdateSuccess = false;

    /// One run. It ends normally when the update fails, with a prompt showing. Throws while another run goes on.
    Task<> Star();
    /// The retry button's action. Nothing once the update has succeeded and its gameplay code has not been refused:
    /// that code runs on its package.
    void ReStar();
    /// For the hub, when the gameplay code that the update brought is missing or does not verify, and so was never
    /// handed over: the update counts as failed and shows the package's prompt, whose retry runs it afresh on an
    /// empty cache.
    void RefuseGameplayCode();
    /// The content-server probe, the account server's answer and the asset host. False with a prompt showing, or
    /// after a forced update.
    Task<bool> InitUpdateData();
    /// For the gameplay code: asks the account server again, and tells whether a prompt for a forced update or for a
    /// changed asset host is now showing. False after three failed requests.
    Task<bool> ClearCheckUpdate();
    /// On Android, starts the app anew; elsewhere it does nothing.
    void RestartOrKillApp();
    void HideWnd();
    static bool IsWifi();

    /// Maps the package front's step and its progress onto the bands of the bar.
    static float MapVersionProgress(eResStep step, float operProgress);

private:
    struct ReqData;
    struct RespData;

    void Init() override;
    void Dispose() override;

    Task<bool> RunOnce();
    Task<std::optional<RespData>> RequestConfiguration();
    static std::string AssetHostOf(const RespData& answer);
    void ApplyHost(const RespData& answer);
    void StartRetry();

    Task<bool> RequestVersion();
    Task<bool> OnUpdate();
    void InitUpdateCallBack();
    void UpdateFinish();

    void BeginHotfixProgressLoop();
    void StopHotfixProgressLoop();
    Task<> RunHotfixProgressLoop(Platform::CancellationToken token);
    void ApplyHotfixProgress(float mapped);

    void ShowRetryPrompt(int tipId);
    /// Both stay after their button is pressed.
    void ShowForceUpdatePrompt(const std::string& forceUpdateUrl);
    void ShowRestartPrompt();
    void SetWindowTip(const std::string& tip);

    void PlatformTracking(int trackingType, const std::string& trackingDec);

    Platform::Subscription m_serialDisposable;
    Platform::Weak<UpdateWnd> m_updateWnd;
    bool m_isInitPackage = false;
    float m_hotfixDisplayProgress = 0;
    std::unique_ptr<Platform::CancellationSource> m_hotfixProgressCts;
    /// Null until a configuration request has failed.
    std::optional<std::string> m_batchId;
    nlohmann::ordered_json m_jsonData;

    bool m_running = false;
    /// A retry was pressed while a run went on; it starts when that run fails.
    bool m_retryPending = false;
    /// The frame of the last press, which counts once however many actions it calls.
    std::int64_t m_retryPressFrame = -1;
    /// The prompt whose button retries, while it shows; the run that retries closes it.
    Platform::Weak<UI_Prompt> m_retryPrompt;
};

}  // namespace QelEngine
