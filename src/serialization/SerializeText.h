#pragma once

#include "platform/base/Delegate.h"
#include "serialization/CSerialzieTextStream.h"
#include "serialization/Collections.h"
#include "serialization/Serializer.h"

/// Reads or writes records in the text format (docs/serialization.md), in memory or bound to a file. A name becomes the
/// key of its line; reading ignores the names and takes the lines in order. Malformed or short text never throws.
class SerializeText : public Serialization::Serializer<CSerialzieTextStream> {
public:
    template <class T>
    using SerializeArrayNode = std::type_identity_t<Delegate<void(SerializeText& ar, T& value)>>;
    template <class Key, class Value>
    using SerializeIterator = Delegate<void(SerializeText& ar, Key& key, Value& value)>;

    explicit SerializeText(SerializeType arType) : Serializer(arType) {}
    /// Copies the bytes, in every mode.
    SerializeText(SerializeType arType, Platform::ByteView pData) : Serializer(arType, pData) {}
    SerializeText(SerializeType arType, Platform::ByteView pData, int nDataSize)
        : Serializer(arType, pData, nDataSize) {}
    /// A reader loads the file now, and finds a missing one empty. A writer touches it at Flush, Close and its own end.
    SerializeText(SerializeType arType, const std::filesystem::path& szFileName) : Serializer(arType) {
        Bind(szFileName);
    }

    template <Serialization::TextValue T>
    void Read(std::string_view szName, T& value) {
        if constexpr (Serialization::TextArray<T>) {
            m_arFile.ReadArray(szName, value);
        } else {
            m_arFile.ReadValue(szName, value);
        }
    }

    template <Serialization::TextValue T>
    void Write(std::string_view szName, const T& value) {
        if constexpr (Serialization::TextArray<T>) {
            m_arFile.WriteArray(szName, value);
        } else {
            m_arFile.WriteValue(szName, value);
        }
    }
    void Write(std::string_view szName, std::string_view value) { m_arFile.WriteValue(szName, value); }

    template <Serialization::TextValue T>
    void ReadWriteValue(std::string_view szName, T& value) {
        IsLoading() ? Read(szName, value) : Write(szName, value);
    }

    /// Only the count line; reading makes that many default elements, which are the caller's to serialize.
    template <class T>
    void SerializeArray(std::string_view szName, std::vector<T>& aValue) {
        const std::size_t count = ReadWriteCount(szName, aValue.size());
        if (IsLoading()) Serialization::ResetArray(aValue, count);
    }

    /// The count line, then the callback on each slot. A holder that is being read starts null, and may stay so.
    template <class T>
    void SerializeArray(std::string_view szName, std::vector<T>& aValue, const SerializeArrayNode<T>& serializeFunc) {
        SerializeArray(szName, aValue);
        for (T& slot : aValue) serializeFunc(*this, slot);
    }

    /// The same lines. The callback writes from copies; it reads into new elements, and drops one by making it null.
    template <class T>
    void SerializeArray(std::string_view szName, std::vector<T>& aValue, const SerializeArrayNode<T>& serializeFunc,
                        Serialization::AsList) {
        Serialization::VisitList(*this, ReadWriteCount(szName, aValue.size()), aValue, serializeFunc);
    }

    /// The count line, then a line with that key for each string. Unlike ReadWriteValue, this keeps empty strings.
    void SerializeArray(std::string_view szName, std::vector<std::string>& aValue, std::string_view szKey);

    /// Follows the rules of CSerialize::SerializeDictionary.
    template <class Map>
    void SerializeDictionary(
        std::string_view szName, Map& aValue,
        const SerializeIterator<typename Map::key_type, typename Map::mapped_type>& serializeFunc) {
        Serialization::VisitDictionary(*this, ReadWriteCount(szName, aValue.size()), aValue, serializeFunc);
    }

private:
    std::size_t ReadWriteCount(std::string_view szName, std::size_t size);
};
