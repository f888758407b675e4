#include "serialization/SerializeText.h"

void SerializeText::SerializeArray(std::string_view szName, std::vector<std::string>& aValue, std::string_view szKey) {
    SerializeArray(szName, aValue);
    for (std::string& element : aValue) ReadWriteValue(szKey, element);
}

std::size_t SerializeText::ReadWriteCount(std::string_view szName, std::size_t size) {
    auto count = static_cast<int>(size);
    ReadWriteValue(szName, count);
    return IsLoading() ? Serialization::CappedCount(count) : size;
}
