#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/async/Cancellation.h"

namespace Mosk::Framework {

/// A numbered handle that cancels one piece of work. Main thread only.
class ITaskCancelInfo {
public:
    virtual ~ITaskCancelInfo() = default;

    /// Counts from 1, across all managers.
    virtual std::int64_t taskId() const = 0;
    virtual Platform::CancellationToken token() const = 0;
    /// Runs the token's callbacks, the first time only. When one throws, the token is cancelled all the same.
    virtual void Cancel() = 0;
};

class TaskCancelInfo final : public ITaskCancelInfo {
public:
    TaskCancelInfo();

    std::int64_t taskId() const override { return m_taskId; }
    Platform::CancellationToken token() const override { return tokenSource.token(); }
    void Cancel() override { tokenSource.Cancel(); }

private:
    std::int64_t m_taskId;
    Platform::CancellationSource tokenSource;
};

/// Lists the records that it has created, oldest first. A cancelled record stays listed until ClearCache, and ids
/// that match no record are ignored. Main thread only.
class ITaskCancelManager {
public:
    virtual ~ITaskCancelManager() = default;

    /// Cancelled by Dispose alone. Its record is not listed.
    virtual Platform::CancellationToken GetLifeCancelToken() = 0;
    virtual std::shared_ptr<ITaskCancelInfo> Create() = 0;

    /// The exception of a callback is written to the console, and the others go on. Ends with ClearCache.
    virtual void CancelAll() = 0;
    /// Treats exceptions as CancelAll does.
    virtual void CancelAllByList(const std::vector<std::int64_t>& cancelTaskIds) = 0;
    /// The exception of a callback reaches the caller.
    virtual void CancelById(std::int64_t cancelTaskId) = 0;
    /// Forgets the cancelled records.
    virtual void ClearCache() = 0;

    virtual std::vector<std::int64_t> GetAllId() const = 0;
    /// The ids of the records that are not cancelled.
    virtual std::vector<std::int64_t> GetAllValidId() const = 0;

    /// Cancels every record and then the life token, whose callbacks' exception reaches the caller.
    virtual void Dispose() = 0;
};

class TaskCancelManager final : public ITaskCancelManager {
public:
    Platform::CancellationToken GetLifeCancelToken() override;
    std::shared_ptr<ITaskCancelInfo> Create() override;
    void CancelAll() override;
    void CancelAllByList(const std::vector<std::int64_t>& cancelTaskIds) override;
    void CancelById(std::int64_t cancelTaskId) override;
    void ClearCache() override;
    std::vector<std::int64_t> GetAllId() const override;
    std::vector<std::int64_t> GetAllValidId() const override;
    void Dispose() override;

private:
    std::vector<std::shared_ptr<ITaskCancelInfo>> m_cancelTaskInfos;
    std::unique_ptr<ITaskCancelInfo> m_lifeInfo;
    bool m_disposed = false;
};

}  // namespace Mosk::Framework
