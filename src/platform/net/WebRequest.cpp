#include "platform/net/WebRequest.h"

#include <algorithm>
#include <future>

#include "platform/async/Mailbox.h"
#include "platform/base/Text.h"
#include "platform/net/Network.h"

namespace Platform {

std::string WebResponse::text() const {
    return std::string(WithoutByteOrderMark(AsText(body)));
}

std::string WebResponse::Header(std::string_view name) const {
    const auto named = [&](const auto& header) { return EqualsIgnoreCase(header.first, name); };
    const auto found = std::ranges::find_if(headers, named);
    return found == headers.end() ? std::string() : found->second;
}

Task<WebResponse> WebRequest::Send() const {
    CompletionSource<WebResponse> source;
    Task<WebResponse> task = source.task();
    auto sendHome = [source = std::move(source), &mailbox = Mailbox::Main()](WebResponse response) mutable {
        mailbox.Post([source = std::move(source), response = std::move(response)]() mutable {
            std::move(source).SetResult(std::move(response));
        });
    };
    Network::Shared().Start({.request = *this, .onEnd = std::move(sendHome)});
    return task;
}

WebResponse WebRequest::SendAndWait() const {
    std::promise<WebResponse> promise;
    std::future<WebResponse> future = promise.get_future();
    auto fulfil = [promise = std::move(promise)](WebResponse response) mutable {
        promise.set_value(std::move(response));
    };
    Network::Shared().Start({.request = *this, .onEnd = std::move(fulfil)});
    return future.get();
}

}  // namespace Platform
