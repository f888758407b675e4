#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/net/Network.h"

namespace Platform {

/// One transfer as the network thread carries it out: its curl handle and the response so far.
class Exchange {
public:
    explicit Exchange(Network::Transfer transfer);
    ~Exchange();

    /// The CURL easy handle, set up for the request.
    void* handle() const;

    /// Why the request counts as stalled by its limit and its floor, or nothing while it does not. Called now and then
    /// from the network thread, where it takes its measure of the progress.
    std::optional<std::string> Stall();

    /// Each builds the response and hands it to the transfer's onEnd.
    void Finish(int curlCode);
    void Abort(std::string cause);

private:
    struct State;
    std::unique_ptr<State> m_state;
};

}  // namespace Platform
