#include "platform/net/Exchange.h"

#include <array>
#include <chrono>
#include <deque>
#include <filesystem>
#include <optional>

#include <curl/curl.h>
#include <fmt/core.h>

#include "platform/base/CHandle.h"
#include "platform/base/Console.h"
#include "platform/base/Text.h"

namespace Platform {
namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr long kMostRedirects = 10;
constexpr long kReceiveBufferBytes = 256 << 10;
constexpr int kProgressMeasuresPerStretch = 8;

/// The path behind a local address; absent for any other address.
std::optional<std::string_view> LocalPathOf(std::string_view url) {
    for (const std::string_view prefix : {"jar:file://", "file://"}) {
        if (url.starts_with(prefix)) return url.substr(prefix.size());
    }
    return std::nullopt;
}

std::string FileUrlOf(std::string_view path) {
    std::error_code leavesItEmpty;
    const std::string whole = std::filesystem::absolute(path, leavesItEmpty).string();
    const CHandle<char, curl_free> escaped(curl_easy_escape(nullptr, whole.data(), static_cast<int>(whole.size())));
    return "file://" + ReplaceAll(escaped ? escaped.get() : "", "%2F", "/");
}

}  // namespace

struct Exchange::State {
    template <class Value>
    void Set(CURLoption option, Value value) {
        curl_easy_setopt(curl.get(), option, value);
    }

    int Status() const {
        long status = 0;
        curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &status);
        return static_cast<int>(status);
    }

    Result<> Receive(ByteView piece) {
        received += piece.size();
        const std::size_t limit = transfer.request.maxBodyBytes;
        if (Status() >= 400) {
            // An error page never reaches onData, and its size is no reason to hide its status.
            if (received > std::max(limit, kErrorPageBytes)) return Failure{"the error page is too large"};
        } else if (received > limit) {
            return Failure{fmt::format("the body is larger than {} bytes", limit)};
        } else if (transfer.onData) {
            return transfer.onData(piece);
        }
        response.body.insert(response.body.end(), piece.begin(), piece.end());
        return {};
    }

    static std::size_t OnBody(char* data, std::size_t, std::size_t size, State* state) noexcept {
        try {
            state->taken = state->Receive(AsBytes({data, size}));
        } catch (...) {
            state->taken = Failure{Console::Describe(std::current_exception())};
        }
        state->lastByteAt = SteadyClock::now();
        return state->taken ? size : 0;
    }

    static std::size_t OnHeader(char* data, std::size_t, std::size_t size, State* state) noexcept {
        state->lastByteAt = SteadyClock::now();
        try {
            state->TakeHeader(std::string_view(data, size));
        } catch (...) {
            state->taken = Failure{Console::Describe(std::current_exception())};
            return 0;
        }
        return size;
    }

    /// The status line of each answer, a redirect's too, begins its headers anew.
    void TakeHeader(std::string_view line) {
        if (line.starts_with("HTTP/")) return response.headers.clear();
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) return;
        response.headers.emplace_back(Trim(line.substr(0, colon)), Trim(line.substr(colon + 1)));
    }

    void End(WebResult result, std::string error) {
        response.result = result;
        response.error = std::move(error);
        Console::Guard([this] { transfer.onEnd(std::move(response)); });
    }

    static constexpr std::size_t kErrorPageBytes = 1 << 20;

    Network::Transfer transfer;
    CHandle<curl_slist, curl_slist_free_all> headers;
    std::array<char, CURL_ERROR_SIZE> curlError{};
    CHandle<CURL, curl_easy_cleanup> curl{curl_easy_init()};
    WebResponse response;
    Result<> taken;
    std::size_t received = 0;
    SteadyClock::time_point lastByteAt = SteadyClock::now();

    /// How much of the body had come by when, oldest first; the first is no later than a stall limit ago.
    struct Progress {
        SteadyClock::time_point at;
        std::size_t received = 0;
    };
    std::deque<Progress> progress{{.at = SteadyClock::now()}};
};

