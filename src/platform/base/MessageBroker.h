#pragma once

#include "platform/base/Event.h"
#include "platform/base/RunLocal.h"

namespace Platform {

/// Delivers each message to the subscribers of its type before Publish returns. Main thread only.
class MessageBroker {
public:
    template <class Message>
    static void Publish(const Message& message) {
        (*s_channel<Message>)(message);
    }

    template <class Message>
    static Subscription Subscribe(Delegate<void(const Message&)> handler) {
        return s_channel<Message>->Subscribe(std::move(handler));
    }

private:
    template <class Message>
    static inline RunLocal<Event<void(const Message&)>> s_channel;
};

}  // namespace Platform
