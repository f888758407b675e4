/*
 * Runs an HTTP server on a thread of its own and answers each GET and POST through State::Respond.
 * ReplyTo records the request and picks a handler's reply, a file's content or 404; Respond then
 * sends it whole, in pieces, or as the start of a body that never completes. The test's thread and
 * the server's threads share the handlers, the folder and the record under one mutex. On
 * destruction, waiting replies are woken before the server is stopped and its thread joined.
 */
#include "support/TestServer.h"

#include <condition_variable>
#include <mutex>
#include <thread>

#include <fmt/core.h>
#include <httplib.h>

#include "platform/base/Files.h"
#include "platform/base/Text.h"

namespace Testing {

using Then = TestServer::Reply::Then;

struct TestServer::State {
    Reply ReplyTo(const httplib::Request& incoming) {
        const Request request{incoming.method,
                              incoming.path,
                              incoming.target,
                              {incoming.headers.begin(), incoming.headers.end()},
                              incoming.body};
        // Held only to record the request and copy what is needed. The handler runs without it, so
        // it may be slow or call On and requests() without a deadlock.
        std::unique_lock lock(mutex);
        requests.push_back(request);
        // An unknown path gets an empty entry here, which counts as no handler, just as after On
        // with an empty one.
        const Handler handler = handlers[request.path];
        // Joined as text because the request's path begins with a slash; the path operator would
        // take it as absolute and drop the folder.
        const std::string file = folder.empty() ? "" : folder.string() + request.path;
        lock.unlock();

        if (handler) return handler(request);
        const auto content = Platform::ReadFile(file);
        return content ? Reply{.body = std::string(Platform::AsText(*content))} : Reply{.status = 404};
    }

    void Respond(const httplib::Request& request, httplib::Response& response) {
        const Reply reply = ReplyTo(request);
        response.status = reply.status;
        response.headers.insert(reply.headers.begin(), reply.headers.end());
        // Zero or fewer pieces also go out whole, which keeps SendInPieces from dividing by zero.
        if (reply.then == Then::Finish && reply.pieces <= 1) return response.set_content(reply.body, kContentType);
        if (reply.then == Then::Finish) return SendInPieces(reply, response);

        // Announces 2^40 bytes, so the client goes on expecting more after the body. The provider
        // is called again as long as it answers true: RepeatForever does so until a write fails or
        // the server stops, Disconnect gives up after one body, and Stall first waits for the
        // stop.
        constexpr std::size_t kAnnounced = std::size_t{1} << 40;
        response.set_content_provider(kAnnounced, kContentType, [this, reply](auto, auto, httplib::DataSink& sink) {
            const bool sent = sink.write(reply.body.data(), reply.body.size());
            std::unique_lock lock(mutex);
            if (reply.then == Then::Stall) stopped.wait(lock, [this] { return stopping; });
            return sent && reply.then == Then::RepeatForever && !stopping;
        });
    }

    void SendInPieces(const Reply& reply, httplib::Response& response) {
        // Rounded up, so that no remainder needs an extra piece: 10 bytes in 3 pieces go out as 4,
        // 4 and 2.
        const std::size_t piece = (reply.body.size() + reply.pieces - 1) / reply.pieces;
        const auto pause = std::chrono::duration<double>(reply.pieceSeconds);
        response.set_content_provider(reply.body.size(), kContentType,
                                      [this, reply, piece, pause](std::size_t offset, std::size_t, auto& sink) {
                                          std::unique_lock lock(mutex);
                                          // Serves as the pause and as the way out: it answers
                                          // true as soon as the server is stopping. The mutex is
                                          // let go before the write, so a slow client does not
                                          // hold up other requests.
                                          if (stopped.wait_for(lock, pause, [this] { return stopping; })) return false;
                                          lock.unlock();
                                          const std::string_view rest = std::string_view(reply.body).substr(offset);
                                          return sink.write(rest.data(), std::min(piece, rest.size()));
                                      });
    }

