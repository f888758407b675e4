#include "platform/packages/PublishedContent.h"

#include <algorithm>
#include <chrono>

#include <fmt/core.h>
#include <nlohmann/json.hpp>

#include "platform/assets/Bundle.h"
#include "platform/async/Waits.h"
#include "platform/async/Workers.h"
#include "platform/base/Console.h"
#include "platform/base/Files.h"
#include "platform/base/Text.h"
#include "platform/packages/Sha256.h"

namespace Platform {
namespace {

constexpr std::size_t kLargestVersionFile = 1 << 10;
constexpr std::size_t kLargestManifest = 32 << 20;

Failure NotAVersion(std::string_view where) {
    return {fmt::format("{}: the version {}", where, Manifest::kPlainNameRule)};
}

Failure NoManifest() {
    return {"the package has no manifest yet"};
}

/// Keeps a CDN from answering with a version that it has stored.
std::string TicksQuery() {
    return fmt::format("?{}", std::chrono::system_clock::now().time_since_epoch().count());
}

/// The cache's copy of a version's manifest, with the validators that its answer carried.
struct CachedManifest {
    Manifest manifest;
    std::string entityTag;
    std::string lastModified;
};

constexpr int kNotModified = 304;

/// Only a copy that is whole, of this version, and the one that the validators were given for.
std::optional<CachedManifest> ReadCachedManifest(const Cache& cache, const std::string& package,
                                                 const std::string& version) {
    const auto copy = ReadFile(cache.manifestPath());
    const auto validators = ReadFile(cache.manifestValidatorsPath());
    if (!copy || !validators) return std::nullopt;
    const auto record = nlohmann::json::parse(AsText(*validators), nullptr, false);
    // A value goes back in a header line, which it must not end.
    const auto textOf = [&](const char* key) {
        const auto found = record.is_object() ? record.find(key) : record.end();
        if (found == record.end() || !found->is_string()) return std::string();
        std::string text = *found;
        const auto isControl = [](char c) { return static_cast<unsigned char>(c) < ' ' || c == '\x7F'; };
        return std::ranges::any_of(text, isControl) ? std::string() : text;
    };
    if (textOf("version") != version || textOf("sha256") != Sha256::Of(*copy)) return std::nullopt;
    Result<Manifest> manifest = Manifest::Parse(AsText(*copy), package, version);
    if (!manifest) return std::nullopt;
    CachedManifest cached{*std::move(manifest), textOf("etag"), textOf("lastModified")};
    if (cached.entityTag.empty() && cached.lastModified.empty()) return std::nullopt;
    return cached;
}

/// Keeps the copy, and what its answer said of it; the copy first, so that validators never stand for another one.
void KeepManifest(const Cache& cache, const std::string& version, const WebResponse& response) {
    if (const auto kept = ReplaceFile(cache.manifestPath(), response.body); !kept)
        return Console::Warning(kept.error());
    const std::string entityTag = response.Header("ETag"), lastModified = response.Header("Last-Modified");
    if (entityTag.empty() && lastModified.empty()) {
        std::error_code readAsMissing;
        std::filesystem::remove(cache.manifestValidatorsPath(), readAsMissing);
        return;
    }
    const nlohmann::ordered_json record{{"version", version},
                                        {"sha256", Sha256::Of(response.body)},
                                        {"etag", entityTag},
                                        {"lastModified", lastModified}};
    if (const auto kept = ReplaceFile(cache.manifestValidatorsPath(), AsBytes(record.dump())); !kept)
        Console::Warning(kept.error());
}

/// The copy of the cache stands in when the server says it is current, and when the connection fails.
Result<Manifest> TakeManifest(const WebResponse& response, const Cache& cache, const std::string& package,
                              const std::string& version, std::optional<CachedManifest> cached) {
    if (response.succeeded() && response.status == kNotModified && cached) return std::move(cached->manifest);
    if (response.succeeded()) {
        Result<Manifest> manifest = Manifest::Parse(AsText(response.body), package, version);
        if (manifest && cache) KeepManifest(cache, version, response);
        return manifest;
    }
    if (cache && response.result == WebResult::ConnectionError) {
        if (const auto copy = ReadFile(cache.manifestPath())) {
            if (auto manifest = Manifest::Parse(AsText(*copy), package, version)) return manifest;
        }
    }
    return Failure{fmt::format("{}: {}", Manifest::FileName(package, version), response.error)};
}

bool IsWanted(const BundleInfo& bundle, const std::vector<std::string>& tags) {
    return tags.empty() || std::ranges::find_first_of(bundle.tags, tags) != bundle.tags.end();
}

Task<bool> Holds(BundleFolder folder, BundleInfo bundle) {
    return Workers::Run([folder = std::move(folder), bundle = std::move(bundle)] { return folder.Holds(bundle); });
}

Failure NoDecryption(const BundleInfo& bundle) {
    return {bundle.fileName() + " is encrypted, and the package has no decryption service"};
}

}  // namespace

Task<Result<>> PublishedContent::Prepare() {
    if (m_places.cache) co_return co_await m_places.cache.Prepare();
    co_return {};
}

Task<WebResponse> PublishedContent::Get(std::string fileName, std::string query, WebRequest request) {
    const auto& remote = m_places.remote;
    request.url =
        remote ? remote->MainUrl(fileName) + query : "file://" + (m_places.shipped.path() / fileName).string();
    const std::string fallback = remote ? remote->FallbackUrl(fileName) + query : request.url;
    if (fallback == request.url) co_return co_await request.Send();
    {
        // Let go before the fallback is asked, so that a failed body is not held through its request.
        WebResponse response = co_await request.Send();
        if (response.succeeded()) co_return response;
    }
    request.url = fallback;
    co_return co_await request.Send();
}

Task<Result<std::string>> PublishedContent::RequestVersion(float timeoutSeconds) {
    const std::string file = Manifest::VersionFileName(m_package);
    const WebResponse response =
        co_await Get(file, TicksQuery(), {.timeoutSeconds = timeoutSeconds, .maxBodyBytes = kLargestVersionFile});
    if (!response.succeeded()) co_return Failure{fmt::format("{}: {}", file, response.error)};

    std::string version(Trim(response.text()));
    if (!Manifest::IsPlainName(version)) co_return NotAVersion(file);
    co_return version;
}

Task<Result<>> PublishedContent::UpdateManifest(std::string version, float timeoutSeconds) {
    if (!Manifest::IsPlainName(version)) co_return NotAVersion("the manifest's request");
    WebRequest request{.timeoutSeconds = timeoutSeconds, .maxBodyBytes = kLargestManifest};
    // Asked whether the copy has changed, a server answers 304 without the body; a manifest republished under the same
    // version has changed.
    std::optional<CachedManifest> cached;
    if (m_places.cache && m_places.remote) {
        cached = co_await Workers::Run([cache = m_places.cache, package = m_package, version] {
            return ReadCachedManifest(cache, package, version);
        });
    }
    if (cached && !cached->entityTag.empty()) request.headers.emplace_back("If-None-Match", cached->entityTag);
    if (cached && !cached->lastModified.empty())
        request.headers.emplace_back("If-Modified-Since", cached->lastModified);
    WebResponse response = co_await Get(Manifest::FileName(m_package, version), {}, std::move(request));
    if (m_cancelled) co_return Failure{"the request was cancelled"};
    Result<Manifest> manifest =
        co_await Workers::Run([response = std::move(response), cache = m_places.cache, package = m_package, version,
                               cached = std::move(cached)]() mutable {
            return TakeManifest(response, cache, package, version, std::move(cached));
        });
    if (!manifest) co_return manifest.failure();
    m_manifest = std::make_shared<const Manifest>(*std::move(manifest));
    co_return {};
}

Task<Ref<Downloader>> PublishedContent::CreateDownloader(std::vector<std::string> tags, DownloadLimits limits) {
    if (!m_manifest) throw std::logic_error(NoManifest().message);
    if (!m_places.cache) co_return DownloaderOf({}, limits);

    auto findMissing = [manifest = m_manifest, shipped = m_places.shipped, cache = m_places.cache, tags] {
        std::vector<BundleInfo> missing;
        for (const BundleInfo& bundle : manifest->bundles()) {
            if (IsWanted(bundle, tags) && !cache.Holds(bundle) && !shipped.Holds(bundle)) missing.push_back(bundle);
        }
        return missing;
    };
    co_return DownloaderOf(co_await Workers::Run(std::move(findMissing)), limits);
}

Task<> PublishedContent::PruneCache(std::set<std::string> inUse) {
    if (!m_places.cache || !m_manifest) co_return;
    std::set<std::string> keep = std::move(inUse);
    for (const BundleInfo& bundle : m_manifest->bundles()) keep.insert(bundle.fileName());
    co_await m_places.cache.Prune(std::move(keep));
}

Ref<Downloader> PublishedContent::DownloaderOf(std::vector<BundleInfo> bundles, DownloadLimits limits) {
    std::vector<RemoteFile> files;
    files.reserve(bundles.size());
    for (BundleInfo& bundle : bundles) {
        const std::string file = bundle.fileName();
        files.push_back({std::move(bundle), m_places.remote->MainUrl(file), m_places.remote->FallbackUrl(file)});
    }
    Ref<Downloader> downloader = Make<Downloader>(std::move(files), m_places.cache.path(), limits);
    if (m_cancelled) downloader->Cancel();
    std::erase_if(m_downloaders, [](const Weak<Downloader>& old) { return !old; });
    m_downloaders.emplace_back(downloader.get());
    return downloader;
}

void PublishedContent::CancelDownloads() {
    m_cancelled = true;
    for (const Weak<Downloader>& downloader : m_downloaders) {
        if (downloader) downloader->Cancel();
    }
}

Result<std::string> PublishedContent::BundleKeyOf(const std::string& address) const {
    if (!m_manifest) return NoManifest();
    if (const BundleInfo* bundle = m_manifest->Find(address)) return bundle->sha256;
    return Failure{fmt::format("the package {} does not hold it", m_package)};
}

Task<Result<Ref<Bundle>>> PublishedContent::OpenBundleOf(std::string address) {
    const BundleInfo bundle = *m_manifest->Find(address);
    if (!m_places.remote) co_return co_await OpenFile(m_places.shipped, bundle);

    const std::array<BundleFolder, 2> folders{m_places.shipped, m_places.cache};
    bool cachedCopyIsDamaged = false;
    for (const BundleFolder& folder : folders) {
        if (!co_await Holds(folder, bundle)) continue;
        Result<Ref<Bundle>> opened = co_await OpenFile(folder, bundle);
        if (opened || (bundle.encrypted && !m_places.decryption)) co_return opened;
        Console::Warning(fmt::format("the local copy of {} is damaged: {}", address, opened.error()));
        cachedCopyIsDamaged = &folder == &folders.back();
    }
    co_return co_await FetchAndOpen(bundle, cachedCopyIsDamaged);
}

Task<Result<Ref<Bundle>>> PublishedContent::FetchAndOpen(BundleInfo bundle, bool dropCachedCopy) {
    constexpr DownloadLimits kLimits;
    if (dropCachedCopy) {
        // Dropped now, so that the next update misses it even if this fetch fails. Only a copy found damaged goes:
        // where there was none, another launcher on the same data folder may have just fetched a sound one.
        co_await Workers::Run([damaged = m_places.cache.PathOf(bundle)] {
            std::error_code isReplacedAnyway;
            std::filesystem::remove(damaged, isReplacedAnyway);
        });
    }
    co_await WaitUntil([this] { return m_fetchesForLoads < kLimits.filesAtATime; });
    ++m_fetchesForLoads;
    const Ref<Downloader> downloader = DownloaderOf({bundle}, kLimits);
    downloader->Begin();
    co_await downloader->task();
    --m_fetchesForLoads;

    if (!downloader->succeeded()) co_return Failure{downloader->error()};
    if (m_places.cache) co_return co_await OpenFile(m_places.cache, bundle);
    co_return co_await OpenMemory(downloader->TakeContent(0), bundle);
}

Task<Result<Ref<Bundle>>> PublishedContent::OpenFile(BundleFolder folder, BundleInfo bundle) {
    if (!bundle.encrypted) co_return co_await Bundle::OpenAsync(BundleOrigin::File(folder.PathOf(bundle)), bundle.crc);
    if (!m_places.decryption) co_return NoDecryption(bundle);
    co_return co_await m_places.decryption->LoadAssetBundleAsync({folder.PathOf(bundle), bundle.crc});
}

Task<Result<Ref<Bundle>>> PublishedContent::OpenMemory(Bytes content, BundleInfo bundle) {
    if (!bundle.encrypted)
        co_return co_await Bundle::OpenAsync(BundleOrigin::Memory(std::move(content), bundle.fileName()), bundle.crc);
    if (!m_places.webDecryption) co_return NoDecryption(bundle);
    co_return m_places.webDecryption->LoadAssetBundle(std::move(content), bundle.crc);
}

}  // namespace Platform
