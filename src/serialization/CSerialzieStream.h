#pragma once

#include <bit>
#include <cstring>
#include <span>
#include <string_view>

#include "serialization/SerializeBuffer.h"
#include "serialization/StoredTypes.h"

enum class SeekOrigin { Begin, Current, End };

/// The bytes of the binary format (docs/serialization.md), with a read and a write for each of its types.
///
/// Short or damaged data is no error: a scalar keeps its value, a string or an array comes back empty. Typed reads are
/// bounded by the capacity, not the length. A negative width counts as 0; a range outside the caller's array throws.
class CSerialzieStream : public SerializeBuffer {
public:
    explicit CSerialzieStream(SerializeType arType) : SerializeBuffer(arType) {}
    CSerialzieStream(SerializeType arType, Platform::ByteView buffer, int nBufSize);
    CSerialzieStream(SerializeType arType, Platform::ByteView buffer)
        : CSerialzieStream(arType, buffer, CheckedSize(buffer.size())) {}

    /// Starts at position 0 in every mode. Read mode uses the caller's bytes, which must outlive the reading; the
    /// other modes copy them.
    void ResetStream(SerializeType arType, Platform::ByteView buffer, int nBufSize);
    /// Empties the stream and keeps its capacity.
    void ResetStream(SerializeType arType);

    /// The position: after sequential writing, the number of bytes written.
    int GetBufferSize() const { return static_cast<int>(m_nPos); }

    std::int64_t Length() const { return m_nSize; }
    std::int64_t Position() const { return m_nPos; }
    void Position(std::int64_t value) { Seek(value, SeekOrigin::Begin); }
    /// Stays within the capacity. From the end, the offset counts backwards. A writer that passes its length adds
    /// zeros.
    std::int64_t Seek(std::int64_t offset, SeekOrigin origin);
    /// Stays within the capacity. A writer that gains length adds zeros.
    void SetLength(std::int64_t value);
    /// Answers how many bytes there were, up to the length.
    int Read(std::span<std::uint8_t> buffer, int offset, int count);
    void Write(Platform::ByteView buffer, int offset, int count);

    static void CopyArray(Platform::ByteView src, int nSrcOffset, std::span<std::uint8_t> des, int nDesOffset,
                          int count);
    /// Reverses the 2, 4 or 8 bytes at that place.
    void swap_int(int nIntSize, int nPos);
    /// swap_int for a big-endian stream, which this format never has.
    void AutoSwapInt(int nIntSize, int nPos) {
        if (!m_bLittleByte) swap_int(nIntSize, nPos);
    }

    template <Serialization::BinaryScalar T>
    void ReadInt(T& value);
    template <Serialization::BinaryScalar T>
    void WriteInt(T value);

    void ReadString(std::string& value) {
        const std::size_t count = ReadCount();
        Decode(HasBytesLeft(count) ? Platform::AsText({Take(count), count}) : std::string_view(), value);
    }
    void WriteString(std::string_view value) {
        WriteInt(CheckedSize(value.size()));
        PushTextString(value);
    }

    template <Serialization::BinaryElement T>
    void ReadIntArray(std::vector<T>& vArray);
    template <Serialization::BinaryElement T>
    void WriteIntArray(const std::vector<T>& vArray);

    /// Any value of the format, through the operation for its type. Of a vector or a rotation the floats for which the
    /// data runs out keep their value; of a rectangle or a box they are 0.
    template <Serialization::BinaryValue T>
    void ReadValue(T& value);
    template <Serialization::BinaryValue T>
    void WriteValue(const T& value);

    // Fields of a fixed width, cut or padded with zeros. Reading a string moves on by the width even if it is not
    // there.
    void ReadStringUTF8(std::string& value, int nLen);
    void ReadStringUTF32(std::string& value, int nLen);
    /// An array shorter than the field is lengthened first.
    void ReadArray(Platform::Bytes& vArray, int nLen);
    void WriteStringUTF8(std::string_view value, int nSize) { WriteArray(Platform::AsBytes(value), nSize); }
    void WriteStringUTF32(std::string_view value, int nSize);
    void WriteArray(Platform::ByteView vArray, int nLen) { WriteField(vArray, SizeOf(nLen)); }

    // Without a count.
    void PushTextString(std::string_view text) { Append(Platform::AsBytes(text)); }
    void PushTextString(Platform::ByteView bytes) { Append(bytes); }

