#include "platform/packages/DownloadJob.h"

#include <deque>

#include <fmt/core.h>

#include "platform/async/Workers.h"
#include "platform/base/Files.h"
#include "platform/packages/Sha256.h"

namespace Platform {
namespace {

/// Received bytes go to a worker in pieces of at least this size, so that a small piece costs no handover of its own.
constexpr std::size_t kHandOverBytes = 64 << 10;
/// How far the workers may fall behind the network, over all files, before the network waits for them.
constexpr std::int64_t kMostQueuedBytes = 1 << 20;

}  // namespace

/// One try at one file. The network thread fills it; one worker at a time drains it, in the order received.
class DownloadJob::Attempt {
public:
    enum class Next { Piece, End, Nothing };

    Attempt(const BundleInfo& bundle, const std::filesystem::path& folder) : m_bundle(bundle), m_folder(folder) {}

    // On the network thread.

    /// Each answers whether a worker must be asked to drain the attempt.
    bool Queue(Bytes piece) {
        const std::lock_guard lock(m_mutex);
        m_pieces.push_back(std::move(piece));
        return !std::exchange(m_draining, true);
    }
    bool End(const WebResponse& response) {
        const std::lock_guard lock(m_mutex);
        m_end = response.succeeded() ? Result<>() : Failure{response.error};
        return !std::exchange(m_draining, true);
    }

    /// The first failure to write, which ends the transfer.
    Result<> written() const {
        const std::lock_guard lock(m_mutex);
        return m_written;
    }

    std::size_t index = 0;
    int tryNumber = 0;
    std::int64_t received = 0;
    /// The bytes of this file that the job's status already holds, those of earlier tries included.
    std::int64_t counted = 0;
    /// Received and not yet handed over.
    Bytes filling;

    // On the worker that drains it.

    /// The piece to store next, else the end once every piece is stored; with nothing to do, the worker lets go.
    Next Take(Bytes& piece) {
        const std::lock_guard lock(m_mutex);
        if (!m_pieces.empty()) {
            piece = std::move(m_pieces.front());
            m_pieces.pop_front();
            return Next::Piece;
        }
        if (m_end) return Next::End;
        m_draining = false;
        return Next::Nothing;
    }

    void Store(ByteView piece) {
        m_hash.Add(piece);
        m_stored += std::ssize(piece);
        if (m_folder.empty()) {
            content.insert(content.end(), piece.begin(), piece.end());
            return;
        }
        if (!written()) return;
        Result<> done = Write(piece);
        const std::lock_guard lock(m_mutex);
        m_written = std::move(done);
    }

    /// Checks what was stored against the manifest, and only then gives the file its name.
    Result<> Conclude() {
        std::optional<PendingFile> file = std::move(m_file);
        Result<> end;
        {
            const std::lock_guard lock(m_mutex);
            if (!m_written) return m_written;
            end = *m_end;
        }
        if (!end) return end;
        if (m_stored != m_bundle.size) return Failure{fmt::format("{} of {} bytes came", m_stored, m_bundle.size)};
        if (m_hash.Finish() != m_bundle.sha256) return Failure{"the content is not what the manifest announces"};
        // Not synced: a file that a loss of power damages is found out when it is opened, and fetched again.
        return file ? file->Commit(PendingFile::Sync::No) : Result<>();
    }

    Bytes content;

private:
    Result<> Write(ByteView piece) {
        if (!m_file) {
            auto created = PendingFile::Create(m_folder / m_bundle.fileName());
            if (!created) return created.failure();
            m_file.emplace(*std::move(created));
        }
        return m_file->Write(piece);
    }

    const BundleInfo& m_bundle;
    const std::filesystem::path& m_folder;

    mutable std::mutex m_mutex;
    std::deque<Bytes> m_pieces;
    std::optional<Result<>> m_end;
    bool m_draining = false;
    Result<> m_written;

    // The draining worker's own.
    Sha256 m_hash;
    std::int64_t m_stored = 0;
    std::optional<PendingFile> m_file;
};

DownloadJob::DownloadJob(std::vector<RemoteFile> files, std::filesystem::path folder, DownloadLimits limits)
    : m_files(std::move(files)), m_folder(std::move(folder)), m_limits(limits) {}

void DownloadJob::Start() {
    const std::lock_guard lock(m_mutex);
    m_workers = &Workers::Shared();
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
        .onData = [self, attempt](ByteView piece) { return self->OnData(attempt, piece); },
        .onEnd = [self, attempt](const WebResponse& response) { self->OnEnd(attempt, response); },
    });
}

void DownloadJob::AbortAll() {
    m_stopped = true;
    for (const auto& [index, transfer] : m_underWay) m_network->Abort(transfer);
}

Result<> DownloadJob::OnData(const std::shared_ptr<Attempt>& attempt, ByteView piece) {
    attempt->received += std::ssize(piece);
    Bytes& filling = attempt->filling;
    if (filling.capacity() == 0) filling.reserve(std::max(kHandOverBytes, piece.size()));
    filling.insert(filling.end(), piece.begin(), piece.end());
    if (filling.size() >= kHandOverBytes) {
        if (Result<> written = attempt->written(); !written) return written;
        Hand(attempt, std::exchange(filling, {}));
    }
    if (attempt->received > attempt->counted) {
        const std::lock_guard lock(m_mutex);
        m_status.bytes += attempt->received - std::exchange(attempt->counted, attempt->received);
    }
    return {};
}

void DownloadJob::OnEnd(const std::shared_ptr<Attempt>& attempt, const WebResponse& response) {
    if (response.succeeded() && !attempt->filling.empty()) Hand(attempt, std::exchange(attempt->filling, {}));
    if (attempt->End(response)) DrainOnAWorker(attempt);
}

void DownloadJob::Hand(const std::shared_ptr<Attempt>& attempt, Bytes piece) {
    {
        std::unique_lock lock(m_mutex);
        // As it would if it wrote the files itself. The workers outlive the network thread, so they come.
        m_drained.wait(lock, [this] { return m_queuedBytes < kMostQueuedBytes; });
        m_queuedBytes += std::ssize(piece);
    }
    if (attempt->Queue(std::move(piece))) DrainOnAWorker(attempt);
}

void DownloadJob::DrainOnAWorker(const std::shared_ptr<Attempt>& attempt) {
    m_workers->Post([self = shared_from_this(), attempt] { self->Drain(attempt); });
}

void DownloadJob::Drain(const std::shared_ptr<Attempt>& attempt) {
    Bytes piece;
    for (;;) {
        switch (attempt->Take(piece)) {
            case Attempt::Next::Piece: {
                attempt->Store(piece);
                const std::lock_guard lock(m_mutex);
                m_queuedBytes -= std::ssize(piece);
                m_drained.notify_all();
                break;
            }
            case Attempt::Next::End: Conclude(*attempt); return;
            case Attempt::Next::Nothing: return;
        }
    }
}

void DownloadJob::Conclude(Attempt& attempt) {
    const Result<> outcome = attempt.Conclude();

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
