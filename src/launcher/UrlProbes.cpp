#include "launcher/UrlProbes.h"

#include <set>

#include "launcher/WebAddress.h"
#include "platform/async/Waits.h"
#include "platform/base/Console.h"
#include "platform/base/Text.h"
#include "platform/device/Preferences.h"
#include "platform/net/WebRequest.h"

namespace QelEngine {
namespace {

using namespace Platform;

constexpr float kPauseBetweenAttempts = 0.5f;
/// A probe only looks at the status.
constexpr std::size_t kLargestProbeBody = 64 << 10;

std::string WithoutTrailingSlashes(std::string text) {
    while (text.ends_with('/')) text.pop_back();
    return text;
}

/// Keeps the first of the candidates that differ only in letter case.
class CandidateSet {
public:
    bool Admit(const std::string& url) { return !url.empty() && m_seen.insert(ToLower(url)).second; }

private:
    std::set<std::string> m_seen;
};

/// Reachable means an answer with a status from 200 to 499.
Task<bool> Probe(std::string url, float timeoutSeconds) {
    try {
        const WebResponse response =
            co_await WebRequest{
                .url = std::move(url), .timeoutSeconds = timeoutSeconds, .maxBodyBytes = kLargestProbeBody}
                .Send();
        co_return response.result != WebResult::ConnectionError&& response.status >= 200 && response.status <= 499;
    } catch (const OperationCanceled&) {
        throw;
    } catch (const std::exception&) {
        co_return false;
    }
}

/// The first that answers, trying each candidate `attempts` times.
template <class Candidate, class Probing>
Task<std::optional<Candidate>> FirstThatAnswers(std::vector<Candidate> candidates, int attempts, Probing probe) {
    for (Candidate& candidate : candidates) {
        for (int attempt = 0; attempt < attempts; ++attempt) {
            if (attempt > 0) co_await Delay(kPauseBetweenAttempts);
            if (co_await probe(candidate)) co_return std::move(candidate);
        }
    }
    co_return std::nullopt;
}

}  // namespace

Task<> AccountUrlProbe::ResolveAndApply(Ref<GameKeyCfg> gameKeyCfg) {
    if (!gameKeyCfg) co_return;
    const Candidate fallback{.Url = NormalizeBaseUrl(gameKeyCfg->GameUrl), .HostIndex = 0};
    const Candidate chosen = co_await ProbeFirstAvailable(BuildCandidates(*gameKeyCfg), fallback);
    gameKeyCfg->GameUrl = chosen.Url;
    s_selectedHostIndex = chosen.HostIndex;
    PersistHostIndex(chosen.HostIndex);
}

std::vector<AccountUrlProbe::Candidate> AccountUrlProbe::BuildCandidates(const GameKeyCfg& gameKeyCfg) {
    std::vector<Candidate> candidates;
    CandidateSet seen;
    const auto add = [&](std::string_view url, int index) {
        std::string normalized = NormalizeBaseUrl(url);
        if (seen.Admit(normalized)) candidates.push_back({std::move(normalized), index});
    };
    add(gameKeyCfg.GameUrl, 0);
    for (std::size_t i = 0; i < gameKeyCfg.fallbackGameUrls.size(); ++i)
        add(gameKeyCfg.fallbackGameUrls[i], static_cast<int>(i) + 1);
    return candidates;
}

std::string AccountUrlProbe::NormalizeBaseUrl(std::string_view url) {
    return WithoutTrailingSlashes(std::string(Trim(url)));
}

Task<AccountUrlProbe::Candidate> AccountUrlProbe::ProbeFirstAvailable(std::vector<Candidate> candidates,
                                                                      Candidate fallback) {
    auto found = co_await FirstThatAnswers(std::move(candidates), RetryPerDomain,
                                           [](const Candidate& candidate) { return ProbeHost(candidate.Url); });
    co_return found ? std::move(*found) : std::move(fallback);
}

Task<bool> AccountUrlProbe::ProbeHost(std::string baseUrl) {
    return Probe(NormalizeBaseUrl(baseUrl) + "/", ProbeTimeoutSec);
}

void AccountUrlProbe::PersistHostIndex(int index) {
    Preferences::SetInt(StorageKeyAccountHostIndex, index);
    Preferences::Save();
}

Task<> CdnUrlProbe::ResolveAndApply(Ref<GameKeyCfg> gameKeyCfg) {
    CdnResolveHelper::PersistResolvedDataCdn(
        co_await ProbeFirstAvailable(BuildCandidates(gameKeyCfg.get()), DefaultCdnUrl));
}

std::vector<std::string> CdnUrlProbe::BuildCandidates(const GameKeyCfg* gameKeyCfg) {
    std::vector<std::string> candidates;
    CandidateSet seen;
    const auto add = [&](std::string_view url) {
        std::string normalized = NormalizeCdnUrl(url);
        if (seen.Admit(normalized)) candidates.push_back(std::move(normalized));
    };
    add(CdnResolveHelper::GetResolvedDataCdn());
    if (gameKeyCfg && !gameKeyCfg->fallbackCDN.empty()) {
        for (const std::string& url : gameKeyCfg->fallbackCDN) add(url);
    } else {
        for (const std::string& url : DefaultFallbackCdn) add(url);
    }
    return candidates;
}

std::string CdnUrlProbe::NormalizeCdnUrl(std::string_view url) {
    std::string normalized(Trim(url));
    if (!normalized.empty() && !normalized.ends_with('/')) normalized += '/';
    return normalized;
}

Task<std::string> CdnUrlProbe::ProbeFirstAvailable(std::vector<std::string> candidates, std::string fallback) {
    auto found = co_await FirstThatAnswers(std::move(candidates), RetryPerDomain, ProbeHost);
    co_return found ? std::move(*found) : std::move(fallback);
}

Task<bool> CdnUrlProbe::ProbeHost(std::string url) {
    return Probe(std::move(url), ProbeTimeoutSec);
}

std::string CdnResolveHelper::GetResolvedDataCdn() {
    return Preferences::GetString(StorageKeyResolvedDataCdn);
}

void CdnResolveHelper::PersistResolvedDataCdn(const std::string& url) {
    if (url.empty()) return;
    Preferences::SetString(StorageKeyResolvedDataCdn, url);
    Preferences::Save();
}

std::string CdnResolveHelper::GetResolvedDataCdnOrigin() {
    return ExtractOrigin(GetResolvedDataCdn());
}

std::string CdnResolveHelper::ExtractOrigin(std::string_view url) {
    const auto address = WebAddress::Parse(url);
    return address ? address->Origin() : std::string();
}

std::string CdnResolveHelper::AlignUpdateUrlHost(const std::string& updateUrl, const std::string& resolvedCdnFull) {
    const auto update = WebAddress::Parse(updateUrl);
    const auto resolved = WebAddress::Parse(resolvedCdnFull);
    if (!update || !resolved) return updateUrl;
    if (EqualsIgnoreCase(WithoutTrailingSlashes(update->Origin()), WithoutTrailingSlashes(resolved->Origin())))
        return updateUrl;

    WebAddress moved = *update;
    moved.scheme = resolved->scheme;
    moved.host = resolved->host;
    moved.port = resolved->port;
    return WithoutTrailingSlashes(moved.Origin() + moved.rest);
}

std::string CdnResolveHelper::BuildShareConfigUrl(const std::string* resolvedCdnFull) {
    const std::string origin = ExtractOrigin(resolvedCdnFull ? *resolvedCdnFull : GetResolvedDataCdn());
    if (origin.empty()) return DefaultShareConfigUrl;
    return WithoutTrailingSlashes(origin) + "/bucket/h5/extendInfo/shareInfo.txt";
}

}  // namespace QelEngine
