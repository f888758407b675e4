/*
 * Reads a bound file whole and writes it in pieces, with m_bCreate remembering whether the
 * replacing write has happened.
 */
#include "serialization/BoundFile.h"

#include "platform/base/Console.h"
#include "platform/base/Files.h"

using namespace Platform;

namespace Serialization {

Bytes BoundFile::Load() const {
    auto content = ReadFile(m_szFileName);
    if (content) return *std::move(content);
    std::error_code countsAsMissing;
    // A missing file gives empty bytes silently; one that exists but cannot be read also warns.
    if (std::filesystem::exists(m_szFileName, countsAsMissing)) Console::Warning(content.error());
    return {};
}

bool BoundFile::Store(SerializeType arType, ByteView bytes) {
    const bool replace = arType == SerializeType::write && !m_bCreate;
    // An empty first write goes on, so that it still empties an old file.
    if (!replace && bytes.empty()) return true;

    const Result<> stored = replace ? ReplaceFileInFolder(m_szFileName, bytes) : AppendFile(m_szFileName, bytes);
    if (!stored) {
        Console::Warning(stored.error());
        return false;
    }
    // Set only after success, so a failed replacement is tried again.
    m_bCreate |= replace;
    return true;
}

}  // namespace Serialization
