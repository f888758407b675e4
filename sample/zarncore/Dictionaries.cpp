#include "Support.h"
#include "sdk/ZarnCore.h"

using namespace StandIn;

namespace {

/// The handle of a key or a value is the address of its text. Of two entries with one key, both are kept.
struct Entry {
    Text key;
    Text value;
};
using Dictionary = std::deque<Entry>;

struct Cursor {
    std::size_t next = 0;
};

/// No caller releases a handle, so each lasts until the process ends.
template <class T>
T* MakeForGood() {
    static std::mutex mutex;
    static std::deque<T> made;
    const std::lock_guard lock(mutex);
    return &made.emplace_back();
}

Dictionary& EntriesOf(void* dict) {
    return *static_cast<Dictionary*>(dict);
}

}  // namespace

void* CDictionaryMake() {
    return MakeForGood<Dictionary>();
}

void* CDictionaryAdd(void* dict, const char* key, const char* value) {
    EntriesOf(dict).push_back({Keep(key), Keep(value)});
    return dict;
}

void* CDictionayAllKeys(void* /*dict*/) {
    return MakeForGood<Cursor>();
}

int32_t CDictionayHasNext(void* dict, void* allKeys) {
    return dict && static_cast<Cursor*>(allKeys)->next < EntriesOf(dict).size();
}

void* CDictionayNextKey(void* dict, void* allKeys) {
    if (!CDictionayHasNext(dict, allKeys)) return nullptr;
    return &EntriesOf(dict)[static_cast<Cursor*>(allKeys)->next++].key;
}

void* CDictionayNextValue(void* dict, void* /*allKeys*/, void* key) {
    for (Entry& entry : EntriesOf(dict)) {
        if (&entry.key == key) return &entry.value;
    }
    return nullptr;
}

char* CDictionayNextStringValue(void* dict, void* allKeys, void* key) {
    return Safe2String(CDictionayNextValue(dict, allKeys, key));
}

char* Safe2String(void* value) {
    return value ? HandOver(*static_cast<Text*>(value)) : nullptr;
}
