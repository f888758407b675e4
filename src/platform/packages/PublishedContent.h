#pragma once

#include <memory>

#include "platform/packages/BundleFolder.h"
#include "platform/packages/ContentSource.h"
#include "platform/packages/Services.h"

namespace Platform {

/// Content as qel-content publishes it. A bundle is taken from the shipped copy, else from the cache, else from the
/// server. Without a server the shipped copy also gives the version and the manifest; without a cache nothing is
/// downloaded ahead, and what is fetched stays in memory.
class PublishedContent final : public ContentSource {
public:
    struct Places {
        BundleFolder shipped;
        Cache cache;
        std::shared_ptr<IRemoteServices> remote;
        std::shared_ptr<IDecryptionServices> decryption;
        std::shared_ptr<IWebDecryptionServices> webDecryption;
    };

    PublishedContent(std::string package, Places places) : m_package(std::move(package)), m_places(std::move(places)) {}

    Task<Result<>> Prepare() override;
    Task<Result<std::string>> RequestVersion(float timeoutSeconds) override;
    Task<Result<>> UpdateManifest(std::string version, float timeoutSeconds) override;
    Task<Ref<Downloader>> CreateDownloader(std::vector<std::string> tags, DownloadLimits limits) override;
    Task<> PruneCache(std::set<std::string> inUse) override;
    Result<std::string> BundleKeyOf(const std::string& address) const override;
    Task<Result<Ref<Bundle>>> OpenBundleOf(std::string address) override;
    void CancelDownloads() override;

private:
    Task<WebResponse> Get(std::string fileName, std::string query, WebRequest request);
    Ref<Downloader> DownloaderOf(std::vector<BundleInfo> bundles, DownloadLimits limits);

    /// Drops the cache's copy first when it was found damaged.
    Task<Result<Ref<Bundle>>> FetchAndOpen(BundleInfo bundle, bool dropCachedCopy);
    Task<Result<Ref<Bundle>>> OpenFile(BundleFolder folder, BundleInfo bundle);
    Task<Result<Ref<Bundle>>> OpenMemory(Bytes content, BundleInfo bundle);

    std::string m_package;
    Places m_places;
    std::shared_ptr<const Manifest> m_manifest;
    std::vector<Weak<Downloader>> m_downloaders;
    int m_fetchesForLoads = 0;
    bool m_cancelled = false;
};

}  // namespace Platform
