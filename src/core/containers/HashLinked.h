#pragma once

#include <algorithm>
#include <iterator>
#include <memory>
#include <ranges>
#include <vector>

#include <tsl/ordered_map.h>

#include "core/containers/Slots.h"
#include "platform/base/Delegate.h"

namespace QelEngine {

/// An entry of a HashLinked. A removed node lives, with its links, for as long as a walk holds it:
///
///     for (auto node = map.First(); node; node = node->Next) ...
template <class TKey, class TValue>
struct HashLinkedNode {
    ~HashLinkedNode() {
        // A loop, or each node of a long chain would free the next one by recursion.
        while (Next && Next.use_count() == 1) Next = std::move(Next->Next);
    }

    TKey Key{};
    TValue Value{};
    std::weak_ptr<HashLinkedNode> Previous;
    std::shared_ptr<HashLinkedNode> Next;
};

/// A hash map whose entries also form a chain, in the order of insertion until it is sorted. The nodes that Clear
/// empties are used again. One thread at a time.
template <class TKey, class TValue>
class HashLinked {
public:
    using Node = HashLinkedNode<TKey, TValue>;
    using NodePtr = std::shared_ptr<Node>;
    /// Answers 1 when p1 belongs after p2.
    using SortFunc = Delegate<int(const TValue& p1, const TValue& p2)>;

    HashLinked() = default;
    HashLinked(const HashLinked&) = delete;
    HashLinked& operator=(const HashLinked&) = delete;

    NodePtr First() const { return m_first; }
    /// The last node.
    NodePtr End() const { return m_current; }
    int Count() const { return static_cast<int>(m_dict.size()); }

    /// The keys and the nodes, in the hash map's own order and not the chain's.
    auto Keys() const { return std::views::keys(m_dict.values_container()); }
    auto Values() const { return std::views::values(m_dict.values_container()); }

    /// Both answer false and change nothing when the key is present.
    bool Add(const TKey& key, TValue value) { return Insert(key, std::move(value), m_current, nullptr); }
    bool AddToFirst(const TKey& key, TValue value) { return Insert(key, std::move(value), nullptr, m_first); }

    bool ContainsKey(const TKey& key) const { return m_dict.contains(key); }

    /// The stored value itself, or null.
    TValue* Find(const TKey& key) const {
        const auto found = m_dict.find(key);
        return found != m_dict.end() ? &found->second->Value : nullptr;
    }

    /// The default value when the key is absent.
    TValue Get(const TKey& key) const {
        const TValue* value = Find(key);
        return value ? *value : TValue();
    }

    /// False also when the stored value is null.
    bool TryGetValue(const TKey& key, TValue& value) const {
        value = Get(key);
        return ContainsKey(key) && !Detail::IsNull(value);
    }

    /// Answers the removed value, or the default value.
    TValue Remove(const TKey& key) {
        const auto found = m_dict.find(key);
        if (found == m_dict.end()) return TValue();
        const NodePtr node = found->second;
        m_dict.unordered_erase(found);
        Join(node->Previous.lock(), node->Next);
        return node->Value;
    }

    /// A walk that stands on a node finds it emptied, and ends.
    void Clear() {
        m_dict.clear();
        m_current = nullptr;
        for (NodePtr node = std::move(m_first); node;) {
            NodePtr next = std::move(node->Next);
            node->Key = TKey();
            node->Value = TValue();
            node->Previous.reset();
            if (node.use_count() == 1) m_freeNodes.push_back(std::move(node));
            node = std::move(next);
        }
    }

    void ForEach(const Delegate<void(const TValue&)>& predicate) const {
        for (NodePtr node = m_first; node; node = node->Next) predicate(node->Value);
    }

