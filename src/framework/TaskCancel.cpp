/*
 * Hands out numbered cancellation records and cancels them singly, by a list of ids or all
 * together. Create appends a record whose number comes from one counter for the run; cancelling
 * marks a record through its token, and ClearCache then takes the marked ones out of the list. The
 * life token stands outside that list and is made on first request, so Dispose leaves a flag
 * behind for a request that comes after it.
 */
#include "framework/TaskCancel.h"

#include <algorithm>
#include <iterator>

#include "platform/base/Console.h"
#include "platform/base/RunLocal.h"

namespace Mosk::Framework {
namespace {

using Record = std::shared_ptr<ITaskCancelInfo>;

RunLocal<std::int64_t> s_increasingId;

bool IsCancelled(const Record& record) {
    return record->token().cancelled();
}

// Takes a list of its own, since a callback may change the manager's.
void CancelEach(std::vector<Record> records) {
    for (const Record& record : records) Platform::Console::Guard([&] { record->Cancel(); });
}

}  // namespace

TaskCancelInfo::TaskCancelInfo() : m_taskId(++*s_increasingId) {}

Platform::CancellationToken TaskCancelManager::GetLifeCancelToken() {
    if (!m_lifeInfo) {
        m_lifeInfo = std::make_unique<TaskCancelInfo>();
        // Nobody would cancel it later, and the work bound to it would never stop.
        if (m_disposed) m_lifeInfo->Cancel();
    }
    return m_lifeInfo->token();
}

Record TaskCancelManager::Create() {
    return m_cancelTaskInfos.emplace_back(std::make_shared<TaskCancelInfo>());
}

void TaskCancelManager::CancelAll() {
    CancelEach(m_cancelTaskInfos);
    ClearCache();
}

void TaskCancelManager::CancelAllByList(const std::vector<std::int64_t>& cancelTaskIds) {
    std::vector<Record> chosen;
    std::ranges::copy_if(m_cancelTaskInfos, std::back_inserter(chosen), [&](const Record& record) {
        // The list's order decides, not that of the ids, and an id given twice still cancels its
        // record once.
        return std::ranges::find(cancelTaskIds, record->taskId()) != cancelTaskIds.end();
    });
    CancelEach(std::move(chosen));
}

void TaskCancelManager::CancelById(std::int64_t cancelTaskId) {
    const auto found = std::ranges::find(m_cancelTaskInfos, cancelTaskId, &ITaskCancelInfo::taskId);
    // The copy keeps the record alive while its callbacks run, since one of them may call
    // ClearCache and erase the list's own pointer.
    if (found != m_cancelTaskInfos.end()) Record(*found)->Cancel();
}

void TaskCancelManager::ClearCache() {
    std::erase_if(m_cancelTaskInfos, IsCancelled);
}

std::vector<std::int64_t> TaskCancelManager::GetAllId() const {
    std::vector<std::int64_t> ids;
    std::ranges::transform(m_cancelTaskInfos, std::back_inserter(ids), &ITaskCancelInfo::taskId);
    return ids;
}

std::vector<std::int64_t> TaskCancelManager::GetAllValidId() const {
    std::vector<std::int64_t> ids;
    for (const Record& record : m_cancelTaskInfos) {
        if (!IsCancelled(record)) ids.push_back(record->taskId());
    }
    return ids;
}

void TaskCancelManager::Dispose() {
    CancelAll();
    m_cancelTaskInfos.clear();
    // Set before the life token is cancelled, so that it holds even when a callback's exception
    // leaves here.
    m_disposed = true;
    if (m_lifeInfo) m_lifeInfo->Cancel();
}

}  // namespace Mosk::Framework
