/*
 * Enciphers and deciphers whole buffers through OpenSSL, with the padding handled here rather than
 * by the library. Both public functions work on a separate vector and move it into the caller's
 * buffer only on success, which is what leaves the buffer unchanged on failure. runCipher fetches
 * the asset key anew for every call and wipes its copy after setup.
 */
#include "foundation/protection/Aes128.h"

#include "foundation/Log.h"
#include "foundation/protection/AssetKey.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <memory>

namespace vistrel::encryption::aes128 {

namespace detail {

struct CipherContextDeleter {
    void operator()(EVP_CIPHER_CTX* context) const noexcept { EVP_CIPHER_CTX_free(context); }
};

// Runs AES-128-CBC without padding over `input` (a multiple of 16 bytes) into `output`.
bool runCipher(bool encrypt, const std::vector<std::uint8_t>& input, std::vector<std::uint8_t>& output,
               std::span<const std::uint8_t, 16> iv)
{
    std::optional<AssetKey> key = getAssetKey();
    if (!key) {
        return false;
    }
    std::unique_ptr<EVP_CIPHER_CTX, CipherContextDeleter> context(EVP_CIPHER_CTX_new());
    // OpenSSL's own padding is turned off because it would add bytes when enciphering, and check
    // and strip them when deciphering, so output and input lengths would no longer match.
    bool ok =
        context != nullptr
        && EVP_CipherInit_ex(context.get(), EVP_aes_128_cbc(), nullptr, key->data(), iv.data(), encrypt ? 1 : 0) == 1
        && EVP_CIPHER_CTX_set_padding(context.get(), 0) == 1;
    // The context has expanded the key by now, so this copy can go. Wiping before the check of ok
    // covers the failed setup too.
    OPENSSL_cleanse(key->data(), key->size());
    if (!ok) {
        PLOG_ERROR << "Could not set up AES-128-CBC";
        return false;
    }
    output.resize(input.size());
    int written = 0;
    int finalWritten = 0;
    ok = EVP_CipherUpdate(context.get(), output.data(), &written, input.data(), static_cast<int>(input.size())) == 1
         && EVP_CipherFinal_ex(context.get(), output.data() + written, &finalWritten) == 1
         && static_cast<size_t>(written + finalWritten) == input.size();
    if (!ok) {
        PLOG_ERROR << "AES-128-CBC failed on a buffer of " << input.size() << " bytes";
    }
    return ok;
}

} // namespace detail

bool decryptPaddedBufferInPlace(std::vector<std::uint8_t>& buffer, std::span<const std::uint8_t, 16> iv)
{
    if (buffer.empty() || buffer.size() % BLOCK_SIZE != 0) {
        PLOG_ERROR << "Invalid buffer length";
        return false;
    }
    std::vector<std::uint8_t> plain;
    if (!detail::runCipher(false, buffer, plain, iv)) {
        return false;
    }
    // The last byte is the count: 32 plain bytes ending in 5 leave 27 bytes of data.
    const size_t padding = plain.back();
    if (padding > plain.size()) {
        PLOG_ERROR << "Invalid buffer content";
        return false;
    }
    // An empty buffer enciphers to one block of sixteen padding bytes, so deciphering it ends here
    // with false.
    if (padding == plain.size()) {
        PLOG_ERROR << "Invalid buffer content: no data besides padding";
        return false;
    }
    plain.resize(plain.size() - padding);
    buffer = std::move(plain);
    return true;
}

bool encryptPaddedBufferInPlace(std::vector<std::uint8_t>& buffer, std::span<const std::uint8_t, 16> iv)
{
    // A length of 20 gets 12 bytes and a length of 32 gets a full 16, so the last byte is a count
    // even when the data already fills its blocks.
    const size_t padding = BLOCK_SIZE - buffer.size() % BLOCK_SIZE;
    std::vector<std::uint8_t> padded = buffer;
    padded.insert(padded.end(), padding, static_cast<std::uint8_t>(padding));
    std::vector<std::uint8_t> cipher;
    if (!detail::runCipher(true, padded, cipher, iv)) {
        return false;
    }
    buffer = std::move(cipher);
    return true;
}

} // namespace vistrel::encryption::aes128
