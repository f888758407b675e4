#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/GameKeyCfg.h"
#include "core/QelConst.h"
#include "platform/async/Task.h"

// Which of the configured servers answers. Probes go one after another, never in parallel. Main thread only.
namespace QelEngine {

/// Finds the first account server that answers, and makes it the configuration's GameUrl.
class AccountUrlProbe {
public:
    struct Candidate {
        /// Without a "/" at its end.
        std::string Url;
        /// 0 for GameUrl, n for the n-th entry of fallbackGameUrls.
        int HostIndex = 0;
    };

    static constexpr float ProbeTimeoutSec = 3;
    static constexpr int RetryPerDomain = 2;
    static constexpr const char* StorageKeyAccountHostIndex = "account_host_index";

    /// Without an answer from any candidate, GameUrl stays, less its trailing "/", with index 0. Null does nothing.
    static Task<> ResolveAndApply(Ref<GameKeyCfg> gameKeyCfg);

    /// The index of the candidate chosen last.
    static int SelectedHostIndex() { return *s_selectedHostIndex; }

private:
    static std::vector<Candidate> BuildCandidates(const GameKeyCfg& gameKeyCfg);
    static std::string NormalizeBaseUrl(std::string_view url);
    static Task<Candidate> ProbeFirstAvailable(std::vector<Candidate> candidates, Candidate fallback);
    static Task<bool> ProbeHost(std::string baseUrl);
    static void PersistHostIndex(int index);

    static inline RunLocal<int> s_selectedHostIndex;
};

/// Finds the first content server that answers, and stores it as "resolved_data_cdn".
class CdnUrlProbe {
public:
    static constexpr float ProbeTimeoutSec = 3;
    static constexpr int RetryPerDomain = 2;
    /// Tried when the configuration names no content servers; each ends in "/".
    static inline const std::array<std::string, 3> DefaultFallbackCdn = {
        std::string(QelConst::Net::kDevelopmentServer) + "/", "http://127.0.0.1:8471/", "http://127.0.0.1:8472/"};
    /// Stored when no candidate answers.
    static inline const std::string DefaultCdnUrl = DefaultFallbackCdn[1];

    /// The stored address comes first, then the configured ones. A null configuration tries the built-in ones.
    static Task<> ResolveAndApply(Ref<GameKeyCfg> gameKeyCfg);

private:
    static std::vector<std::string> BuildCandidates(const GameKeyCfg* gameKeyCfg);
    static std::string NormalizeCdnUrl(std::string_view url);
    static Task<std::string> ProbeFirstAvailable(std::vector<std::string> candidates, std::string fallback);
    static Task<bool> ProbeHost(std::string url);
};

/// The stored content server, and the addresses derived from it.
class CdnResolveHelper {
public:
    static constexpr const char* StorageKeyResolvedDataCdn = "resolved_data_cdn";
    static inline const std::string DefaultShareConfigUrl =
        std::string(QelConst::Net::kDevelopmentServer) + "/bucket/h5/extendInfo/shareInfo.txt";

    /// Empty when none is stored.
    static std::string GetResolvedDataCdn();
    /// Stores and saves it, unless it is empty.
    static void PersistResolvedDataCdn(const std::string& url);
    static std::string GetResolvedDataCdnOrigin();

    /// The update address on the origin of the resolved content server, without a "/" at its end. Unchanged when it
    /// already stands there, in any letter case, or when either is no absolute address.
    static std::string AlignUpdateUrlHost(const std::string& updateUrl, const std::string& resolvedCdnFull);

    /// The share-information file on that server's origin; on the stored server's for null.
    static std::string BuildShareConfigUrl(const std::string* resolvedCdnFull);

private:
    static std::string ExtractOrigin(std::string_view url);
};

}  // namespace QelEngine
