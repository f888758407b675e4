#include "resources/VersionModel.h"

#include <stdexcept>

#include "core/EnvirConfig.h"
#include "core/Hub.h"
#include "core/QelMessages.h"
#include "platform/async/Waits.h"
#include "platform/base/Console.h"
#include "platform/device/Device.h"
#include "platform/device/Preferences.h"
#include "platform/packages/PackageManager.h"
#include "resources/DownloadConsent.h"

namespace QelEngine::Manager::Model {
namespace {

using namespace Platform;

constexpr float kSecondsWithoutBudget = 1;
constexpr std::int64_t kBudgetMilliseconds = 30;

/// The loads at start-up may take whole frames.
Task<> LimitBudgetAfterStartUp() {
    co_await Delay(kSecondsWithoutBudget);
    TimeBudget::milliseconds(kBudgetMilliseconds);
}

/// None stands for all content.
std::vector<std::string> TagsToDownload() {
    const bool mainOnly = Hub::Require<BaseGameCfg>("VersionModel::RunUpdate").GameKeyCfg->UseSubPack &&
                          Preferences::GetInt(VersionModel::SUB_PACKAGE_DOWNLOAD_COMPLETE_KEY) == 0;
    if (mainOnly) return {"main"};
    return {};
}

int AskResult() {
    return Hub::Require<DownloadConsent>("The download question").m_askResult;
}

}  // namespace

RunLocal<VersionModel::Limits> VersionModel::limits;

class VersionModel::RemoteServices final : public IRemoteServices {
public:
    RemoteServices(std::string defaultHostServer, std::string fallbackHostServer)
        : _defaultHostServer(std::move(defaultHostServer)), _fallbackHostServer(std::move(fallbackHostServer)) {}

