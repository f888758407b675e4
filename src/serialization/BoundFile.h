#pragma once

#include <filesystem>

#include "platform/base/Bytes.h"
#include "serialization/SerializeBuffer.h"

namespace Serialization {

/// The file that a serializer is bound to, if any.
class BoundFile {
public:
    BoundFile() = default;
    explicit BoundFile(std::filesystem::path szFileName) : m_szFileName(std::move(szFileName)) {}

    explicit operator bool() const { return !m_szFileName.empty(); }

    /// Empty when the file cannot be read.
    Platform::Bytes Load() const;
    /// In write mode the first call that succeeds replaces the file in one step; every other appends. A failure leaves
    /// the file's content as it was, and its cause is a warning on the console.
    bool Store(SerializeType arType, Platform::ByteView bytes);

private:
    std::filesystem::path m_szFileName;
    bool m_bCreate = false;
};

}  // namespace Serialization
