#pragma once

#include <string>

#include <tsl/ordered_map.h>

#include "sdk/NativeTypes.h"

namespace Zarn {

using Dictionary = tsl::ordered_map<std::string, Text>;

/// Builds and reads the native library's dictionaries. Their handles are never released.
class SDKHelper : public CoreDLLName {
public:
    static Handle DictionaryMake();
    static void DictionaryAdd(Handle dict, TextView key, TextView value);
    static Handle ToDictionary(const Dictionary& eventData);

    /// Of two equal keys the later holds. Throws on a key without a text.
    static Dictionary ParseDictionary(Handle dict);

    /// The text of a key or a value.
    static Text Safe2String(Handle value);
};

}  // namespace Zarn
