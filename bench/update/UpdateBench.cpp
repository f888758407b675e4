// update.cold: the first start of an app downloads and verifies a whole package from `qel-content serve` on
// loopback: 2,000 incompressible bundles of 128 KiB. The peer fetches the same files from the same server with curl,
// ten at a time, and hashes them with openssl.
//
// update.large: one bundle of 128 MiB, the same way. Beside the rows, each prints to stderr the main thread's work
// in the frames of the download, run at 120 frames a second, and how far the resident memory rose meanwhile.
//
// Outside the timed part, each side's files are hashed with openssl (the peer's were, in its timed part) and
// every bundle of the manifest must be there under its own digest.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <thread>

#include <benchmark/benchmark.h>
#include <fmt/core.h>
#include <unistd.h>

#include "platform/Engine.h"
#include "platform/async/Time.h"
#include "platform/packages/PackageManager.h"
#include "qel-content/ContentServer.h"
#include "qel-content/Publisher.h"

namespace {

namespace fs = std::filesystem;
using namespace Platform;
using SteadyClock = std::chrono::steady_clock;

constexpr double kFrameSeconds = 1.0 / 120;

/// A package published once per run, in a folder of its own that is removed at the end.
class Publication {
public:
    Publication(int count, std::size_t size)
        : m_root(fs::temp_directory_path() / fmt::format("qel-bench-{}", ::getpid())) {
        m_root /= fmt::format("{}x{}", count, size);
        std::mt19937_64 random(count);
        std::string bytes(size, 0);
        for (int i = 0; i < count; ++i) {
            for (std::size_t at = 0; at + 8 <= size; at += 8) {
                const std::uint64_t word = random();
                std::memcpy(bytes.data() + at, &word, 8);
            }
            const fs::path file = m_root / "content" / fmt::format("Assets/ResOnline/Bench/{:04}.bytes", i);
            fs::create_directories(file.parent_path());
            std::ofstream(file, std::ios::binary).write(bytes.data(), std::ssize(bytes));
        }
        manifest.emplace(
            Content::Publish({.source = m_root / "content", .version = "1", .folder = m_root / "cdn/CDN/PC"}));
        fs::remove_all(m_root / "content");
        server.emplace(m_root / "cdn", 0, Content::ContentServer::RequestLines::Left);
    }

    ~Publication() {
        server.reset();
        std::error_code ignored;
        fs::remove_all(m_root.parent_path(), ignored);
    }

    fs::path Folder(const std::string& name) const { return m_root / name; }
    std::string BaseUrl() const { return server->url() + "/CDN/PC"; }

    std::optional<Manifest> manifest;
    std::optional<Content::ContentServer> server;

private:
    fs::path m_root;
};

struct Remote final : IRemoteServices {
    std::string MainUrl(const std::string& file) const override { return base + "/" + file; }
    std::string FallbackUrl(const std::string& file) const override { return base + "/" + file; }
    std::string base;
};

std::int64_t ResidentBytes() {
    std::ifstream status("/proc/self/statm");
    std::int64_t pages = 0, resident = 0;
    status >> pages >> resident;
    return resident * ::sysconf(_SC_PAGESIZE);
}

/// An app's run on its own data folder, stepped at 120 frames a second.
class App {
public:
    explicit App(const fs::path& data) {
        Device device;
        device.appFolder = data / "app";
        device.dataFolder = data;
        m_engine.emplace(std::move(device), m_clock);
        PackageManager::Initialize();
    }

    ~App() { m_engine.reset(); }

    /// Steps frames until the task is done, timing each frame's main-thread work.
    template <class T>
    void Await(const Task<T>& task) {
        while (!task.done()) Frame();
    }

    void Frame() {
        const auto start = SteadyClock::now();
        m_engine->Step();
        const auto end = SteadyClock::now();
        frames.push_back(std::chrono::duration<double, std::milli>(end - start).count());
        peakResident = std::max(peakResident, ResidentBytes());
        std::this_thread::sleep_until(start + std::chrono::duration<double>(kFrameSeconds));
    }

    Ref<Package> Open(const std::string& url) {
        const auto remote = std::make_shared<Remote>();
        remote->base = url;
        const Ref<Package> package = PackageManager::Create("Brume");
        Require(package->Initialize({.mode = PlayMode::Host, .remote = remote}));
        const auto version = package->RequestVersion(60);
        Require(version);
        Require(package->UpdateManifest(version->result(), 60));
        return package;
    }

    void Require(const Ref<Operation>& operation) {
        Await(operation->task());
        if (!operation->succeeded()) throw std::runtime_error(operation->error());
    }

