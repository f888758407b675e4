#pragma once

#include <memory>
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

    /// Whether the request's stall limit has passed since the last byte.
    bool Stalled() const;

    /// Each builds the response and hands it to the transfer's onEnd.
    void Finish(int curlCode);
    void Abort(std::string cause);

private:
    struct State;
    std::unique_ptr<State> m_state;
};

}  // namespace Platform
