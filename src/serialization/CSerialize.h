#pragma once

#include "platform/base/Delegate.h"
#include "serialization/CSerialzieStream.h"
#include "serialization/Collections.h"
#include "serialization/Serializer.h"

class CSerialize;

/// A record that reads or writes its fields, by the serializer's mode, through one code path.
class ISerializable {
public:
    virtual ~ISerializable() = default;
    virtual void Serialize(CSerialize& ar) = 0;
};

namespace Serialization {
/// An ISerializable, as a plain value or in a shared_ptr, unique_ptr or optional.
template <class T>
concept Record = requires(T& value, CSerialize& ar) { Filled(value).Serialize(ar); };
}  // namespace Serialization

/// Reads or writes records in the binary format (docs/serialization.md), in memory or bound to a file.
///
///     void Hero::Serialize(CSerialize& ar) {
///         ar.ReadWriteValue(name);
///         ar.SerializeStructArray(items);
///     }
///
/// Short or damaged data never throws; it gives the defaults of CSerialzieStream and empty collections.
class CSerialize : public Serialization::Serializer<CSerialzieStream> {
public:
    template <class T>
    using SerializeValue = std::type_identity_t<Delegate<void(CSerialize& ar, T& tValue)>>;
    template <class T>
    using SerializeArrayNode = SerializeValue<T>;
    template <class Key, class Value>
    using SerializeIterator = Delegate<void(CSerialize& ar, Key& key, Value& value)>;

    explicit CSerialize(SerializeType arType) : Serializer(arType) {}
    /// A reader uses the caller's bytes, which must outlive the reading; a writer copies them.
    CSerialize(SerializeType arType, Platform::ByteView buffer) : Serializer(arType, buffer) {}
    CSerialize(SerializeType arType, Platform::ByteView buffer, int nBufSize) : Serializer(arType, buffer, nBufSize) {}
    /// A reader loads the file now, and finds a missing one empty. A writer touches it at Flush, Close and its own end.
    CSerialize(SerializeType arType, const std::filesystem::path& szFileName) : Serializer(arType) { Bind(szFileName); }

    // Start another pass, with version 0. A bound file stays bound.
    void ResetStream(SerializeType arType);
    void ResetStream(SerializeType arType, Platform::ByteView buffer, int nBufSize);

    // The run's shared reader and writer, reset by every call. Main thread only.
    static CSerialize& ReadStream(Platform::ByteView buffer, int nBuffSize);
    static CSerialize& WriteStream();

    template <Serialization::BinaryValue T>
    void Read(T& value) {
        m_arFile.ReadValue(value);
    }
    void ReadStringUTF8(std::string& value, int nLen) { m_arFile.ReadStringUTF8(value, nLen); }
    void ReadStringUTF32(std::string& value, int nLen) { m_arFile.ReadStringUTF32(value, nLen); }
    void ReadArray(Platform::Bytes& value, int nLen) { m_arFile.ReadArray(value, nLen); }

    template <Serialization::BinaryValue T>
    void Write(const T& value) {
        m_arFile.WriteValue(value);
    }
    void Write(std::string_view value) { m_arFile.WriteString(value); }
    void WriteStringUTF8(std::string_view value, int nSize) { m_arFile.WriteStringUTF8(value, nSize); }
    void WriteStringUTF32(std::string_view value, int nSize) { m_arFile.WriteStringUTF32(value, nSize); }
    void WriteArray(Platform::ByteView value, int nLen) { m_arFile.WriteArray(value, nLen); }
    void PushTextString(std::string_view text) { m_arFile.PushTextString(text); }
    void PushTextString(Platform::ByteView bytes) { m_arFile.PushTextString(bytes); }

    // The next value, or the default when the data is too short.
    std::uint8_t ReadByte(std::uint8_t yDef) { return ReadOr(yDef); }
    bool ReadBool(bool bDef) { return ReadOr(bDef); }
    short ReadInt16(short nDef) { return ReadOr(nDef); }
    int ReadInt32(int nDef) { return ReadOr(nDef); }
    float ReadFloat(float fDef) { return ReadOr(fDef); }
    std::string ReadString(std::string_view szDef);

    template <Serialization::BinaryValue T>
    void ReadWriteValue(T& tValue) {
        IsLoading() ? Read(tValue) : Write(tValue);
    }
    void ReadWriteStringUTF8(std::string& tValue, int nSize);
    void ReadWriteStringUTF32(std::string& tValue, int nSize);
    void ReadWriteArray(Platform::Bytes& tValue, int nSize);

    // A null holder is given a new value first, in both directions.
    template <Serialization::Record T>
    void ReadWriteValue(T& tValue) {
        Serialization::Filled(tValue).Serialize(*this);
    }
    template <class T>
    void ReadWriteValue(T& tValue, const SerializeValue<T>& func) {
        AutoNewValue(tValue);
        func(*this, tValue);
    }
    template <class T>
    void AutoNewValue(T& tValue) {
        Serialization::Filled(tValue);
    }

    /// Only the count; reading makes that many default elements, which are the caller's to serialize.
    template <class T>
    void SerializeArray(std::vector<T>& aValue) {
        const std::size_t count = ReadWriteCount(aValue.size());
        if (IsLoading()) Serialization::ResetArray(aValue, count);
    }

    /// The count, then the callback on each slot. A holder that is being read starts null, and may stay so.
    template <class T>
    void SerializeArray(std::vector<T>& aValue, const SerializeArrayNode<T>& serializeFunc) {
        SerializeArray(aValue);
        for (T& slot : aValue) serializeFunc(*this, slot);
    }

    /// The same bytes. The callback writes from copies; it reads into new elements, and drops one by making it null.
    template <class T>
    void SerializeArray(std::vector<T>& aValue, const SerializeArrayNode<T>& serializeFunc, Serialization::AsList) {
        Serialization::VisitList(*this, ReadWriteCount(aValue.size()), aValue, serializeFunc);
    }

    /// The count, then each record. A null element is written as a new record, and stays null.
    template <Serialization::Record T>
    void SerializeObjectArray(std::vector<T>& aValue) {
        SerializeArray(aValue);
        for (T& element : aValue) {
            if (!IsLoading() && Serialization::IsNull(element)) {
                T standIn{};
                ReadWriteValue(standIn);
            } else {
                ReadWriteValue(element);
            }
        }
    }

    template <Serialization::Record T>
    void SerializeStructArray(std::vector<T>& aValue) {
        SerializeObjectArray(aValue);
    }

    /// Unlike ReadWriteValue, data that runs out still gives as many elements as the count says.
    template <Serialization::OneOf<int, std::string> T>
    void SerializeBaseArray(std::vector<T>& aValue) {
        SerializeArray(aValue);
        for (T& element : aValue) ReadWriteValue(element);
    }

    /// For any standard or ordered map. The callback writes from copies and reads into defaults; an entry whose key or
    /// value it leaves null is dropped, and of equal keys the last one holds.
    template <class Map>
    void SerializeDictionary(
        Map& aValue, const SerializeIterator<typename Map::key_type, typename Map::mapped_type>& serializeFunc) {
        Serialization::VisitDictionary(*this, ReadWriteCount(aValue.size()), aValue, serializeFunc);
    }

private:
    template <class T>
    T ReadOr(T value) {
        Read(value);
        return value;
    }

    std::size_t ReadWriteCount(std::size_t size);
};
