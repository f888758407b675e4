#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

#include "platform/base/Bytes.h"
#include "platform/base/CHandle.h"
#include "platform/base/Text.h"

namespace Serialization {
template <class Stream>
class Serializer;
}

enum class SerializeType { read = 0, write = 1, append = 2 };

/// What the binary and the text stream share: the bytes, a position in them and the rule by which they grow.
/// One thread at a time. Growing beyond 2 GiB throws std::length_error.
class SerializeBuffer {
public:
    SerializeBuffer(const SerializeBuffer&) = delete;
    SerializeBuffer& operator=(const SerializeBuffer&) = delete;

    bool CanRead() const { return m_arType == SerializeType::read; }
    bool CanSeek() const { return true; }
    bool CanWrite() const { return !CanRead(); }

    /// The whole capacity, not a copy. Valid until the next write or reset.
    Platform::ByteView GetBuffer() const { return {m_pData, m_nSizeMax}; }

    /// Empties the stream for reuse; the buffer stays.
    void Flush() { m_nSize = m_nPos = 0; }

    /// Raises the capacity to exactly this.
    void reserve(int nSizeMax);
    /// Makes room for that many bytes at the position: the capacity doubles and gains the request in whole 4 KiB.
    void auto_grow(int nGrowSize);

protected:
    template <class Stream>
    friend class Serialization::Serializer;

    static constexpr std::size_t kMaxSize = std::numeric_limits<int>::max();

    explicit SerializeBuffer(SerializeType arType) : m_arType(arType) {}
    ~SerializeBuffer() = default;

    /// A size that a caller gave; a negative one is none.
    static std::size_t SizeOf(int size) { return std::max(size, 0); }
    /// The size of the caller's bytes, which must be one that a stream can hold.
    static int CheckedSize(std::size_t size);

    /// Stored bytes as text, with U+FFFD for what is not UTF-8.
    static void Decode(std::string_view stored, std::string& text) {
        if (Platform::IsAscii(stored)) [[likely]] {
            text.assign(stored);
        } else {
            text = Platform::ToValidUtf8(stored);
        }
    }

    /// Starts over on the first `size` bytes of the caller's, which are never written to.
    void Borrow(Platform::ByteView bytes, int size);
    /// Starts over on a copy of the first `size` bytes; without bytes, on that many zeros.
    void Copy(Platform::ByteView bytes, int size);
    bool borrowed() const { return m_pData != m_owned.get(); }
    /// The buffer for writing. Borrowed bytes are copied first.
    std::uint8_t* Own();

    /// Moves over the next `count` bytes, making room for them, and answers where the caller puts them.
    std::uint8_t* Claim(std::size_t count) {
        if (m_nPos + count > m_nSizeMax || borrowed()) [[unlikely]] {
            MakeRoom(count);
        }
        std::uint8_t* place = m_owned.get() + m_nPos;
        m_nPos += count;
        m_nSize = std::max(m_nSize, m_nPos);
        return place;
    }

    void Append(Platform::ByteView bytes) {
        if (!bytes.empty()) std::ranges::copy(bytes, Claim(bytes.size()));
    }

    const std::uint8_t* m_pData = nullptr;
    std::size_t m_nSize = 0;
    std::size_t m_nSizeMax = 0;
    std::size_t m_nPos = 0;  // Beyond the capacity after a fixed-width field that did not fit.
    SerializeType m_arType;

private:
    void MakeRoom(std::size_t count);
    /// Keeps the first m_nSize bytes; the rest are zeros.
    void Enlarge(std::size_t capacity);
    void Reallocate(std::size_t capacity, Platform::ByteView content);

    Platform::CHandle<std::uint8_t, std::free> m_owned;
};