    bool HasBytesLeft(std::size_t count) const { return m_nPos + count <= m_nSizeMax; }

private:
    static constexpr bool m_bLittleByte = true;
    static_assert(std::endian::native == std::endian::little, "numbers are stored as they lie in memory");

    /// Moves over bytes that are known to be there.
    const std::uint8_t* Take(std::size_t count) {
        m_nPos += count;
        return m_pData + (m_nPos - count);
    }

    /// The count in front of a string or an array; 0 when it is missing or negative.
    std::size_t ReadCount() {
        int count = 0;
        ReadInt(count);
        return SizeOf(count);
    }

    /// Raises the length of a writer, with zeros.
    void Lengthen(std::size_t length);
    /// Empty when the field does not fit.
    Platform::ByteView ReadField(std::size_t width);
    void WriteField(Platform::ByteView content, std::size_t width);
};

template <Serialization::BinaryScalar T>
void CSerialzieStream::ReadInt(T& value) {
    if (!HasBytesLeft(sizeof(T))) return;
    const std::uint8_t* bytes = Take(sizeof(T));
    if constexpr (std::same_as<T, bool>) {
        value = bytes[0] != 0;
    } else if constexpr (std::same_as<T, Platform::Color32>) {
        value = {.r = bytes[1], .g = bytes[2], .b = bytes[3], .a = bytes[0]};
    } else {
        std::memcpy(&value, bytes, sizeof(T));
    }
}

template <Serialization::BinaryScalar T>
void CSerialzieStream::WriteInt(T value) {
    if constexpr (std::same_as<T, Platform::Color32>) {
        Append(std::array{value.a, value.r, value.g, value.b});
    } else {
        std::memcpy(Claim(sizeof(T)), &value, sizeof(T));
    }
}

template <Serialization::BinaryElement T>
void CSerialzieStream::ReadIntArray(std::vector<T>& vArray) {
    constexpr std::size_t kLeastWidth = std::same_as<T, std::string> ? sizeof(int) : sizeof(T);
    const std::size_t count = ReadCount();
    const std::size_t size = count * kLeastWidth;
    // Arrays of strings and vectors may be cut short, so their count only has to be plausible for the whole buffer.
    const bool fits = Serialization::BinaryScalar<T> ? HasBytesLeft(size) : size <= m_nSizeMax;
    vArray.assign(fits ? count : 0, T());
    if constexpr (std::is_arithmetic_v<T>) {
        if (!vArray.empty()) std::memcpy(vArray.data(), Take(size), size);
    } else {
        for (T& element : vArray) ReadValue(element);
    }
}

template <Serialization::BinaryElement T>
void CSerialzieStream::WriteIntArray(const std::vector<T>& vArray) {
    WriteInt(CheckedSize(vArray.size()));
    if constexpr (std::is_arithmetic_v<T>) {
        Append({reinterpret_cast<const std::uint8_t*>(vArray.data()), vArray.size() * sizeof(T)});
    } else {
        if constexpr (!std::same_as<T, std::string>) auto_grow(CheckedSize(vArray.size() * sizeof(T)));
        for (const T& element : vArray) WriteValue(element);
    }
}

template <Serialization::BinaryValue T>
void CSerialzieStream::ReadValue(T& value) {
    using namespace Serialization;
    if constexpr (BinaryScalar<T>) {
        ReadInt(value);
    } else if constexpr (Geometry<T>) {
        auto floats = OneOf<T, Platform::Rect, Platform::Bounds> ? FloatsOf<T>() : ToFloats(value);
        if (HasBytesLeft(sizeof floats)) [[likely]] {
            std::memcpy(floats.data(), Take(sizeof floats), sizeof floats);
        } else {
            for (float& part : floats) ReadInt(part);
        }
        value = FromFloats<T>(floats);
    } else if constexpr (BinaryArray<T>) {
        ReadIntArray(value);
    } else {
        ReadString(value);
    }
}

template <Serialization::BinaryValue T>
void CSerialzieStream::WriteValue(const T& value) {
    using namespace Serialization;
    if constexpr (BinaryScalar<T>) {
        WriteInt(value);
    } else if constexpr (Geometry<T>) {
        const auto floats = ToFloats(value);
        std::memcpy(Claim(sizeof floats), floats.data(), sizeof floats);
    } else if constexpr (BinaryArray<T>) {
        WriteIntArray(value);
    } else {
        WriteString(value);
    }
}
