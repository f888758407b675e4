#include "platform/net/Network.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <thread>

#include <curl/curl.h>

#include "platform/async/Mailbox.h"
#include "platform/async/Workers.h"
#include "platform/base/CHandle.h"
#include "platform/base/RunLocal.h"
#include "platform/net/Exchange.h"

namespace Platform {

class Network::Loop {
public:
    Loop() : m_thread([this](const std::stop_token& stop) { Run(stop); }) {}

    ~Loop() {
        m_thread.request_stop();
        curl_multi_wakeup(m_multi.get());
        m_thread.join();
        for (const auto& [id, exchange] : m_running) curl_multi_remove_handle(m_multi.get(), exchange->handle());
    }

    TransferId Start(Transfer transfer) {
        const std::lock_guard lock(m_mutex);
        m_toStart.emplace_back(++m_lastId, std::move(transfer));
        curl_multi_wakeup(m_multi.get());
        return m_lastId;
    }

    void Abort(TransferId id) {
        const std::lock_guard lock(m_mutex);
        m_toAbort.push_back(id);
        curl_multi_wakeup(m_multi.get());
    }

private:
    static constexpr int kStallTestMilliseconds = 50;
    static constexpr int kIdleMilliseconds = 60'000;

    void Run(const std::stop_token& stop) {
        while (!stop.stop_requested()) {
            TakeOrders();
            int stillRunning = 0;
            curl_multi_perform(m_multi.get(), &stillRunning);
            FinishEnded();
            AbortStalled();
            curl_multi_poll(m_multi.get(), nullptr, 0, stillRunning ? kStallTestMilliseconds : kIdleMilliseconds,
                            nullptr);
        }
    }

    void TakeOrders() {
        std::unique_lock lock(m_mutex);
        auto toStart = std::exchange(m_toStart, {});
        const auto toAbort = std::exchange(m_toAbort, {});
        lock.unlock();

        for (auto& [id, transfer] : toStart) {
            const auto& exchange = m_running[id] = std::make_unique<Exchange>(std::move(transfer));
            if (curl_multi_add_handle(m_multi.get(), exchange->handle()) != CURLM_OK) Take(id)->Abort("out of memory");
        }
        for (const TransferId id : toAbort) {
            if (m_running.contains(id)) Take(id)->Abort("the request was aborted");
        }
    }

    void FinishEnded() {
        int left = 0;
        while (const CURLMsg* message = curl_multi_info_read(m_multi.get(), &left)) {
            const CURLcode code = message->data.result;
            const auto isIt = [&](const auto& entry) { return entry.second->handle() == message->easy_handle; };
            Take(std::ranges::find_if(m_running, isIt)->first)->Finish(code);
        }
    }

    void AbortStalled() {
        for (auto next = m_running.begin(); next != m_running.end();) {
            const auto& [id, exchange] = *next++;
            if (auto cause = exchange->Stall()) Take(id)->Abort(*std::move(cause));
        }
    }

    std::unique_ptr<Exchange> Take(TransferId id) {
        std::unique_ptr<Exchange> exchange = std::move(m_running.extract(id).mapped());
        curl_multi_remove_handle(m_multi.get(), exchange->handle());
        return exchange;
    }

    std::mutex m_mutex;
    TransferId m_lastId = 0;
    std::vector<std::pair<TransferId, Transfer>> m_toStart;
    std::vector<TransferId> m_toAbort;

    CHandle<CURLM, curl_multi_cleanup> m_multi{curl_multi_init()};
    std::map<TransferId, std::unique_ptr<Exchange>> m_running;  // The network thread's own.
    std::jthread m_thread;
};

Network::Network() {
    [[maybe_unused]] static const CURLcode initialized = curl_global_init(CURL_GLOBAL_DEFAULT);
    // Made first, so that they outlive the thread that posts to them.
    Mailbox::Main();
    Workers::Shared();
    m_loop = std::make_unique<Loop>();
}

Network::~Network() = default;

Network& Network::Shared() {
    static RunLocal<Network> network;
    return *network;
}

Network::TransferId Network::Start(Transfer transfer) {
    return m_loop->Start(std::move(transfer));
}

void Network::Abort(TransferId id) {
    m_loop->Abort(id);
}

}  // namespace Platform
