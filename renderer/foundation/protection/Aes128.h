#pragma once

// AES-128 in CBC mode with the asset key, over whole buffers, with the padding rule of
// protected asset files: the last plain byte tells how many bytes at the end are padding.

#include <cstdint>
#include <span>
#include <vector>

namespace vistrel::encryption::aes128 {

inline constexpr std::size_t BLOCK_SIZE = 16;

// Deciphers the buffer in place and drops the padding. False, with the buffer unchanged, when
// its length is 0 or not a multiple of 16 ("Invalid buffer length"), when the padding count is
// larger than the length ("Invalid buffer content"), when it equals the length, or when there
// is no asset key; each is logged at ERROR.
bool decryptPaddedBufferInPlace(std::vector<std::uint8_t>& buffer, std::span<const std::uint8_t, 16> iv);

// Pads the buffer to the next multiple of 16 (1 to 16 bytes, each holding the count) and
// enciphers it in place. False, with the buffer unchanged, when there is no asset key.
bool encryptPaddedBufferInPlace(std::vector<std::uint8_t>& buffer, std::span<const std::uint8_t, 16> iv);

} // namespace vistrel::encryption::aes128
