#include "qel-content/ContentServer.h"

#include <algorithm>
#include <thread>

#include <fcntl.h>
#include <fmt/core.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include "platform/base/Console.h"
#include "platform/base/Files.h"
#include "platform/base/Text.h"

namespace Content {
namespace {

using namespace Platform;
using httplib::Request;
using httplib::Response;

constexpr const char* kHost = "127.0.0.1";
// A kept connection holds its thread, and every launcher keeps ten or more.
constexpr std::size_t kThreads = 64;
constexpr std::size_t kLargestRequest = 64 << 10;
constexpr std::size_t kPieceBytes = 128 << 10;

void AnswerConfiguration(const std::string& url, Response& response) {
    const nlohmann::ordered_json answer{
        {"updateUrl", url}, {"need_forceupdate", 0}, {"force_update_url", ""}, {"isss", 0}};
    response.set_content(answer.dump(), "application/json");
}

void AnswerTracking(const Request& request, Response& response) {
    // The console shows what came from a client on one line, its control characters escaped.
    Console::Info("tracking " + request.body);
    response.set_content("{}", "application/json");
}

/// The bytes of the body that the answer carries: a file's whole length, or what its ranges take of it.
std::size_t BytesOf(const Request& request, const Response& response) {
    const std::size_t whole = response.body.empty() ? response.content_length_ : response.body.size();
    if (response.status != 206) return whole;
    std::size_t sent = 0;
    for (const auto& [first, last] : request.ranges) {
        // A range without a start is the file's last bytes; one without an end goes to the file's end.
        if (first < 0) {
            sent += std::min(static_cast<std::size_t>(last), whole);
        } else if (static_cast<std::size_t>(first) < whole) {
            const std::size_t end = last < 0 ? whole : std::min(static_cast<std::size_t>(last) + 1, whole);
            sent += end - static_cast<std::size_t>(first);
        }
    }
    return sent;
}

void LogRequest(const Request& request, const Response& response) {
    Console::Info(
        fmt::format("{} {} {} {} bytes", request.method, request.path, response.status, BytesOf(request, response)));
}

bool StaysInside(std::string_view path) {
    return !Contains(path, {"\0", 1}) && std::ranges::count(Split(path, '/'), "..") == 0;
}

void AnswerFile(const std::filesystem::path& folder, const Request& request, Response& response) {
    response.status = 404;
    if (!request.path.starts_with('/') || !StaysInside(request.path)) return;
    const std::string path = folder.string() + request.path;
    const auto file = std::make_shared<FileDescriptor>(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat status{};
    if (!*file || ::fstat(file->get(), &status) != 0 || !S_ISREG(status.st_mode)) return;

    response.status = request.ranges.empty() ? 200 : 206;
    if (status.st_size == 0) return;
    const auto sendPiece = [file](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
        std::array<char, kPieceBytes> piece;
        const ssize_t count =
            ::pread(file->get(), piece.data(), std::min(length, piece.size()), static_cast<off_t>(offset));
        return count > 0 && sink.write(piece.data(), count);
    };
    response.set_content_provider(status.st_size, "application/octet-stream", sendPiece);
}

}  // namespace

struct ContentServer::State {
    void Route(const std::filesystem::path& folder) {
        server.Post("/accsvr/urlConfig/getConfig",
                    [this](const Request&, Response& response) { AnswerConfiguration(url, response); });
        server.Post("/accsvr/beforeEnterGameDot/addDot", AnswerTracking);
        server.Get("/",
                   [](const Request&, Response& response) { response.set_content("qel-content\n", "text/plain"); });
        server.Get(".*",
                   [folder](const Request& request, Response& response) { AnswerFile(folder, request, response); });
    }

    void Bind(int port) {
        server.new_task_queue = [] { return new httplib::ThreadPool(kThreads); };
        server.set_payload_max_length(kLargestRequest);
        server.set_tcp_nodelay(true);
        server.set_keep_alive_max_count(100'000);
        // Also the longest time for which an idle connection holds up the stop.
        server.set_keep_alive_timeout(1);
        // The library's own options would let a second server share the port without a word.
        server.set_socket_options([this](socket_t socket) {
            const int yes = 1;
            ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
            listener = socket;
        });

        const int bound = port == 0 ? server.bind_to_any_port(kHost) : server.bind_to_port(kHost, port) ? port : -1;
        if (bound < 0) throw std::runtime_error(fmt::format("port {} is not free; --port 0 picks one that is", port));
        // The library's backlog of 5 would cost a burst of connections a second of retrying.
        ::listen(listener, SOMAXCONN);
        url = fmt::format("http://{}:{}", kHost, bound);
    }

    httplib::Server server;
    socket_t listener = -1;
    std::string url;
    std::jthread thread;
};

ContentServer::ContentServer(const std::filesystem::path& folder, int port, RequestLines lines)
    : m_state(std::make_unique<State>()) {
    if (!std::filesystem::is_directory(folder)) throw std::runtime_error(folder.string() + ": not a folder");
    m_state->Route(folder);
    if (lines == RequestLines::Written) m_state->server.set_logger(LogRequest);
    m_state->Bind(port);
    m_state->thread = std::jthread([this] { m_state->server.listen_after_bind(); });
    // A stop that came before this would be lost.
    while (!m_state->server.is_running()) std::this_thread::yield();
}

ContentServer::~ContentServer() {
    m_state->server.stop();
    m_state->thread.join();
}

const std::string& ContentServer::url() const {
    return m_state->url;
}

}  // namespace Content
