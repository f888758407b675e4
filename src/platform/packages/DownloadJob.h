#pragma once

#include <condition_variable>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/net/Network.h"
#include "platform/packages/Manifest.h"

namespace Platform {

class Workers;

struct DownloadLimits {
    int filesAtATime = 10;
    /// How often a failed file is tried again. The tries take turns between its main and its fallback address.
    int retries = 3;
    /// A try of a file stalls when no byte comes for that long, or fewer bytes than the floor a second on average
    /// over such a stretch, so that a trickle ends as a failure while a slow link still finishes.
    float timeoutSeconds = 30;
    std::size_t floorBytesPerSecond = 1024;
};

struct RemoteFile {
    BundleInfo bundle;
    std::string mainUrl;
    std::string fallbackUrl;
};

/// The side of a Downloader that runs on the network thread and the workers, where the end of one file starts the
/// next. The network thread receives; a worker hashes and writes each file's bytes in order while the rest of it
/// arrives, and gives the file its name only when size and digest are right. The first file that fails for good stops
/// the job.
class DownloadJob : public std::enable_shared_from_this<DownloadJob> {
public:
    struct FileError {
        std::string fileName;
        std::string cause;
    };

    /// How far the job has come. No number ever goes back.
    struct Status {
        /// The files begin in their order.
        std::size_t begun = 0;
        std::size_t finished = 0;
        /// Received, whether or not they are hashed and written yet.
        std::int64_t bytes = 0;
        std::optional<FileError> error;
        /// Nothing is under way any more, and no temporary file is left.
        bool over = false;
    };

    /// With an empty folder the files are kept in memory.
    DownloadJob(std::vector<RemoteFile> files, std::filesystem::path folder, DownloadLimits limits);

    const std::vector<RemoteFile>& files() const { return m_files; }

    /// Main thread only.
    void Start();
    void Stop();

    Status status() const;
    /// A finished file that was kept in memory.
    Bytes TakeContent(std::size_t index);

private:
    class Attempt;

    // These three are called with the lock held.
    void BeginFiles();
    void Request(std::size_t index, int tryNumber, std::int64_t counted);
    void AbortAll();

    // On the network thread.
    Result<> OnData(const std::shared_ptr<Attempt>& attempt, ByteView piece);
    void OnEnd(const std::shared_ptr<Attempt>& attempt, const WebResponse& response);
    /// Queues received bytes for the attempt's worker; waits while the workers are far behind.
    void Hand(const std::shared_ptr<Attempt>& attempt, Bytes piece);
    void DrainOnAWorker(const std::shared_ptr<Attempt>& attempt);

    // On a worker.
    void Drain(const std::shared_ptr<Attempt>& attempt);
    void Conclude(Attempt& attempt);

    const std::vector<RemoteFile> m_files;
    const std::filesystem::path m_folder;
    const DownloadLimits m_limits;
    Network* m_network = nullptr;
    Workers* m_workers = nullptr;

    mutable std::mutex m_mutex;
    Status m_status;
    bool m_stopped = false;
    /// Each file from its request until it is concluded, so that its place is taken only then.
    std::map<std::size_t, Network::TransferId> m_underWay;
    std::map<std::size_t, Bytes> m_contents;
    /// Received and not yet hashed and written, of all the files.
    std::int64_t m_queuedBytes = 0;
    std::condition_variable m_drained;
};

}  // namespace Platform
