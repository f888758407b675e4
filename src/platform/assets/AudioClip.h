#pragma once

#include "platform/base/Bytes.h"
#include "platform/base/Object.h"

namespace Platform {

/// A sound file, still encoded. The engine plays nothing itself: it hands the clip to whoever does.
class AudioClip final : public Object {
public:
    explicit AudioClip(Bytes bytes) : m_bytes(std::move(bytes)) {}

    const Bytes& bytes() const { return m_bytes; }

private:
    void Teardown() override { m_bytes = Bytes(); }

    Bytes m_bytes;
};

}  // namespace Platform
