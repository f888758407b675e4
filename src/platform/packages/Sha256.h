#pragma once

#include <memory>
#include <string>

#include "platform/base/Bytes.h"

struct evp_md_ctx_st;

namespace Platform {

/// Hashes bytes as they come. A digest is 64 hexadecimal digits in lower case.
class Sha256 {
public:
    static std::string Of(ByteView bytes);

    Sha256();

    void Add(ByteView bytes);
    /// The digest of all that was added. Nothing may be added afterwards.
    std::string Finish();

private:
    std::unique_ptr<evp_md_ctx_st, void (*)(evp_md_ctx_st*)> m_context;
};

}  // namespace Platform
