#pragma once

#include <mutex>

#include "core/containers/CFastList.h"

/// A queue that any thread appends to, and from which a consumer takes the whole batch at once.
template <class T>
class CThreadFastList {
public:
    /// With an nMaxCount above 0, a value that would be one too many is dropped.
    void push_back(T value, int nMaxCount = 0) {
        auto node = CFastList<T>::MakeNode(std::move(value));
        const std::lock_guard lock(m_mutex);
        if (nMaxCount <= 0 || m_List.size() < nMaxCount) m_List.push_back(std::move(node));
    }

    /// Replaces the content of sList by everything queued so far, in the order of pushing.
    void pop_list(CFastList<T>& sList) {
        sList.clear();
        const std::lock_guard lock(m_mutex);
        sList.swap(m_List);
    }

private:
    std::mutex m_mutex;
    CFastList<T> m_List;
};
