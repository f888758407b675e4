#pragma once

#include <string>

#include "core/IQelObj.h"
#include "core/QelConst.h"
#include "platform/base/RunLocal.h"
#include "platform/packages/Package.h"

namespace QelEngine::Manager::Model {

/// The front of one downloadable package. The update calls InitPackage, RequestPackageVersion and RunUpdate in that
/// order. Each answers whether it has succeeded, and tells OnOperErrorCallback why not; one that is still under way
/// when the front is destroyed ends cancelled. Main thread only.
class VersionModel final : public Interface::IQelObj, public Platform::Mortal {
public:
    enum class eResStep { Init, Version, Manifest, Download, Succeed };

    /// The preference that the gameplay code sets to 1 once it wants more than the content tagged "main".
    static constexpr const char* SUB_PACKAGE_DOWNLOAD_COMPLETE_KEY = "subPackageDownloadComplete";

    // See resources/Scrambling.h.
    class BundleStream;
    class FileStreamEncryption;
    class FileOffsetEncryption;
    class FileStreamDecryption;
    class FileOffsetDecryption;
    class WebFileStreamDecryption;

    /// The limits of the update's requests. A test may lower them.
    struct Limits {
        /// For the whole of the version file's request, and of the manifest's.
        float fileSeconds = 30;
        /// A bundle's try stalls when no byte comes for that long, or fewer than the floor a second on average over
        /// such a stretch.
        float stallSeconds = 30;
        std::size_t floorBytesPerSecond = 1024;
    };
    static Platform::RunLocal<Limits> limits;

    explicit VersionModel(std::string packageName) : m_packageName(std::move(packageName)) {}

    /// Creates the package and makes it the default one.
    void Init() override;
    /// Destroys the package and clears its whole download cache, both from the next frame on.
    void Dispose() override;
    void ClearCache() { Dispose(); }

    /// Sets the package up for the environment's play mode and asset host.
    Task<bool> InitPackage();
    Task<bool> RequestPackageVersion();
    Task<bool> CheckUpdate() { return RequestPackageVersion(); }
    Task<bool> RequestPackageManifest();
    /// The manifest, then the download of what is missing. Success removes from the cache what the manifest does not
    /// name, except the bundles in use, and publishes the game state `prepare`.
    Task<bool> RunUpdate();

    /// What the last successful version request has answered.
    const std::string& GetVersion() const { return m_version; }
    eResStep Step() const { return m_currStep; }
    /// Of the operation that is under way or ran last, from 0 to 1.
    float Progress() const { return m_currOper ? m_currOper->progress() : 0; }
    const Ref<Platform::Package>& package() const { return m_package; }

    /// The download has ended.
    QelConst::Delegate::OnOperOver OnOperOverCallback;
    /// Carried for the gameplay code; the front never calls it.
    QelConst::Delegate::OnOperProgress OnOperProgressCallback;
    /// The first argument names the file that has failed, and is empty for the failure of a whole operation.
    QelConst::Delegate::OnOperError OnOperErrorCallback;
    /// When it is set, a download waits for the answer in the hub's DownloadConsent.
    QelConst::Delegate::OnAskDownload OnAskDownloadCallback;
    QelConst::Delegate::OnDownloadProgress OnDownloadProgressCallback;
    QelConst::Delegate::OnStartDownloadFile OnStartDownloadFileCallback;

private:
    class RemoteServices;

    static std::string GetHostServerURL();
    static Task<> Retire(Ref<Platform::Package> package, Platform::Weak<VersionModel> front);

    void InitAssetSystem();
    Task<bool> RequestPackageDownload();
    Task<bool> AskToDownload(int totalCount, std::int64_t totalBytes);
    void ForwardEventsOf(Platform::Downloader& downloader);
    void OnStartDownloadFileFunction(const std::string& fileName, std::int64_t sizeBytes);
    void OnDownloadProgressUpdateFunction(int totalCount, int currentCount, std::int64_t totalBytes,
                                          std::int64_t currentBytes);
    void OnDownloadErrorFunction(const std::string& fileName, const std::string& error);
    void OnDownloadOverFunction(bool succeeded);
    /// Makes it the current operation, waits for it and reports its failure.
    Task<bool> Run(Ref<Platform::Operation> operation);
    Platform::Package& livePackage() const;

    Ref<Platform::Operation> m_currOper;
    eResStep m_currStep = eResStep::Init;
    std::string m_version;
    Ref<Platform::Package> m_package;
    std::string m_packageName;
};

}  // namespace QelEngine::Manager::Model