Exchange::Exchange(Network::Transfer transfer) : m_state(std::make_unique<State>()) {
    State& state = *m_state;
    state.transfer = std::move(transfer);
    const WebRequest& request = state.transfer.request;

    const auto localPath = LocalPathOf(request.url);
    state.Set(CURLOPT_URL, (localPath ? FileUrlOf(*localPath) : request.url).c_str());
    state.Set(CURLOPT_PROTOCOLS_STR, localPath ? "file" : "http,https");
    state.Set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    state.Set(CURLOPT_FOLLOWLOCATION, 1L);
    state.Set(CURLOPT_MAXREDIRS, kMostRedirects);
    state.Set(CURLOPT_ACCEPT_ENCODING, "");
    state.Set(CURLOPT_NOSIGNAL, 1L);
    state.Set(CURLOPT_BUFFERSIZE, kReceiveBufferBytes);
    state.Set(CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeoutSeconds * 1000));
    state.Set(CURLOPT_ERRORBUFFER, state.curlError.data());
    state.Set(CURLOPT_WRITEFUNCTION, &State::OnBody);
    state.Set(CURLOPT_WRITEDATA, &state);
    state.Set(CURLOPT_HEADERFUNCTION, &State::OnHeader);
    state.Set(CURLOPT_HEADERDATA, &state);

    if (request.method != "GET") {
        state.Set(CURLOPT_POSTFIELDS, request.body.data());
        state.Set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        if (request.method != "POST") state.Set(CURLOPT_CUSTOMREQUEST, request.method.c_str());
    }
    for (const auto& [name, value] : request.headers) {
        state.headers.reset(curl_slist_append(state.headers.release(), fmt::format("{}: {}", name, value).c_str()));
    }
    state.Set(CURLOPT_HTTPHEADER, state.headers.get());
}

Exchange::~Exchange() = default;

void* Exchange::handle() const {
    return m_state->curl.get();
}

std::optional<std::string> Exchange::Stall() {
    State& state = *m_state;
    const WebRequest& request = state.transfer.request;
    const std::chrono::duration<float> limit(request.stallSeconds);
    if (limit.count() <= 0) return std::nullopt;
    const SteadyClock::time_point now = SteadyClock::now();
    if (now - state.lastByteAt > limit)
        return fmt::format("the connection stalled: no byte came for {:g} seconds", limit.count());
    if (request.floorBytesPerSecond == 0) return std::nullopt;

    // A few measures a stretch are enough to judge each stretch that ends now.
    auto& progress = state.progress;
    if (now - progress.back().at >= limit / kProgressMeasuresPerStretch) progress.push_back({now, state.received});
    while (progress.size() > 1 && progress[1].at <= now - limit) progress.pop_front();
    const double floor = static_cast<double>(request.floorBytesPerSecond) * limit.count();
    if (now - progress.front().at < limit || static_cast<double>(state.received - progress.front().received) >= floor)
        return std::nullopt;
    return fmt::format("the connection stalled: less than {} bytes a second came over {:g} seconds",
                       request.floorBytesPerSecond, limit.count());
}

void Exchange::Finish(int curlCode) {
    State& state = *m_state;
    const auto code = static_cast<CURLcode>(curlCode);
    int& status = state.response.status;
    status = state.Status();
    if (LocalPathOf(state.transfer.request.url)) status = code == CURLE_FILE_COULDNT_READ_FILE ? 404 : 200;

    if (status >= 400) return state.End(WebResult::StatusError, fmt::format("HTTP status {}", status));
    if (!state.taken) return state.End(WebResult::DataError, state.taken.error());
    if (code == CURLE_OK) return state.End(WebResult::Success, {});
    state.End(code == CURLE_BAD_CONTENT_ENCODING ? WebResult::DataError : WebResult::ConnectionError,
              state.curlError.front() ? state.curlError.data() : curl_easy_strerror(code));
}

void Exchange::Abort(std::string cause) {
    m_state->response.status = m_state->Status();
    m_state->End(WebResult::ConnectionError, std::move(cause));
}

}  // namespace Platform
