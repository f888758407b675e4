#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Delegate.h"

namespace Testing {

/// An HTTP server on a free loopback port that answers as it is told and remembers what it was asked.
class TestServer {
public:
    struct Request {
        std::string method;
        std::string path;
        /// The path with its query.
        std::string target;
        std::map<std::string, std::string> headers;
        std::string body;
    };

    struct Reply {
        /// What follows the body. Each but the first announces more than the body holds.
        enum class Then { Finish, Disconnect, Stall, RepeatForever };

        int status = 200;
        std::string body;
        std::map<std::string, std::string> headers;
        Then then = Then::Finish;
        /// A finished body goes out in that many pieces, each after a pause, as over a slow link.
        int pieces = 1;
        double pieceSeconds = 0;
    };

    /// Runs on one of the server's threads.
    using Handler = Delegate<Reply(const Request&)>;

    TestServer();
    ~TestServer();

    /// "http://127.0.0.1:<port>" followed by the path.
    std::string url(const std::string& path = {}) const;
    /// A loopback address that refuses connections for as long as this server lives.
    std::string deadUrl(const std::string& path = {}) const;

    /// Sets the answer for exactly this path. The empty handler takes it away again.
    void On(const std::string& path, Handler handler);
    void Answer(const std::string& path, Reply reply);
    /// The paths without an answer of their own are files of this folder. Anything else is 404.
    void Serve(const std::filesystem::path& folder);

    /// The requests so far whose path contains the text, oldest first.
    std::vector<Request> requests(const std::string& pathPart = {}) const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

}  // namespace Testing