    static constexpr const char* kContentType = "application/octet-stream";

    // Guards `stopping`, `handlers`, `folder` and `requests`. The two ports are set in the
    // constructor and only read later, so url and deadUrl take no lock.
    std::mutex mutex;
    std::condition_variable stopped;
    bool stopping = false;
    std::map<std::string, Handler> handlers;
    std::filesystem::path folder;
    std::vector<Request> requests;

    httplib::Server server;
    std::thread thread;
    int port = 0;
    Platform::FileDescriptor deadSocket{socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)};
    int deadPort = 0;
};

TestServer::TestServer() : m_state(std::make_unique<State>()) {
    State& state = *m_state;
    const auto respond = [&state](const auto& request, auto& response) { state.Respond(request, response); };
    state.server.Get(".*", respond).Post(".*", respond);
    // A stalled or slow reply occupies its thread all the while, so there must be enough left for
    // other requests.
    state.server.new_task_queue = [] { return new httplib::ThreadPool(32); };
    // A kept connection would hold up the server's stop until it times out.
    state.server.set_keep_alive_max_count(1);
    state.server.set_tcp_nodelay(true);
    socket_t listener = -1;
    // Called as bind_to_any_port creates the socket, which is how the listening socket gets out
    // for the second listen below.
    state.server.set_socket_options([&listener](socket_t socket) { listener = socket; });
    state.port = state.server.bind_to_any_port("127.0.0.1");
    // The library's backlog of 5 would cost a burst of connections a second of retrying.
    listen(listener, SOMAXCONN);
    // The port is already bound here. The constructor still waits for the loop to run, so that the
    // destructor's stop meets a running server.
    state.thread = std::thread([&state] { state.server.listen_after_bind(); });
    while (!state.server.is_running()) std::this_thread::yield();

    // Bound, so that nobody else gets the port, but not listening.
    sockaddr_in address{.sin_family = AF_INET, .sin_addr = {htonl(INADDR_LOOPBACK)}};
    // The address leaves the port at 0, so the system picks a free one, and getsockname reads it
    // back.
    socklen_t size = sizeof address;
    if (bind(state.deadSocket.get(), reinterpret_cast<sockaddr*>(&address), size) != 0)
        throw std::runtime_error("no port");
    getsockname(state.deadSocket.get(), reinterpret_cast<sockaddr*>(&address), &size);
    state.deadPort = ntohs(address.sin_port);
}

TestServer::~TestServer() {
    {
        // Set under the mutex, so that a reply between its check and its wait cannot miss the
        // wake-up. Without the wake-up, stalled replies would keep their threads and the join
        // would not return.
        const std::lock_guard lock(m_state->mutex);
        m_state->stopping = true;
    }
    m_state->stopped.notify_all();
    m_state->server.stop();
    m_state->thread.join();
}

std::string TestServer::url(const std::string& path) const {
    return fmt::format("http://127.0.0.1:{}{}", m_state->port, path);
}

std::string TestServer::deadUrl(const std::string& path) const {
    return fmt::format("http://127.0.0.1:{}{}", m_state->deadPort, path);
}

void TestServer::On(const std::string& path, Handler handler) {
    const std::lock_guard lock(m_state->mutex);
    m_state->handlers[path] = std::move(handler);
}

void TestServer::Answer(const std::string& path, Reply reply) {
    On(path, [reply = std::move(reply)](const Request&) { return reply; });
}

void TestServer::Serve(const std::filesystem::path& folder) {
    const std::lock_guard lock(m_state->mutex);
    m_state->folder = folder;
}

std::vector<TestServer::Request> TestServer::requests(const std::string& pathPart) const {
    const std::lock_guard lock(m_state->mutex);
    // Copied under the lock, as the server may add requests at any time.
    std::vector<Request> matching = m_state->requests;
    std::erase_if(matching, [&](const Request& request) { return !Platform::Contains(request.path, pathPart); });
    return matching;
}

}  // namespace Testing
