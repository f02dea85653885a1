#pragma once

// Protected asset files: the signature "VQ" and a zero byte, a 16-byte initialisation vector,
// then the padded content enciphered with AES-128-CBC and the asset key. Their names carry the
// decoration ".vq" (in either case) after the asset's own name: "stone.png.vq".
//
//     std::ifstream stream(path, std::ios::binary);
//     std::vector<std::uint8_t> bytes;
//     if (readSignature(stream) && readAndDecryptBuffer(stream, bytes)) { ... }

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <string_view>
#include <vector>

namespace vistrel::encryption::file {

inline constexpr std::string_view SIGNATURE{"VQ\0", 3};
inline constexpr const char* DECORATION = ".vq";

// True when the path's last extension is ".vq" or ".VQ".
bool isFilenameDecorated(const std::filesystem::path& path);
// A decorated path without its last extension; other paths unchanged.
std::filesystem::path undecorateFilename(const std::filesystem::path& path);
// The path with ".vq" appended; a decorated path unchanged.
std::filesystem::path decorateFilename(const std::filesystem::path& path);

// Reads three bytes at the stream's position; true when they are the signature.
bool readSignature(std::istream& stream);

// Reads the initialisation vector and the rest of the stream and deciphers the rest into
// `out`. False, logged and with `out` unchanged, when the stream ends before the vector or the
// deciphering fails (wrong size, bad padding, no key).
bool readAndDecryptBuffer(std::istream& stream, std::vector<std::uint8_t>& out);

// Writes the signature, a new random initialisation vector and `bytes`, enciphered in place
// (so `bytes` holds the enciphered form afterwards). Answers whether the stream is still good;
// false without writing anything when there is no key or no random vector.
bool encryptAndWriteFile(std::ostream& stream, std::vector<std::uint8_t>& bytes);

} // namespace vistrel::encryption::file
