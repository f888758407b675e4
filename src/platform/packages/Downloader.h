#pragma once

#include <memory>
#include <string>

#include "platform/packages/DownloadJob.h"
#include "platform/packages/Operation.h"

namespace Platform {

/// Fetches a list of bundles. The work goes on between the frames; the events tell of it once a frame.
class Downloader final : public Operation {
public:
    /// With an empty folder the files are kept in memory, for TakeContent.
    Downloader(std::vector<RemoteFile> files, std::filesystem::path folder, DownloadLimits limits);

    int totalCount() const { return static_cast<int>(m_job->files().size()); }
    std::int64_t totalBytes() const { return m_totalBytes; }
    /// By bytes.
    float progress() const override;

    /// Only the first call counts.
    void Begin();
    /// Makes the download fail. The files that are finished stay.
    void Cancel() { m_job->Stop(); }

    Bytes TakeContent(std::size_t index) { return m_job->TakeContent(index); }

    Delegate<void(const std::string& fileName, std::int64_t size)> onFileBegin;
    Delegate<void(int totalCount, int currentCount, std::int64_t totalBytes, std::int64_t currentBytes)> onProgress;
    /// A file has used up its retries, which ends the download.
    Delegate<void(const std::string& fileName, const std::string& error)> onFileError;
    Delegate<void(bool succeeded)> onOver;

private:
    Task<Result<>> Run();
    void Report(const DownloadJob::Status& status);

    std::shared_ptr<DownloadJob> m_job;
    std::int64_t m_totalBytes = 0;
    DownloadJob::Status m_reported;
    bool m_begun = false;
};

}  // namespace Platform
