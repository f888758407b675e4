#pragma once

#include <algorithm>
#include <vector>

#include "platform/base/Object.h"

namespace Platform {

/// The components of one kind that take part in drawing, so that a frame need not search the world for them.
template <class T>
class Roster {
public:
    void Join(T* member) { m_members.emplace_back(member); }

    /// Visits the running ones, oldest first. The visitor may create and destroy components.
    template <class Visitor>
    void ForEachRunning(const Visitor& visit) {
        std::erase_if(m_members, [](const Weak<T>& member) { return !member; });
        for (std::size_t i = 0; i < m_members.size(); ++i) {
            if (const Ref<T> member = m_members[i].get(); member && member->running()) visit(member);
        }
    }

private:
    std::vector<Weak<T>> m_members;
};

}  // namespace Platform
