#pragma once

#include <set>
#include <string>
#include <vector>

#include "platform/assets/Bundle.h"
#include "platform/packages/Downloader.h"

namespace Platform {

/// Where a package takes its content from. The play mode chooses one.
class ContentSource : public Object {
public:
    virtual Task<Result<>> Prepare() = 0;
    virtual Task<Result<std::string>> RequestVersion(float timeoutSeconds) = 0;
    virtual Task<Result<>> UpdateManifest(std::string version, float timeoutSeconds) = 0;
    virtual Task<Ref<Downloader>> CreateDownloader(std::vector<std::string> tags, DownloadLimits limits) = 0;

    /// Names the bundle that holds the address. Addresses with the same key share one open bundle.
    virtual Result<std::string> BundleKeyOf(const std::string& address) const = 0;
    /// For an address that has a key.
    virtual Task<Result<Ref<Bundle>>> OpenBundleOf(std::string address) = 0;

    /// Makes the downloads fail, those to come included.
    virtual void CancelDownloads() {}
    /// Removes from the cache what the current manifest does not name, except the files of the bundles in use.
    virtual Task<> PruneCache(std::set<std::string> /*inUse*/) { co_return; }
};

}  // namespace Platform
