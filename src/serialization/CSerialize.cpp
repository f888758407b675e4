/*
 * Directs each value to its read or write form by the stream's mode, so one routine can serve both
 * loading and storing. ResetStream must set the mode before values pass through.
 */
#include "serialization/CSerialize.h"

#include "platform/base/RunLocal.h"

using namespace Platform;

namespace {

// ReadStream and WriteStream hand out references to these two, so a second call resets the stream
// that an earlier caller still holds.
RunLocal<CSerialize> s_readAr{[] { return CSerialize(SerializeType::read); }};
RunLocal<CSerialize> s_writeAr{[] { return CSerialize(SerializeType::write); }};

}  // namespace

void CSerialize::ResetStream(SerializeType arType) {
    m_arFile.ResetStream(arType);
    m_arType = arType;
    m_nVersion = 0;
}

void CSerialize::ResetStream(SerializeType arType, ByteView buffer, int nBufSize) {
    m_arFile.ResetStream(arType, buffer, nBufSize);
    m_arType = arType;
    m_nVersion = 0;
}

CSerialize& CSerialize::ReadStream(ByteView buffer, int nBuffSize) {
    s_readAr->ResetStream(SerializeType::read, buffer, nBuffSize);
    return *s_readAr;
}

CSerialize& CSerialize::WriteStream() {
    s_writeAr->ResetStream(SerializeType::write);
    return *s_writeAr;
}

std::string CSerialize::ReadString(std::string_view szDef) {
    // szDef serves only when too few bytes remain for an int; past that check the fallback is an
    // empty string.
    return m_arFile.HasBytesLeft(sizeof(int)) ? ReadOr(std::string()) : std::string(szDef);
}

void CSerialize::ReadWriteStringUTF8(std::string& tValue, int nSize) {
    IsLoading() ? ReadStringUTF8(tValue, nSize) : WriteStringUTF8(tValue, nSize);
}

void CSerialize::ReadWriteStringUTF32(std::string& tValue, int nSize) {
    IsLoading() ? ReadStringUTF32(tValue, nSize) : WriteStringUTF32(tValue, nSize);
}

void CSerialize::ReadWriteArray(Bytes& tValue, int nSize) {
    IsLoading() ? ReadArray(tValue, nSize) : WriteArray(tValue, nSize);
}

std::size_t CSerialize::ReadWriteCount(std::size_t size) {
    // When loading, size is ignored and the stream's count is returned, so callers must loop over
    // the result.
    if (IsLoading()) return Serialization::CappedCount(ReadInt32(0));
    Write(static_cast<int>(size));
    return size;
}
