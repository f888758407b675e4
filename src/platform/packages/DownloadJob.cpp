#include "platform/packages/DownloadJob.h"

#include <fmt/core.h>

#include "platform/base/Files.h"
#include "platform/packages/Sha256.h"

namespace Platform {

/// One try at one file.
class DownloadJob::Attempt {
public:
    Attempt(const BundleInfo& bundle, const std::filesystem::path& folder) : m_bundle(bundle), m_folder(folder) {}

    Result<> Take(ByteView piece) {
        m_hash.Add(piece);
        received += std::ssize(piece);
        if (m_folder.empty()) {
            content.insert(content.end(), piece.begin(), piece.end());
            return {};
        }
        if (!m_file) {
            auto created = PendingFile::Create(m_folder / m_bundle.fileName());
            if (!created) return created.failure();
            m_file.emplace(*std::move(created));
        }
        return m_file->Write(piece);
    }

    Result<> Conclude(const WebResponse& response) {
        std::optional<PendingFile> file = std::move(m_file);
        if (!response.succeeded()) return Failure{response.error};
        if (received != m_bundle.size) return Failure{fmt::format("{} of {} bytes came", received, m_bundle.size)};
        if (m_hash.Finish() != m_bundle.sha256) return Failure{"the content is not what the manifest announces"};
        // Not synced: a file that a loss of power damages is found out when it is opened, and fetched again.
        return file ? file->Commit(PendingFile::Sync::No) : Result<>();
    }

    std::size_t index = 0;
    int tryNumber = 0;
    std::int64_t received = 0;
    /// The bytes of this file that the job's status already holds, those of earlier tries included.
    std::int64_t counted = 0;
    Bytes content;

private:
    const BundleInfo& m_bundle;
    const std::filesystem::path& m_folder;
    Sha256 m_hash;
    std::optional<PendingFile> m_file;
};

DownloadJob::DownloadJob(std::vector<RemoteFile> files, std::filesystem::path folder, DownloadLimits limits)
    : m_files(std::move(files)), m_folder(std::move(folder)), m_limits(limits) {}

void DownloadJob::Start() {
    const std::lock_guard lock(m_mutex);
    m_network = &Network::Shared();
    BeginFiles();
}

void DownloadJob::Stop() {
    const std::lock_guard lock(m_mutex);
    AbortAll();
}

DownloadJob::Status DownloadJob::status() const {
    const std::lock_guard lock(m_mutex);
    return m_status;
}

Bytes DownloadJob::TakeContent(std::size_t index) {
    const std::lock_guard lock(m_mutex);
    return std::move(m_contents.at(index));
}

void DownloadJob::BeginFiles() {
    const int atATime = std::max(1, m_limits.filesAtATime);
    while (!m_stopped && m_status.begun < m_files.size() && std::ssize(m_underWay) < atATime) {
        Request(m_status.begun++, 0, 0);
    }
    m_status.over = m_underWay.empty();
}

void DownloadJob::Request(std::size_t index, int tryNumber, std::int64_t counted) {
    const RemoteFile& file = m_files[index];
    const auto attempt = std::make_shared<Attempt>(file.bundle, m_folder);
    attempt->index = index;
    attempt->tryNumber = tryNumber;
    attempt->counted = counted;

    const auto self = shared_from_this();
    m_underWay[index] = m_network->Start({
        .request = {.url = tryNumber % 2 == 0 ? file.mainUrl : file.fallbackUrl,
                    .stallSeconds = m_limits.timeoutSeconds,
                    .floorBytesPerSecond = m_limits.floorBytesPerSecond,
                    .maxBodyBytes = static_cast<std::size_t>(file.bundle.size)},
        .onData = [self, attempt](ByteView piece) { return self->OnData(*attempt, piece); },
        .onEnd = [self, attempt](const WebResponse& response) { self->OnEnd(*attempt, response); },
    });
}

void DownloadJob::AbortAll() {
    m_stopped = true;
    for (const auto& [index, transfer] : m_underWay) m_network->Abort(transfer);
}

Result<> DownloadJob::OnData(Attempt& attempt, ByteView piece) {
    Result<> taken = attempt.Take(piece);
    if (attempt.received > attempt.counted) {
        const std::lock_guard lock(m_mutex);
        m_status.bytes += attempt.received - std::exchange(attempt.counted, attempt.received);
    }
    return taken;
}

void DownloadJob::OnEnd(Attempt& attempt, const WebResponse& response) {
    const Result<> outcome = attempt.Conclude(response);

    const std::lock_guard lock(m_mutex);
    m_underWay.erase(attempt.index);
    if (outcome) {
        ++m_status.finished;
        if (m_folder.empty()) m_contents[attempt.index] = std::move(attempt.content);
    } else if (!m_stopped && attempt.tryNumber < m_limits.retries) {
        Request(attempt.index, attempt.tryNumber + 1, attempt.counted);
    } else if (!m_stopped) {
        m_status.error = {m_files[attempt.index].bundle.fileName(), outcome.error()};
        AbortAll();
    }
    BeginFiles();
}

}  // namespace Platform
