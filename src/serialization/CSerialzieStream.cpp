/*
 * Moves one position through a buffer for resets, seeks, raw copies and fixed-width fields. Read
 * stops at the length m_nSize, while field reads may go on to the capacity m_nSizeMax. Fixed-width
 * strings are read through ReadField and written through WriteField, which settle missing data,
 * cutting and padding. Ranges in a caller's array pass through RangeOf, which throws before a byte
 * is moved.
 */
#include "serialization/CSerialzieStream.h"

#include <stdexcept>

#include <fmt/core.h>

using namespace Platform;

namespace {

// A count of 0 or less gives an empty range whatever the offset. The 64-bit sum keeps two large
// ints from overflowing; offset 3 with count 4 in an array of 6 ends at 7 and throws.
template <class Byte>
std::span<Byte> RangeOf(std::span<Byte> array, int offset, int count) {
    if (count <= 0) return {};
    if (offset < 0 || std::int64_t{offset} + count > std::ssize(array)) {
        throw std::out_of_range(fmt::format("{} bytes at {} lie outside an array of {}", count, offset, array.size()));
    }
    return array.subspan(offset, count);
}

template <class Text>
Text BeforeFirstZero(Text text) {
    return text.substr(0, text.find(typename Text::value_type()));
}

}  // namespace

CSerialzieStream::CSerialzieStream(SerializeType arType, ByteView buffer, int nBufSize) : SerializeBuffer(arType) {
    ResetStream(arType, buffer, nBufSize);
}

void CSerialzieStream::ResetStream(SerializeType arType, ByteView buffer, int nBufSize) {
    if (arType == SerializeType::read) {
        Borrow(buffer, nBufSize);
    } else {
        Copy(buffer, nBufSize);
    }
    m_arType = arType;
}

void CSerialzieStream::ResetStream(SerializeType arType) {
    // The bytes of the read pass are not copied: their owner may have freed them by now.
    if (arType != SerializeType::read && borrowed()) Copy({}, static_cast<int>(m_nSizeMax));
    m_arType = arType;
    Flush();
}

std::int64_t CSerialzieStream::Seek(std::int64_t offset, SeekOrigin origin) {
    constexpr std::int64_t kFarthest = kMaxSize;
    // Cut first, so that the sums below cannot overflow. With length 10 and capacity 16, End with
    // offset -3 gives 13, and a writer is lengthened to match.
    offset = std::clamp(offset, -kFarthest, kFarthest);
    std::int64_t target = Position();
    switch (origin) {
        case SeekOrigin::Begin: target = offset; break;
        case SeekOrigin::Current: target += offset; break;
        case SeekOrigin::End: target = Length() - offset; break;
    }
    m_nPos = std::clamp<std::int64_t>(target, 0, m_nSizeMax);
    if (CanWrite()) Lengthen(m_nPos);
    return Position();
}

void CSerialzieStream::SetLength(std::int64_t value) {
    const std::size_t length = std::clamp<std::int64_t>(value, 0, m_nSizeMax);
    // Must run before m_nSize changes, because the zeros start at the old length.
    if (CanWrite()) Lengthen(length);
    m_nSize = length;
    m_nPos = std::min(m_nPos, m_nSize);
}

void CSerialzieStream::Lengthen(std::size_t length) {
    // What a writer gains reads as zeros, not as the bytes of an earlier pass that the buffer still holds.
    if (length <= m_nSize) return;
    std::fill_n(Own() + m_nSize, length - m_nSize, 0);
    m_nSize = length;
}

int CSerialzieStream::Read(std::span<std::uint8_t> buffer, int offset, int count) {
    // Negative when the position lies past the length. At position 8 of length 10, a count of 5
    // becomes 2, and only those 2 must fit the caller's array.
    count = static_cast<int>(std::min<std::int64_t>(count, Length() - Position()));
    if (count <= 0) return 0;
    const auto target = RangeOf(buffer, offset, count);
    std::copy_n(Take(count), count, target.begin());
    return count;
}

void CSerialzieStream::Write(ByteView buffer, int offset, int count) {
    Append(RangeOf(buffer, offset, count));
}

void CSerialzieStream::CopyArray(ByteView src, int nSrcOffset, std::span<std::uint8_t> des, int nDesOffset, int count) {
    const auto from = RangeOf(src, nSrcOffset, count);
    const auto to = RangeOf(des, nDesOffset, count);
    // Goes forward byte by byte, so an overlapping target further on repeats bytes: 1 2 3 4 copied
    // from offset 0 to offset 1, count 3, becomes 1 1 1 1.
    for (std::size_t i = 0; i < from.size(); ++i) to[i] = from[i];
}

void CSerialzieStream::swap_int(int nIntSize, int nPos) {
    if (nIntSize != 2 && nIntSize != 4 && nIntSize != 8) return;
    std::ranges::reverse(RangeOf(std::span(Own(), m_nSizeMax), nPos, nIntSize));
}

void CSerialzieStream::ReadStringUTF8(std::string& value, int nLen) {
    Decode(BeforeFirstZero(AsText(ReadField(SizeOf(nLen)))), value);
}

void CSerialzieStream::ReadStringUTF32(std::string& value, int nLen) {
    // The length counts units of 4 bytes. They are copied out because the field may not be aligned
    // for char32_t.
    const ByteView field = ReadField(SizeOf(nLen) * sizeof(char32_t));
    std::u32string units(field.size() / sizeof(char32_t), 0);
    std::ranges::copy(field, reinterpret_cast<std::uint8_t*>(units.data()));
    value = ToUtf8(BeforeFirstZero<std::u32string_view>(units));
}

void CSerialzieStream::ReadArray(Bytes& vArray, int nLen) {
    vArray.resize(std::max(vArray.size(), SizeOf(nLen)));
    // ReadField can leave the position beyond the capacity, where the subtraction below would wrap
    // around.
    if (!HasBytesLeft(1)) return;
    const std::size_t count = std::min(SizeOf(nLen), m_nSizeMax - m_nPos);
    std::copy_n(Take(count), count, vArray.begin());
}

void CSerialzieStream::WriteStringUTF32(std::string_view value, int nSize) {
    const std::u32string units = ToUtf32(value);
    WriteField({reinterpret_cast<const std::uint8_t*>(units.data()), units.size() * sizeof(char32_t)},
               SizeOf(nSize) * sizeof(char32_t));
}

ByteView CSerialzieStream::ReadField(std::size_t width) {
    if (HasBytesLeft(width)) return {Take(width), width};
    // A missing field still moves the position: at 8 of 10, a width of 4 leads to 12, so the last
    // 2 bytes are not read as something else.
    m_nPos = std::min(m_nPos + width, kMaxSize);
    return {};
}

void CSerialzieStream::WriteField(ByteView content, std::size_t width) {
    if (width == 0) return;
    std::uint8_t* field = Claim(width);
    // The fill starts where the copy ended: 3 bytes in a width of 5 are followed by 2 zeros.
    std::fill(std::copy_n(content.begin(), std::min(content.size(), width), field), field + width, 0);
}
