#include "platform/code/Signature.h"

#include <fmt/core.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include "platform/base/CHandle.h"
#include "platform/base/Files.h"

namespace Platform {
namespace {

using Key = std::shared_ptr<EVP_PKEY>;
using Buffer = CHandle<BIO, BIO_free>;
using Context = CHandle<EVP_MD_CTX, EVP_MD_CTX_free>;

constexpr std::size_t kSignatureBytes = 64;

/// The address's length comes first, so that no byte can move between the address and the content.
Bytes MessageOf(std::string_view address, ByteView bytes) {
    Bytes message = ToBytes(fmt::format("{}:{}", address.size(), address));
    message.insert(message.end(), bytes.begin(), bytes.end());
    return message;
}

Result<Key> ReadKey(const std::filesystem::path& file, decltype(PEM_read_bio_PUBKEY)* read, std::string_view kind) {
    const auto pem = ReadFile(file);
    if (!pem) return pem.failure();
    const Buffer buffer(BIO_new_mem_buf(pem->data(), static_cast<int>(pem->size())));
    // Without this callback, a protected key would ask for its password on the terminal.
    const auto noPassword = [](char*, int, int, void*) { return -1; };
    Key key(buffer ? read(buffer.get(), nullptr, noPassword, nullptr) : nullptr, EVP_PKEY_free);
    ERR_clear_error();
    if (key && EVP_PKEY_is_a(key.get(), "ED25519")) return key;
    return Failure{fmt::format("{}: not an Ed25519 {} key; qel-content keygen makes one", file.string(), kind)};
}

template <class Write>
std::string PemOf(Write write) {
    const Buffer buffer(BIO_new(BIO_s_mem()));
    if (!buffer || write(buffer.get()) != 1) throw std::runtime_error("the key cannot be written");
    char* text = nullptr;
    const long size = BIO_get_mem_data(buffer.get(), &text);
    return {text, static_cast<std::size_t>(size)};
}

}  // namespace

Result<TrustedKey> TrustedKey::Load(const std::filesystem::path& pemFile) {
    const auto key = ReadKey(pemFile, PEM_read_bio_PUBKEY, "public");
    if (!key) return key.failure();
    return TrustedKey(*key);
}

bool TrustedKey::Verifies(std::string_view address, ByteView bytes, ByteView signature) const {
    const Bytes message = MessageOf(address, bytes);
    const Context context(EVP_MD_CTX_new());
    const bool verified =
        signature.size() == kSignatureBytes && context &&
        EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, m_key.get()) == 1 &&
        EVP_DigestVerify(context.get(), signature.data(), signature.size(), message.data(), message.size()) == 1;
    ERR_clear_error();
    return verified;
}

SigningKey SigningKey::Generate() {
    Key key(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"), EVP_PKEY_free);
    if (!key) throw std::runtime_error("no Ed25519 key can be made");
    return SigningKey(std::move(key));
}

Result<SigningKey> SigningKey::Load(const std::filesystem::path& pemFile) {
    const auto key = ReadKey(pemFile, PEM_read_bio_PrivateKey, "private");
    if (!key) return key.failure();
    return SigningKey(*key);
}

Bytes SigningKey::Sign(std::string_view address, ByteView bytes) const {
    const Bytes message = MessageOf(address, bytes);
    const Context context(EVP_MD_CTX_new());
    Bytes signature(kSignatureBytes);
    std::size_t size = signature.size();
    if (!context || EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, m_key.get()) != 1 ||
        EVP_DigestSign(context.get(), signature.data(), &size, message.data(), message.size()) != 1) {
        throw std::runtime_error(fmt::format("{} cannot be signed", address));
    }
    return signature;
}

std::string SigningKey::privatePem() const {
    return PemOf(
        [this](BIO* out) { return PEM_write_bio_PrivateKey(out, m_key.get(), nullptr, nullptr, 0, nullptr, nullptr); });
}

std::string SigningKey::publicPem() const {
    return PemOf([this](BIO* out) { return PEM_write_bio_PUBKEY(out, m_key.get()); });
}

}  // namespace Platform
