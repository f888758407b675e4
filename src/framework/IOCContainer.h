#pragma once

#include <concepts>
#include <iterator>
#include <memory>
#include <utility>

#include <tsl/ordered_map.h>

#include "framework/TypeKey.h"

namespace Mosk::Framework {

/// What an IOCContainer can hold. Every model, system and utility is one.
class IInstance {
public:
    virtual ~IInstance() = default;
};

/// Holds one object for each type that was named in a Register call, in the order of first registration.
class IOCContainer {
    using Instances = tsl::ordered_map<TypeKey, std::shared_ptr<IInstance>>;

public:
    /// The objects that are a T, whatever their keys. Reads the container as it is walked, and must not outlive it.
    template <class T>
    class Sequence;

    /// Replaces, in its place, what was registered under T before.
    template <std::derived_from<IInstance> T>
    void Register(std::shared_ptr<T> instance) {
        // Freed only when the map is whole again, as its destructor may look at it.
        const auto replaced = std::exchange(m_instances[typeid(T)], std::move(instance));
    }

    /// The object registered under exactly T, or null.
    template <class T>
    std::shared_ptr<T> Get() const {
        const auto found = m_instances.find(typeid(T));
        return found == m_instances.end() ? nullptr : std::dynamic_pointer_cast<T>(found->second);
    }

    template <class T>
    Sequence<T> GetInstancesByType() const {
        return Sequence<T>(m_instances);
    }

    void Clear() { Instances().swap(m_instances); }

private:
    Instances m_instances;
};

template <class T>
class IOCContainer::Sequence {
public:
    class Iterator {
    public:
        using value_type = std::shared_ptr<T>;
        using difference_type = std::ptrdiff_t;

        explicit Iterator(const Instances& instances) : m_instances(&instances) { ++*this; }

        const value_type& operator*() const { return m_current; }
        bool operator==(std::default_sentinel_t) const { return !m_current; }

        Iterator& operator++() {
            m_current = nullptr;
            while (!m_current && m_next < m_instances->size()) {
                m_current = std::dynamic_pointer_cast<T>(m_instances->nth(m_next++)->second);
            }
            return *this;
        }
        void operator++(int) { ++*this; }

    private:
        const Instances* m_instances;
        std::size_t m_next = 0;
        value_type m_current;
    };

    explicit Sequence(const Instances& instances) : m_instances(&instances) {}

    Iterator begin() const { return Iterator(*m_instances); }
    std::default_sentinel_t end() const { return {}; }

private:
    const Instances* m_instances;
};

}  // namespace Mosk::Framework
