#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace Content {

/// The account server and the content server for development, on loopback. It answers on its own threads for as long
/// as it lives, and writes the body of each tracking request to the console, and a line for each request it answered.
class ContentServer {
public:
    enum class RequestLines { Written, Left };

    /// Port 0 picks a free one. Throws when the folder is missing or the port is taken. A benchmark that fetches
    /// thousands of files leaves the request lines out.
    ContentServer(const std::filesystem::path& folder, int port, RequestLines lines = RequestLines::Written);
    ~ContentServer();

    /// "http://127.0.0.1:<port>"
    const std::string& url() const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

}  // namespace Content
