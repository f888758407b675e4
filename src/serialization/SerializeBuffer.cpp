#include "serialization/SerializeBuffer.h"

#include <new>
#include <stdexcept>

#include <fmt/core.h>

using namespace Platform;

namespace {

constexpr std::size_t kGrowthStep = 4096;

ByteView FirstOf(ByteView bytes, std::size_t size) {
    if (size > bytes.size()) {
        throw std::out_of_range(fmt::format("a stream was given the size {} for {} bytes", size, bytes.size()));
    }
    return bytes.first(size);
}

}  // namespace

void SerializeBuffer::reserve(int nSizeMax) {
    if (SizeOf(nSizeMax) > m_nSizeMax) Enlarge(nSizeMax);
}

void SerializeBuffer::auto_grow(int nGrowSize) {
    if (nGrowSize > 0 && m_nPos + nGrowSize > m_nSizeMax) MakeRoom(nGrowSize);
}

int SerializeBuffer::CheckedSize(std::size_t size) {
    if (size > kMaxSize) throw std::length_error(fmt::format("a stream cannot hold {} bytes", size));
    return static_cast<int>(size);
}

void SerializeBuffer::Borrow(ByteView bytes, int size) {
    // The old buffer is kept, because the bytes may be the very ones that this stream has just written.
    m_pData = FirstOf(bytes, SizeOf(size)).data();
    m_nSize = m_nSizeMax = SizeOf(size);
    m_nPos = 0;
}

void SerializeBuffer::Copy(ByteView bytes, int size) {
    Reallocate(SizeOf(size), bytes.empty() ? bytes : FirstOf(bytes, SizeOf(size)));
    m_nSize = m_nSizeMax;
    m_nPos = 0;
}

std::uint8_t* SerializeBuffer::Own() {
    if (borrowed()) Reallocate(m_nSizeMax, GetBuffer());
    return m_owned.get();
}

void SerializeBuffer::MakeRoom(std::size_t count) {
    const std::size_t needed = CheckedSize(m_nPos + count);
    if (needed <= m_nSizeMax) {
        Own();
        return;
    }
    const std::size_t rounded = (count + kGrowthStep - 1) / kGrowthStep * kGrowthStep;
    Enlarge(std::clamp(rounded + 2 * m_nSizeMax, needed, kMaxSize));
}

void SerializeBuffer::Enlarge(std::size_t capacity) {
    if (borrowed()) {
        Reallocate(capacity, GetBuffer().first(m_nSize));
        return;
    }
    // A large buffer grows by moving its pages, where a copy would touch every one of them once more.
    auto* grown = static_cast<std::uint8_t*>(std::realloc(m_owned.get(), capacity));
    if (!grown) throw std::bad_alloc();
    std::ignore = m_owned.release();
    m_owned.reset(grown);
    std::fill(grown + m_nSize, grown + capacity, 0);
    m_pData = grown;
    m_nSizeMax = capacity;
}

void SerializeBuffer::Reallocate(std::size_t capacity, ByteView content) {
    // Unlike a vector, calloc gives zeros without touching the pages that are never written.
    CHandle<std::uint8_t, std::free> fresh(static_cast<std::uint8_t*>(std::calloc(std::max<size_t>(capacity, 1), 1)));
    if (!fresh) throw std::bad_alloc();
    std::ranges::copy(content, fresh.get());
    m_owned = std::move(fresh);
    m_pData = m_owned.get();
    m_nSizeMax = capacity;
}
