#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/packages/BundleFolder.h"
#include "platform/packages/ContentSource.h"
#include "platform/packages/PackageHandle.h"
#include "platform/packages/PlayMode.h"
#include "platform/packages/Services.h"

namespace Platform {

struct PackageSetup {
    PlayMode mode = PlayMode::Host;
    /// Needed in the modes Host and Web.
    std::shared_ptr<IRemoteServices> remote;
    /// Needed for encrypted bundles only: the first for those on disk, the second for those of the mode Web.
    std::shared_ptr<IDecryptionServices> decryption;
    std::shared_ptr<IWebDecryptionServices> webDecryption;
};

/// A named set of assets that is published in versions. Initialize it, request its version and update its manifest;
/// from then on its assets load by address, and one that has not been downloaded is fetched on the way.
///
/// Its shipped copy is StreamingAssets/<name> of the app folder, its cache is packages/<name> of the data folder, and
/// the source folder of the editor simulation is content/ beside the app folder. Main thread only.
class Package final : public Object {
public:
    explicit Package(std::string packageName);

    Ref<Operation> Initialize(PackageSetup setup);
    /// The time-outs are time without progress.
    Ref<OperationOf<std::string>> RequestVersion(float timeoutSeconds);
    Ref<Operation> UpdateManifest(std::string version, float timeoutSeconds);

    /// A downloader, not yet begun, for the bundles with any of the tags that are neither cached nor shipped; without
    /// tags for all such bundles. Throws without a manifest.
    Task<Ref<Downloader>> CreateDownloader(std::vector<std::string> tags, DownloadLimits limits);

    template <class T>
    Ref<PackageHandle> LoadAsset(const std::string& address) {
        return Request(address, [](const Objects& all) { return One(FirstOf<T>(all)); });
    }

    /// Every T of the file, such as the sprites of a sheet.
    template <class T>
    Ref<PackageHandle> LoadSubAssets(const std::string& address) {
        return Request(address, [](const Objects& all) {
            const std::vector<Ref<T>> matches = AllOf<T>(all);
            return Objects(matches.begin(), matches.end());
        });
    }

    Ref<PackageHandle> LoadScene(const std::string& address, SceneMode mode);

    /// Destroys the assets of the bundles that nobody uses. What is destroyed may release further handles, so it goes
    /// over the bundles again, at most `passes` times.
    Task<> UnloadUnusedAssets(int passes);

    /// Removes the cached bundles and manifests that the current manifest does not name, except those of bundles in
    /// use, in the next frame. For after an update whose manifest has been saved.
    Task<> PruneCache();

    /// Each begins in the next frame. See Cache::Clear.
    Task<> ClearCachedBundles() const { return m_cache.Clear(BundleInfo::kSuffix); }
    Task<> ClearCachedManifests() const { return m_cache.Clear(Manifest::kSuffix); }

    /// Makes the downloads and all later requests fail, and unloads the unused assets in the next frame. A handle
    /// keeps what it has.
    Task<> Close();
    bool closed() const { return m_closed; }

private:
    static Result<Objects> One(Ref<Object> asset);

    Result<Ref<ContentSource>> SourceFor(PackageSetup setup) const;
    Task<Result<>> SetUp(PackageSetup setup);
    Failure NotReady() const;

    Ref<PackageHandle> Request(const std::string& address, PackageHandle::Extract extract);
    std::shared_ptr<SharedBundle> BundleOf(const std::string& address);
    bool UnloadUnusedBundles();

    Cache m_cache;
    Ref<ContentSource> m_source;  // Set from a successful Initialize until Close.
    std::map<std::string, std::shared_ptr<SharedBundle>> m_bundles;
    bool m_closed = false;
};

}  // namespace Platform
