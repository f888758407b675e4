/*
 * Computes SHA-256 through OpenSSL's EVP interface: the constructor starts a digest, Add feeds it,
 * and Finish closes it and writes it as hex.
 */
#include "platform/packages/Sha256.h"

#include <array>
#include <stdexcept>

#include <fmt/format.h>
#include <openssl/evp.h>

namespace Platform {

std::string Sha256::Of(ByteView bytes) {
    Sha256 hash;
    hash.Add(bytes);
    return hash.Finish();
}

Sha256::Sha256() : m_context(EVP_MD_CTX_new(), EVP_MD_CTX_free) {
    if (!m_context || EVP_DigestInit_ex(m_context.get(), EVP_sha256(), nullptr) != 1) {
        throw std::runtime_error("SHA-256 is not available");
    }
}

void Sha256::Add(ByteView bytes) {
    EVP_DigestUpdate(m_context.get(), bytes.data(), bytes.size());
}

std::string Sha256::Finish() {
    std::array<std::uint8_t, 32> digest{};
    EVP_DigestFinal_ex(m_context.get(), digest.data(), nullptr);
    // Two digits a byte keep leading zeros: byte 10 gives "0a", so 32 bytes give 64 digits.
    return fmt::format("{:02x}", fmt::join(digest, ""));
}

}  // namespace Platform
