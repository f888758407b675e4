#pragma once

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "core/containers/Slots.h"
#include "platform/base/Delegate.h"
#include "platform/base/Storage.h"

/// A growable array whose slots and count are public, so that hot code can fill the buffer and hand it on as it is.
/// It doubles from 32 slots and keeps its buffer when cleared. An index outside the buffer throws.
template <class T>
class BetterList {
public:
    template <class P>
    using custom_compare = Delegate<int(const T& p1, const T& p2, const P& param)>;

    /// Walks by index and reads `size` at each step, so the list may change meanwhile.
    class Enumerator {
    public:
        explicit Enumerator(const BetterList& list) : m_list(&list) {}

        bool MoveNext() { return ++m_index < m_list->size; }
        decltype(auto) Current() const { return (*m_list)[m_index]; }
        [[noreturn]] void Reset() { throw std::logic_error("a BetterList enumerator cannot be reset"); }

    private:
        const BetterList* m_list;
        int m_index = -1;
    };

    /// Its length is the capacity. The slots from `size` on may hold stale items.
    std::vector<T> buffer;
    int size = 0;

    /// Any slot of the buffer, also beyond `size`.
    decltype(auto) operator[](int index) { return QelEngine::Detail::SlotAt(buffer, index); }
    decltype(auto) operator[](int index) const { return QelEngine::Detail::SlotAt(buffer, index); }

    // The items. Growing invalidates these iterators; GetEnumerator's survives it.
    auto begin() { return buffer.begin(); }
    auto end() { return begin() + checkedSize(); }
    auto begin() const { return buffer.begin(); }
    auto end() const { return begin() + checkedSize(); }
    Enumerator GetEnumerator() const { return Enumerator(*this); }

    /// Grows the buffer to exactly that many slots, unless it has them. Its memory grows ahead, so that a list
    /// made ready for slowly rising sizes allocates a few times, not at each new size.
    void PreAllocate(int nSize) {
        if (nSize <= capacity()) return;
        if (size <= 0) buffer.clear();
        Platform::ReserveGrowing(buffer, static_cast<std::size_t>(nSize));
        buffer.resize(nSize);
    }

    /// Empties the list and makes room for that many Adds.
    void CleanPreWrite(int nSize) {
        size = 0;
        PreAllocate(nSize);
    }

    void Add(T item) {
        if (size == capacity()) AllocateMore();
        (*this)[size] = std::move(item);
        ++size;
    }

    /// An index at or beyond `size` appends.
    void Insert(int index, T item) {
        RefuseNegative(index);
        Add(std::move(item));
        if (index < size) std::rotate(begin() + index, end() - 1, end());
    }

    bool Contains(const T& item) const { return std::find(begin(), end(), item) != end(); }

    /// Removes the first equal item, and answers whether there was one.
    bool Remove(const T& item) {
        const auto found = std::find(begin(), end(), item);
        if (found == end()) return false;
        RemoveAt(static_cast<int>(found - begin()));
        return true;
    }

    /// Removes up to nCount items and clears the slots that fall free. An index at or beyond `size` is ignored.
    void RemoveAt(int index, int nCount = 1) {
        RefuseNegative(std::min(index, nCount));
        if (index >= size || nCount == 0) return;
        const auto gap = begin() + index;
        CutAt(std::move(gap + std::min(nCount, checkedSize() - index), end(), gap));
    }

    /// Clears the slot of the first equal item and moves nothing. Answers whether there was one.
    bool SetItemNull(const T& item) {
        const auto found = std::find(begin(), end(), item);
        if (found == end()) return false;
        *found = T();
        return true;
    }

    /// The default value when the list is empty.
    T Pop() {
        if (size <= 0) return T();
        T last = std::move((*this)[size - 1]);
        CutAt(end() - 1);
        return last;
    }

    void Reverse() { std::reverse(begin(), end()); }

    /// Leaves the slots as they are.
    void Clear() { size = 0; }
    void ClearAnSetNull() { CutAt(begin()); }
    /// Closes the null slots and keeps the order of the rest.
    void ClearNullItem() { CutAt(std::remove_if(begin(), end(), QelEngine::Detail::IsNull<T>)); }
    /// Gives the buffer up.
    void Release() { *this = {}; }

    /// The buffer itself, cut to exactly the items.
    std::vector<T>& ToArray() {
        Trim();
        return buffer;
    }

    /// Stable sorts for short or nearly sorted lists. Each answers whether anything moved.
    template <class Compare>
    bool Sort(Compare&& comparer) {
        return QelEngine::Detail::BoundedBubbleSort(begin(), checkedSize(), comparer);
    }

    template <class Compare, class P>
    bool Sort(Compare&& comparer, const P& param) {
        return QelEngine::Detail::FullBubbleSort(begin(), checkedSize(), comparer, param);
    }

private:
    static constexpr int kFewestSlots = 32;

    int capacity() const { return static_cast<int>(buffer.size()); }

    int checkedSize() const {
        if (size > capacity()) QelEngine::Detail::ThrowOutsideBuffer(size - 1, buffer.size());
        return std::max(size, 0);
    }

    void RefuseNegative(int index) const {
        if (index < 0) QelEngine::Detail::ThrowOutsideBuffer(index, buffer.size());
    }

    void AllocateMore() { PreAllocate(QelEngine::Detail::GrownCapacity(capacity(), kFewestSlots)); }

    void Trim() {
        buffer.resize(checkedSize());
        buffer.shrink_to_fit();
    }

    /// Drops the items from there on, and clears their slots.
    void CutAt(typename std::vector<T>::iterator newEnd) {
        for (auto slot = newEnd; slot != end(); ++slot) *slot = T();
        size = static_cast<int>(newEnd - begin());
    }
};
