#pragma once

#include <string>

#include "platform/base/Bytes.h"
#include "platform/base/Object.h"
#include "platform/base/Text.h"

namespace Platform {

/// The content of a file, as it is.
class TextAsset final : public Object {
public:
    explicit TextAsset(Bytes bytes) : m_bytes(std::move(bytes)) {}

    const Bytes& bytes() const { return m_bytes; }
    /// The bytes as UTF-8, without a byte order mark.
    std::string text() const { return std::string(WithoutByteOrderMark(AsText(m_bytes))); }

private:
    void Teardown() override { m_bytes = Bytes(); }

    Bytes m_bytes;
};

}  // namespace Platform
