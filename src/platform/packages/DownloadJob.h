#pragma once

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

/// The side of a Downloader that runs on the network thread, where the end of one file starts the next. A body is
/// hashed and written as it arrives, and takes its name only when size and digest are right. The first file that fails
/// for good stops the job.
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

    Result<> OnData(Attempt& attempt, ByteView piece);
    void OnEnd(Attempt& attempt, const WebResponse& response);

    const std::vector<RemoteFile> m_files;
    const std::filesystem::path m_folder;
    const DownloadLimits m_limits;
    Network* m_network = nullptr;

    mutable std::mutex m_mutex;
    Status m_status;
    bool m_stopped = false;
    std::map<std::size_t, Network::TransferId> m_underWay;
    std::map<std::size_t, Bytes> m_contents;
};

}  // namespace Platform
