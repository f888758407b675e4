#pragma once

#include <concepts>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// How both serializers walk the elements of a collection, once its count is read or written.
namespace Serialization {

/// A stored count above this, or below 0, reads as 0.
inline constexpr int kMaxCount = 1 << 20;

constexpr std::size_t CappedCount(int stored) {
    return stored >= 0 && stored <= kMaxCount ? stored : 0;
}

/// Chooses the list form of SerializeArray: `ar.SerializeArray(panels, SerializePanel, Serialization::AsList())`.
struct AsList {};

/// The holders that can be null. Every other type is a plain value, which never is.
template <class T>
concept Nullable = std::same_as<T, std::shared_ptr<typename T::element_type>> ||
                   std::same_as<T, std::unique_ptr<typename T::element_type>> ||
                   std::same_as<T, std::optional<typename T::value_type>>;

template <class T>
bool IsNull(const T& value) {
    if constexpr (Nullable<T>) return !value;
    return false;
}

/// The value itself, or what its holder holds; a null holder is given a new one first.
template <class T>
auto& Filled(T& value) {
    if constexpr (!Nullable<T>) {
        return value;
    } else {
        if (!value) {
            if constexpr (requires { value.emplace(); }) {
                value.emplace();
            } else {
                value = std::make_unique<typename T::element_type>();
            }
        }
        return *value;
    }
}

/// What a writing callback is handed, so that it cannot change the collection: a copy, for all that can be copied.
template <class T>
std::conditional_t<std::copy_constructible<T>, T, T&> CopyForWriting(T& value) {
    return value;
}

template <class T>
void ResetArray(std::vector<T>& array, std::size_t count) {
    array.clear();
    array.resize(count);
}

template <class Archive, class T, class Visit>
void VisitList(Archive& ar, std::size_t count, std::vector<T>& list, const Visit& visit) {
    if (!ar.IsLoading()) {
        for (T& element : list) {
            auto&& copy = CopyForWriting(element);
            visit(ar, copy);
        }
        return;
    }
    ResetArray(list, count);
    for (T& element : list) {
        Filled(element);
        visit(ar, element);
    }
    std::erase_if(list, IsNull<T>);
}

template <class Archive, class Map, class Visit>
void VisitDictionary(Archive& ar, std::size_t count, Map& map, const Visit& visit) {
    using Key = typename Map::key_type;
    using Value = typename Map::mapped_type;
    if (!ar.IsLoading()) {
        for (const auto& entry : map) {
            Key key = entry.first;
            // The iterators of an ordered map show their values as constant, although they are not.
            auto&& value = CopyForWriting(const_cast<Value&>(entry.second));
            visit(ar, key, value);
        }
        return;
    }
    map.clear();
    for (std::size_t i = 0; i < count; ++i) {
        Key key{};
        Value value{};
        visit(ar, key, value);
        if (!IsNull(key) && !IsNull(value)) map.insert_or_assign(std::move(key), std::move(value));
    }
}

}  // namespace Serialization
