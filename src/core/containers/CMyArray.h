#pragma once

#include <algorithm>
#include <limits>
#include <vector>

#include "core/containers/Slots.h"
#include "platform/base/Delegate.h"

/// A growable array with operations at both ends and sparse setting by index. It doubles from 16 slots. Every slot of
/// the storage can be reached, also beyond the length; an index outside the storage throws.
template <class T>
class CMyArray {
public:
    template <class Param>
    using custom_compare = Delegate<int(const T& p1, const T& p2, const Param& param)>;

    int size() const { return m_nLeng; }
    int capacity() const { return static_cast<int>(m_pData.size()); }
    bool IsValid(int nIndex) const { return nIndex >= 0 && nIndex < m_nLeng; }

    decltype(auto) operator[](int nIndex) { return QelEngine::Detail::SlotAt(m_pData, nIndex); }
    decltype(auto) operator[](int nIndex) const { return QelEngine::Detail::SlotAt(m_pData, nIndex); }
    decltype(auto) Get(int nIndex) const { return (*this)[nIndex]; }
    void Set(int nIndex, T value) { (*this)[nIndex] = std::move(value); }
    decltype(auto) front() const { return (*this)[0]; }
    decltype(auto) back() const { return (*this)[m_nLeng - 1]; }

    auto begin() { return m_pData.begin(); }
    auto end() { return begin() + m_nLeng; }
    auto begin() const { return m_pData.begin(); }
    auto end() const { return begin() + m_nLeng; }

    /// Grows the storage to exactly that many slots, unless it has them. Only the items are taken along.
    bool reserve(int nSize) {
        if (nSize > capacity()) {
            m_pData.resize(m_nLeng);
            m_pData.resize(nSize);
        }
        return true;
    }

    /// Gives the storage up.
    void Clear() { *this = {}; }
    /// Leaves the slots as they are.
    void FastClear() { m_nLeng = 0; }
    void ClearAnSetNull() {
        for (; m_nLeng > 0; --m_nLeng) m_pData[m_nLeng - 1] = T();
    }

    void push_back(T value) {
        if (m_nLeng == capacity()) reserve(m_nLeng > 0 ? QelEngine::Detail::GrownCapacity(m_nLeng, 0) : kFirstCapacity);
        m_pData[m_nLeng++] = std::move(value);
    }

    void push_front(T value) {
        push_back(std::move(value));
        std::rotate(begin(), end() - 1, end());
    }

    /// An index that holds no item is ignored.
    void Remove(int nIndex) {
        if (!IsValid(nIndex)) return;
        std::move(begin() + nIndex + 1, end(), begin() + nIndex);
        m_pData[--m_nLeng] = T();
    }

    void pop_front() { Remove(0); }
    void pop_back() { Remove(m_nLeng - 1); }

    /// Sets the slot, lengthening the array to reach it. A negative index is ignored; one beyond the longest array
    /// throws, as an index outside the storage does, and leaves the array as it was.
    void GrowSet(int nIndex, T value) {
        if (nIndex < 0) return;
        // The length would be nIndex + 1, which an int cannot hold.
        if (nIndex == std::numeric_limits<int>::max()) QelEngine::Detail::ThrowOutsideBuffer(nIndex, m_pData.size());
        reserve(nIndex + 1);
        m_nLeng = std::max(m_nLeng, nIndex + 1);
        m_pData[nIndex] = std::move(value);
    }

    /// The first index from nIndex on whose item is null, or the length.
    int FindNextNull(int nIndex) const {
        while (nIndex < m_nLeng && !QelEngine::Detail::IsNull<T>(Get(nIndex))) ++nIndex;
        return std::min(nIndex, m_nLeng);
    }

    std::vector<T> ToArray() const { return {begin(), end()}; }

    /// Stable sorts for short arrays. Each answers whether anything moved.
    template <class Compare>
    bool Sort(Compare&& comparison) {
        return QelEngine::Detail::BoundedBubbleSort(begin(), m_nLeng, comparison);
    }

    template <class Compare, class Param>
    bool Sort(Compare&& comparer, const Param& param) {
        return QelEngine::Detail::FullBubbleSort(begin(), m_nLeng, comparer, param);
    }

private:
    static constexpr int kFirstCapacity = 16;

    std::vector<T> m_pData;  // Its length is the capacity.
    int m_nLeng = 0;
};
