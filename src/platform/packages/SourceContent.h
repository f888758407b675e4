#pragma once

#include <filesystem>

#include "platform/assets/AssetSource.h"
#include "platform/packages/ContentSource.h"

namespace Platform {

/// The source folder as it is, for the editor simulation. Nothing is packed, signed or downloaded, but each address
/// loads and unloads as its bundle would.
class SourceContent final : public ContentSource {
public:
    static constexpr const char* kVersion = "Simulate";

    explicit SourceContent(std::filesystem::path folder) : m_folder(std::move(folder)) {}

    Task<Result<>> Prepare() override {
        std::error_code meansNo;
        if (std::filesystem::is_directory(m_folder, meansNo)) co_return {};
        co_return Failure{m_folder.string() + ": the editor simulation needs this source folder"};
    }

    Task<Result<std::string>> RequestVersion(float) override { co_return kVersion; }
    Task<Result<>> UpdateManifest(std::string, float) override { co_return {}; }

    Task<Ref<Downloader>> CreateDownloader(std::vector<std::string>, DownloadLimits limits) override {
        co_return Make<Downloader>(std::vector<RemoteFile>(), std::filesystem::path(), limits);
    }

    Result<std::string> BundleKeyOf(const std::string& address) const override {
        if (FolderSource(m_folder).Contains(address)) return address;
        return Failure{m_folder.string() + " does not hold it"};
    }

    Task<Result<Ref<Bundle>>> OpenBundleOf(std::string) override { co_return Bundle::OverFolder(m_folder); }

private:
    std::filesystem::path m_folder;
};

}  // namespace Platform
