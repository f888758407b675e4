#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/base/Bytes.h"
#include "platform/base/Result.h"

struct evp_pkey_st;

// Ed25519 signatures of downloaded code. A signature covers the address as well as the bytes, so one signed file cannot
// be passed off as another. Keys may be used from any thread.
namespace Platform {

/// The address of the asset that holds the signature of the asset at `address`.
inline std::string SignatureAddressOf(std::string_view address) {
    return std::string(address) + ".sig";
}

/// The public key, which ships with the app.
class TrustedKey {
public:
    static Result<TrustedKey> Load(const std::filesystem::path& pemFile);

    [[nodiscard]] bool Verifies(std::string_view address, ByteView bytes, ByteView signature) const;

private:
    explicit TrustedKey(std::shared_ptr<evp_pkey_st> key) : m_key(std::move(key)) {}

    std::shared_ptr<evp_pkey_st> m_key;
};

/// The private key, which stays with whoever publishes.
class SigningKey {
public:
    static SigningKey Generate();
    static Result<SigningKey> Load(const std::filesystem::path& pemFile);

    /// The same input always gives the same 64 bytes.
    Bytes Sign(std::string_view address, ByteView bytes) const;

    std::string privatePem() const;
    /// What TrustedKey::Load reads.
    std::string publicPem() const;

private:
    explicit SigningKey(std::shared_ptr<evp_pkey_st> key) : m_key(std::move(key)) {}

    std::shared_ptr<evp_pkey_st> m_key;
};

}  // namespace Platform