    std::string MainUrl(const std::string& fileName) const override { return _defaultHostServer + "/" + fileName; }
    std::string FallbackUrl(const std::string& fileName) const override { return _fallbackHostServer + "/" + fileName; }

private:
    std::string _defaultHostServer;
    std::string _fallbackHostServer;
};

void VersionModel::Init() {
    InitAssetSystem();
}

void VersionModel::InitAssetSystem() {
    m_currStep = eResStep::Init;
    if (!PackageManager::initialized()) {
        TimeBudget::milliseconds(TimeBudget::kNoLimit);
        PackageManager::Initialize();
        LimitBudgetAfterStartUp();
    }
    m_package = PackageManager::Create(m_packageName);
    PackageManager::defaultPackage(m_package);
}

void VersionModel::Dispose() {
    m_currOper = nullptr;
    if (m_package && !m_package->closed()) Retire(m_package, this);
}

Task<> VersionModel::Retire(Ref<Package> package, Weak<VersionModel> front) {
    package->ClearCachedBundles();
    package->ClearCachedManifests();
    co_await package->Close();
    // By now the front may be gone, or have a fresh package.
    if (front && front->m_package == package) front->m_package = nullptr;
    PackageManager::Remove(package);
}

Task<bool> VersionModel::InitPackage() {
    const std::string host = GetHostServerURL();
    PackageSetup setup{.mode = Hub::Require<EnvirConfig>("VersionModel::InitPackage").PlayMode(),
                       .remote = std::make_shared<RemoteServices>(host, host)};
    co_return co_await Run(livePackage().Initialize(std::move(setup)));
}

Task<bool> VersionModel::RequestPackageVersion() {
    m_currStep = eResStep::Version;
    const auto request = livePackage().RequestVersion(limits->fileSeconds);
    if (!co_await Run(request)) co_return false;
    m_version = request->result();
    co_return true;
}

Task<bool> VersionModel::RequestPackageManifest() {
    m_currStep = eResStep::Manifest;
    co_return co_await Run(livePackage().UpdateManifest(m_version, limits->fileSeconds));
}

Task<bool> VersionModel::RunUpdate() {
    if (!co_await RequestPackageManifest() || !co_await RequestPackageDownload()) co_return false;
    // The manifest is saved by now, so what the older versions alone named can go.
    livePackage().PruneCache();
    Messages::QelNotifyGameStateChange::Notify(QelConst::Enum::eGameState::prepare);
    co_return true;
}

Task<bool> VersionModel::RequestPackageDownload() {
    const DownloadLimits downloadLimits{.filesAtATime = QelConst::Net::DOWNLOADING_MAX_NUM,
                                        .retries = QelConst::Net::FAILED_TRY_AGAIN,
                                        .timeoutSeconds = limits->stallSeconds,
                                        .floorBytesPerSecond = limits->floorBytesPerSecond};
    const Ref<Downloader> downloader = co_await livePackage().CreateDownloader(TagsToDownload(), downloadLimits);
    // Entered only now: until the cache has been looked through, Progress is still the manifest's 1.
    m_currStep = eResStep::Download;
    const int count = downloader->totalCount();
    const std::int64_t bytes = downloader->totalBytes();
    if (count == 0) co_return true;
    // Current from the question on, as the bar would otherwise show the manifest's 1 as the download's end while the
    // user decides, and never go back.
    m_currOper = downloader;
    if (OnAskDownloadCallback && !co_await AskToDownload(count, bytes)) co_return false;

    ForwardEventsOf(*downloader);
    downloader->Begin();
    if (!co_await Run(downloader)) co_return false;
    OnDownloadProgressUpdateFunction(count, count, bytes, bytes);
    co_return true;
}

Task<bool> VersionModel::AskToDownload(int totalCount, std::int64_t totalBytes) {
    OnAskDownloadCallback(totalCount, totalBytes);
    co_await WaitUntil([] { return AskResult() >= 0; });
    co_return AskResult() != 0;
}

void VersionModel::ForwardEventsOf(Downloader& downloader) {
    downloader.onFileBegin = {this, &VersionModel::OnStartDownloadFileFunction};
    downloader.onProgress = {this, &VersionModel::OnDownloadProgressUpdateFunction};
    downloader.onFileError = {this, &VersionModel::OnDownloadErrorFunction};
    downloader.onOver = {this, &VersionModel::OnDownloadOverFunction};
}

void VersionModel::OnStartDownloadFileFunction(const std::string& fileName, std::int64_t sizeBytes) {
    OnStartDownloadFileCallback(fileName, sizeBytes);
}

void VersionModel::OnDownloadProgressUpdateFunction(int totalCount, int currentCount, std::int64_t totalBytes,
                                                    std::int64_t currentBytes) {
    OnDownloadProgressCallback(totalCount, currentCount, totalBytes, currentBytes);
}

void VersionModel::OnDownloadErrorFunction(const std::string& fileName, const std::string& error) {
    OnOperErrorCallback(fileName, error);
}

void VersionModel::OnDownloadOverFunction(bool succeeded) {
    OnOperOverCallback(succeeded);
}

Task<bool> VersionModel::Run(Ref<Operation> operation) {
    m_currOper = operation;
    co_await operation->task();
    if (operation->succeeded()) co_return true;
    // The callback shows a prompt without the cause, so the console has it. A front disposed meanwhile cancelled it.
    if (m_currOper == operation) Console::Error(operation->error());
    OnOperErrorCallback({}, operation->error());
    co_return false;
}

Package& VersionModel::livePackage() const {
    if (!m_package) throw std::logic_error("VersionModel has no package before Init and after Dispose");
    return *m_package;
}

std::string VersionModel::GetHostServerURL() {
    const std::string& host = *QelConst::Net::Default_Host_Server;
    switch (Device::Current().platform) {
        case PlatformId::Android: return host + "/CDN/Android";
        case PlatformId::IPhone: return host + "/CDN/IPhone";
        case PlatformId::Web: return host + "/Res/WebGL";
        default: return host + "/CDN/PC";
    }
}

}  // namespace QelEngine::Manager::Model
