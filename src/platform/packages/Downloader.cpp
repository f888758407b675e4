/*
 * Carries the progress of a download job from its threads to events raised in the frame loop. Run
 * starts the job and takes a snapshot of its status once a frame; what differs from the snapshot
 * before becomes events. The last snapshot decides between success, a file's error and
 * cancellation.
 */
#include "platform/packages/Downloader.h"

#include "platform/async/Waits.h"
#include "platform/base/Console.h"

namespace Platform {

Downloader::Downloader(std::vector<RemoteFile> files, std::filesystem::path folder, DownloadLimits limits)
    : m_job(std::make_shared<DownloadJob>(std::move(files), std::move(folder), limits)) {
    // Sums over the job's own list, since the parameter has been moved from.
    for (const RemoteFile& file : m_job->files()) m_totalBytes += file.bundle.size;
}

float Downloader::progress() const {
    if (m_totalBytes == 0) return Operation::progress();
    return static_cast<float>(static_cast<double>(m_reported.bytes) / static_cast<double>(m_totalBytes));
}

void Downloader::Begin() {
    if (!std::exchange(m_begun, true)) Follow(Run());
}

Task<Result<>> Downloader::Run() {
    m_job->Start();
    while (!m_reported.over) {
        co_await NextFrame();
        Console::Guard([this] { Report(m_job->status()); });
    }

    const auto& error = m_reported.error;
    // An empty list is complete with 0 of 0 files, and a cancellation after the last file has
    // finished still counts as success.
    const bool complete = m_reported.finished == m_job->files().size();
    if (error) onFileError(error->fileName, error->cause);
    onOver(complete);
    if (complete) co_return {};
    co_return Failure{error ? error->fileName + ": " + error->cause : "the download was cancelled"};
}

void Downloader::Report(const DownloadJob::Status& status) {
    const DownloadJob::Status before = std::exchange(m_reported, status);
    // When begun goes from 2 to 5 between two frames, the files 2, 3 and 4 are announced.
    for (std::size_t i = before.begun; i < status.begun; ++i) {
        const BundleInfo& bundle = m_job->files()[i].bundle;
        onFileBegin(bundle.fileName(), bundle.size);
    }
    if (status.bytes != before.bytes || status.finished != before.finished) {
        onProgress(totalCount(), static_cast<int>(status.finished), m_totalBytes, status.bytes);
    }
}

}  // namespace Platform
