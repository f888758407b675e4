#pragma once

#include <memory>
#include <stdexcept>
#include <utility>

/// A doubly linked list with a permanent end node. An iterator keeps its node alive, also after it was erased.
template <class T>
class CFastList {
public:
    struct CFastListNode {
        /// Null for the first element.
        CFastListNode* m_pLast = nullptr;
        /// Null for the end node and for a node that is in no list.
        std::shared_ptr<CFastListNode> m_pNext;
        T m_value{};
    };
    using NodePtr = std::shared_ptr<CFastListNode>;

    class iterator {
    public:
        iterator() = default;
        explicit iterator(NodePtr node) : m_pNode(std::move(node)) {}

        /// Both forms move this iterator and answer it.
        iterator& operator++() {
            m_pNode = node().m_pNext;
            return *this;
        }
        iterator& operator++(int) { return ++*this; }

        T& value() const { return node().m_value; }
        T& operator*() const { return value(); }
        const NodePtr& ptr() const { return m_pNode; }

        bool operator==(const iterator&) const = default;
        bool Equals(const iterator& other) const { return *this == other; }

    private:
        CFastListNode& node() const {
            if (!m_pNode) throw std::out_of_range("the CFastList iterator stands on no node");
            return *m_pNode;
        }

        NodePtr m_pNode;
    };

    CFastList() { clear(); }
    CFastList(const CFastList&) = delete;
    CFastList& operator=(const CFastList&) = delete;
    ~CFastList() { clear(); }

    int size() const { return m_nCount; }

    /// The default value for an empty list.
    const T& front() const { return m_pHeader->m_value; }
    const T& back() const { return m_pEnd->m_pLast->m_value; }

    const NodePtr& front_ptr() const { return m_pHeader; }
    /// The end node; its m_pLast is the last element's.
    const NodePtr& back_ptr() const { return m_pEnd; }

    iterator begin() const { return iterator(m_pHeader); }
    iterator end() const { return iterator(m_pEnd); }

    static NodePtr MakeNode(T value) {
        NodePtr node = std::make_shared<CFastListNode>();
        node->m_value = std::move(value);
        return node;
    }

    void push_back(T value) { push_back(MakeNode(std::move(value))); }

    /// Takes a node that is in no list.
    void push_back(NodePtr pNode) {
        if (!pNode || pNode->m_pNext || pNode->m_pLast) throw std::invalid_argument("push_back needs an unlinked node");
        pNode->m_pLast = m_nCount > 0 ? m_pEnd->m_pLast : nullptr;
        pNode->m_pNext = m_pEnd;
        m_pEnd->m_pLast = pNode.get();
        LinkTo(*pNode) = pNode;
        ++m_nCount;
    }

    void pop_front() { Unlink(m_pHeader.get()); }
    void pop_back() { Unlink(m_pEnd->m_pLast); }

    /// Does nothing at the end or on an erased node. To walk on, take the next iterator before erasing.
    void erase(const iterator& itWhere) { Unlink(itWhere.ptr().get()); }

    void clear() {
        // One by one: dropping the head alone would free the chain by recursion.
        while (m_nCount > 0) pop_front();
        m_pEnd->m_pLast = m_pEnd.get();
    }

    /// Constant time; each end node goes with its elements.
    void swap(CFastList& other) noexcept {
        std::swap(m_pEnd, other.m_pEnd);
        std::swap(m_pHeader, other.m_pHeader);
        std::swap(m_nCount, other.m_nCount);
    }

private:
    /// The pointer that leads to the node.
    NodePtr& LinkTo(const CFastListNode& node) { return node.m_pLast ? node.m_pLast->m_pNext : m_pHeader; }

    void Unlink(CFastListNode* node) {
        if (!node || !node->m_pNext) return;
        node->m_pNext->m_pLast = node->m_pLast;
        const NodePtr held = std::exchange(LinkTo(*node), std::move(node->m_pNext));
        node->m_pLast = nullptr;
        if (--m_nCount == 0) m_pEnd->m_pLast = m_pEnd.get();
    }

    NodePtr m_pEnd = std::make_shared<CFastListNode>();
    NodePtr m_pHeader = m_pEnd;
    int m_nCount = 0;
};
