#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <type_traits>

#include "platform/base/CHandle.h"
#include "sdk/NativeTypes.h"
#include "sdk/ZarnCore.h"

/// Calls a function of ZarnCore.h in the native library, which is loaded from beside libqel when it is first needed
/// and never unloaded. Texts go in as TextView and come back as Text. Throws MissingNative. From any thread.
#define ZARN_CALL(entry, ...) ::Zarn::Detail::Entry<#entry, decltype(::entry)>::Call(__VA_ARGS__)

namespace Zarn {

/// Any other answer is false, also one that is not 0.
inline bool IsTrue(std::int32_t answer) {
    return answer == 1;
}

namespace Detail {

using CText = Platform::CHandle<char, free>;

void* FindEntry(const char* name);
Text TakeText(CText text);

/// The library's own copy of a text argument, for the length of one call.
class LentText {
public:
    explicit LentText(TextView text);
    operator const char*() const { return m_copy.get(); }

private:
    CText m_copy;
};

template <std::size_t Size>
struct EntryName {
    constexpr EntryName(const char (&name)[Size]) { std::copy_n(name, Size, text); }
    char text[Size]{};
};

template <EntryName Name, class Signature>
class Entry;

template <EntryName Name, class R, class... Params>
class Entry<Name, R(Params...)> {
    template <class Param, class ForText>
    using IfText = std::conditional_t<std::is_same_v<Param, const char*>, ForText, Param>;

public:
    static auto Call(IfText<Params, TextView>... args) {
        // A search that throws leaves the static unset, so the next call searches again.
        static const auto function = reinterpret_cast<R (*)(Params...)>(FindEntry(Name.text));
        if constexpr (std::is_same_v<R, char*>) {
            return TakeText(CText(function(IfText<Params, LentText>(args)...)));
        } else {
            return function(IfText<Params, LentText>(args)...);
        }
    }
};

}  // namespace Detail
}  // namespace Zarn