    std::vector<double> frames;
    std::int64_t peakResident = 0;

private:
    SystemClock m_clock;
    std::optional<Engine> m_engine;
};

/// The command that hashes every bundle of a folder, writing a line "<digest> *<path>" a file.
std::string HashCommand(const fs::path& folder, const fs::path& digests) {
    return fmt::format("openssl dgst -sha256 -r '{}'/*.bundle >'{}'", folder.string(), digests.string());
}

/// What is wrong with the digests that HashCommand wrote, for the bundles of the manifest; nothing when every bundle
/// is there under its own digest.
std::string CheckDigests(const fs::path& digests, const Manifest& manifest) {
    std::map<std::string, std::string> found;
    std::ifstream lines(digests);
    for (std::string digest, path; lines >> digest && std::getline(lines >> std::ws, path);)
        found[fs::path(path.substr(path.starts_with('*') ? 1 : 0)).filename().string()] = digest;
    if (found.size() != manifest.bundles().size())
        return fmt::format("{} files hashed for {} bundles", found.size(), manifest.bundles().size());
    for (const BundleInfo& bundle : manifest.bundles()) {
        const auto file = found.find(bundle.fileName());
        if (file == found.end()) return bundle.fileName() + " is missing";
        if (file->second != bundle.sha256) return bundle.fileName() + " has another digest";
    }
    return {};
}

struct FrameReport {
    void Add(std::vector<double> frames) { all.insert(all.end(), frames.begin(), frames.end()); }

    void Print(const char* row, std::int64_t memoryRise) {
        if (all.empty()) return;
        std::ranges::sort(all);
        const double p99 = all[std::min(all.size() - 1, all.size() * 99 / 100)];
        std::fprintf(stderr,
                     "%s: %zu frames at 120 per second; main thread per frame: median %.3f ms, 99th %.3f ms, "
                     "slowest %.3f ms; resident memory rose %.1f MiB\n",
                     row, all.size(), all[all.size() / 2], p99, all.back(),
                     static_cast<double>(memoryRise) / (1 << 20));
        all.clear();
    }

    std::vector<double> all;
};

void DownloadOurs(benchmark::State& state, Publication& publication, const char* row) {
    FrameReport report;
    std::int64_t rise = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::string fault;
        const fs::path data = publication.Folder("ours");
        fs::remove_all(data);
        {
            App app(data);
            const Ref<Package> package = app.Open(publication.BaseUrl());
            app.frames.clear();
            const std::int64_t before = ResidentBytes();
            app.peakResident = before;
            state.ResumeTiming();

            const Task<Ref<Downloader>> created = package->CreateDownloader({}, {});
            app.Await(created);
            const Ref<Downloader> downloader = created.Get();
            downloader->Begin();
            app.Await(downloader->task());

            state.PauseTiming();
            const fs::path digests = publication.Folder("ours.digests");
            if (!downloader->succeeded()) {
                fault = downloader->error();
            } else if (downloader->totalCount() != std::ssize(publication.manifest->bundles())) {
                fault = "the cache was not empty";
            } else if (std::system(HashCommand(data / "packages/Brume", digests).c_str()) != 0) {
                fault = "openssl failed";
            } else {
                fault = CheckDigests(digests, *publication.manifest);
            }
            report.Add(app.frames);
            rise = std::max(rise, app.peakResident - before);
        }
        // A failed run ends with its timer paused, which may not be resumed.
        if (!fault.empty()) {
            state.SkipWithError(fault.c_str());
            break;
        }
        state.ResumeTiming();
    }
    report.Print(row, rise);
}

void DownloadPeer(benchmark::State& state, Publication& publication) {
    const fs::path out = publication.Folder("peer");
    const fs::path config = publication.Folder("curl.config");
    {
        std::ofstream lines(config);
        for (const BundleInfo& bundle : publication.manifest->bundles()) {
            lines << "url = \"" << publication.BaseUrl() << "/" << bundle.fileName() << "\"\n";
            lines << "output = \"" << (out / bundle.fileName()).string() << "\"\n";
        }
    }
    const fs::path digests = publication.Folder("peer.digests");
    const std::string command =
        fmt::format("curl --silent --show-error --no-progress-meter --fail --parallel --parallel-max 10 -K '{}' && {}",
                    config.string(), HashCommand(out, digests));
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(out);
        fs::create_directories(out);
        state.ResumeTiming();
        const bool ran = std::system(command.c_str()) == 0;
        state.PauseTiming();
        const std::string fault = ran ? CheckDigests(digests, *publication.manifest) : "curl or openssl failed";
        if (!fault.empty()) {
            state.SkipWithError(fault.c_str());
            break;
        }
        state.ResumeTiming();
    }
}

Publication& Cold() {
    static Publication publication(2000, 128 << 10);
    return publication;
}

Publication& Large() {
    static Publication publication(1, 128 << 20);
    return publication;
}

void UpdateColdOurs(benchmark::State& state) {
    DownloadOurs(state, Cold(), "update.cold");
}

void UpdateColdPeer(benchmark::State& state) {
    DownloadPeer(state, Cold());
}

void UpdateLargeOurs(benchmark::State& state) {
    DownloadOurs(state, Large(), "update.large");
}

void UpdateLargePeer(benchmark::State& state) {
    DownloadPeer(state, Large());
}

BENCHMARK(UpdateColdOurs)->Name("update.cold/ours")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(UpdateColdPeer)->Name("update.cold/peer")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(UpdateLargeOurs)->Name("update.large/ours")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(UpdateLargePeer)->Name("update.large/peer")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
