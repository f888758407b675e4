#pragma once

#include <cstdint>
#include <string>

namespace QelEngine::Detail {
enum class Decimals { Two, Fewest };
std::string ReadableSize(std::uint64_t size, Decimals decimals);
}  // namespace QelEngine::Detail

struct LongExtensions {
    /// "1023B", "1.50KB", "2.00MB".
    static std::string ToReadableSize(std::int64_t size);
};

struct DictionaryExtensions {
    /// The value under the key. When there is none, the factory is called once and its answer stored.
    template <class Dictionary, class Factory>
    static auto& GetOrAdd(Dictionary& dictionary, const typename Dictionary::key_type& key, Factory&& valueFactory) {
        if (!dictionary.contains(key)) dictionary.insert_or_assign(key, valueFactory());
        return dictionary.at(key);
    }
};