    /// A merge sort: equal values keep their order.
    void Sort(const SortFunc& sortFunc) {
        // Not std::stable_sort, which may leave its range when the caller's function is no strict order.
        const auto rightComesFirst = [&](const NodePtr& right, const NodePtr& left) {
            return sortFunc(left->Value, right->Value) == 1;
        };
        std::vector<NodePtr> nodes = ChainedNodes();
        std::vector<NodePtr> merged(nodes.size());
        for (std::size_t step = 1; step < nodes.size(); step *= 2, nodes.swap(merged)) {
            const auto at = [&](std::size_t index) { return nodes.begin() + std::min(index, nodes.size()); };
            for (std::size_t i = 0; i < nodes.size(); i += 2 * step) {
                std::merge(at(i), at(i + step), at(i + step), at(i + 2 * step), merged.begin() + i, rightComesFirst);
            }
        }
        Rechain(nodes);
    }

    /// An insertion sort: equal values end up in the reverse of their order.
    void Sort_(const SortFunc& sortFunc) {
        std::vector<NodePtr> sorted;
        for (const NodePtr& node : ChainedNodes()) {
            const auto belongsAfter = [&](const NodePtr& other) { return sortFunc(node->Value, other->Value) == 1; };
            sorted.insert(std::ranges::find_if_not(sorted, belongsAfter), node);
        }
        Rechain(sorted);
    }

private:
    using Entry = std::pair<TKey, NodePtr>;

    bool Insert(const TKey& key, TValue value, NodePtr previous, NodePtr next) {
        if (ContainsKey(key)) return false;
        const NodePtr node = TakeNode();
        node->Key = key;
        node->Value = std::move(value);
        m_dict.emplace(key, node);
        Join(previous, node);
        Join(node, next);
        return true;
    }

    NodePtr TakeNode() {
        if (m_freeNodes.empty()) return std::make_shared<Node>();
        NodePtr node = std::move(m_freeNodes.back());
        m_freeNodes.pop_back();
        return node;
    }

    /// Makes the two neighbours; null stands for an end of the chain.
    void Join(const NodePtr& left, const NodePtr& right) {
        (left ? left->Next : m_first) = right;
        if (right) {
            right->Previous = left;
        } else {
            m_current = left;
        }
    }

    std::vector<NodePtr> ChainedNodes() const {
        std::vector<NodePtr> nodes;
        for (NodePtr node = m_first; node; node = node->Next) nodes.push_back(node);
        return nodes;
    }

    void Rechain(const std::vector<NodePtr>& nodes) {
        NodePtr last;
        for (const NodePtr& node : nodes) Join(std::exchange(last, node), node);
        Join(last, nullptr);
    }

    // Kept in one array, so that a table which is refilled every frame stops allocating.
    tsl::ordered_map<TKey, NodePtr, std::hash<TKey>, std::equal_to<>, std::allocator<Entry>, std::vector<Entry>> m_dict;
    std::vector<NodePtr> m_freeNodes;
    NodePtr m_first;
    NodePtr m_current;
};

struct HashLinedQueryExtensions {
    /// The sequence that Where answers. It steps only when asked to, and each walk starts again at the first node.
    template <class Node, class Predicate>
    struct Matches {
        struct iterator {
            auto& operator*() const { return node->Value; }
            bool operator==(std::default_sentinel_t) const { return !node; }

            iterator& operator++() {
                node = node->Next;
                return Settle();
            }

            iterator& Settle() {
                while (node && !(*predicate)(node->Value)) node = node->Next;
                return *this;
            }

            std::shared_ptr<Node> node;
            const Predicate* predicate;
        };

        iterator begin() const { return iterator{first, &predicate}.Settle(); }
        std::default_sentinel_t end() const { return {}; }

        std::shared_ptr<Node> first;
        Predicate predicate;
    };

    /// The values from that node on for which the predicate holds.
    template <class Node, class Predicate>
    static Matches<Node, Predicate> Where(std::shared_ptr<Node> first, Predicate predicate) {
        return {std::move(first), std::move(predicate)};
    }
};

}  // namespace QelEngine
