/*
 * Copies dictionaries across the native boundary in both directions, one entry at a time through
 * opaque handles.
 */
#include "sdk/SDKHelper.h"

#include "sdk/Entry.h"

namespace Zarn {

Handle SDKHelper::DictionaryMake() {
    return ZARN_CALL(CDictionaryMake);
}

void SDKHelper::DictionaryAdd(Handle dict, TextView key, TextView value) {
    ZARN_CALL(CDictionaryAdd, dict, key, value);
}

Handle SDKHelper::ToDictionary(const Dictionary& eventData) {
    Handle dict = DictionaryMake();
    for (const auto& [key, value] : eventData) DictionaryAdd(dict, key, value);
    return dict;
}

Dictionary SDKHelper::ParseDictionary(Handle dict) {
    Dictionary parsed;
    Handle allKeys = ZARN_CALL(CDictionayAllKeys, dict);
    // HasNext must come before each NextKey, and an empty dictionary ends the loop at once.
    while (IsTrue(ZARN_CALL(CDictionayHasNext, dict, allKeys))) {
        Handle key = ZARN_CALL(CDictionayNextKey, dict, allKeys);
        const Text name = Safe2String(key);
        if (!name) throw std::runtime_error("a dictionary of the native library has a null key");
        // A repeated key overwrites the value but keeps its first place: a=1, b=2, a=3 gives a=3,
        // b=2. A null value stays null.
        parsed[*name] = ZARN_CALL(CDictionayNextStringValue, dict, allKeys, key);
    }
    return parsed;
}

Text SDKHelper::Safe2String(Handle value) {
    return ZARN_CALL(Safe2String, value);
}

}  // namespace Zarn
