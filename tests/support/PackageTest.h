#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/packages/Package.h"
#include "support/EngineTest.h"
#include "support/TestServer.h"

namespace Testing {

/// A package called Brume whose content server is `server`, over a real publication: the source is content/ and the
/// server's root cdn/.
///
///     Add("a.txt", "hello");
///     const Manifest manifest = Publish();
///     Open();
///     ASSERT_TRUE(Succeeds(package->UpdateManifest("1", 5)));
class PackageTest : public EngineTest {
protected:
    /// Where the package takes its files from, in the host and the web mode.
    struct Remote final : Platform::IRemoteServices {
        std::string MainUrl(const std::string& fileName) const override { return main + "/" + fileName; }
        std::string FallbackUrl(const std::string& fileName) const override { return fallback + "/" + fileName; }

        std::string main;
        std::string fallback;
    };

    PackageTest();
    ~PackageTest() override;

    void Add(const std::string& address, std::string_view content) const;
    /// Bytes that a zip archive cannot make smaller, the same in every call.
    static std::string Incompressible(std::size_t size);
    Platform::Manifest Publish(const std::string& version = "1",
                               const Platform::IEncryptionServices* encryption = nullptr) const;
    /// The published path of a file, as the server serves it.
    static std::string PathOf(const std::string& fileName) { return "/CDN/PC/" + fileName; }
    std::string Published(const Platform::BundleInfo& bundle) const;

    /// Creates the package and initializes it; throws when that fails.
    void Open(Platform::PlayMode mode = Platform::PlayMode::Host) { Open({.mode = mode}); }
    /// Without remote services it takes `remote`.
    void Open(Platform::PackageSetup setup);
    /// Closes the package and forgets it, as a quitting app does.
    void Close();
    /// Version and manifest; throws when either fails.
    void UpdateManifest();
    /// Creates a downloader for all that is missing, begins it and waits for its end.
    Ref<Platform::Downloader> Download(Platform::DownloadLimits limits = {}, std::vector<std::string> tags = {});

    bool Succeeds(const Ref<Platform::Operation>& operation);
    /// The text at the address, or why it cannot be loaded.
    std::string Load(const std::string& address);

    /// The names of what lies in the cache.
    std::vector<std::string> Cached() const;
    std::filesystem::path cacheFolder() const { return folder / "data/packages/Brume"; }

    TestServer server;
    std::shared_ptr<Remote> remote;
    Ref<Platform::Package> package;
};

}  // namespace Testing
