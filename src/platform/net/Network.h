#pragma once

#include <cstdint>
#include <memory>

#include "platform/base/Result.h"
#include "platform/net/WebRequest.h"

namespace Platform {

/// The thread that carries all web requests. WebRequest::Send is the usual way to it; this one is for downloads that
/// stream their bodies and start their next file without waiting for a frame.
class Network {
public:
    using TransferId = std::uint64_t;

    /// Both callbacks run on the network thread, so they work on plain values only and do not block for long.
    struct Transfer {
        WebRequest request;
        /// When set, it takes the body of a successful answer piece by piece, and a failure ends the transfer as a
        /// data error with that cause.
        Delegate<Result<>(ByteView)> onData;
        /// Called once, unless the run ends first.
        Delegate<void(WebResponse)> onEnd;
    };

    Network();
    ~Network();

    /// Main thread only; hand the reference to the other thread.
    static Network& Shared();

    /// From any thread, the callbacks' included.
    TransferId Start(Transfer transfer);
    /// From any thread. A transfer that is still under way ends as a connection error.
    void Abort(TransferId id);

private:
    class Loop;
    std::unique_ptr<Loop> m_loop;
};

}  // namespace Platform
