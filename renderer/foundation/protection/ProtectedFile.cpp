/*
 * Reads and writes protected files laid out as signature, 16-byte initialisation vector, then
 * ciphertext. For reading, readSignature must run first on the stream, because
 * readAndDecryptBuffer expects to start at the vector. The filename helpers work on the path text
 * alone and never look at the file.
 */
#include "foundation/protection/ProtectedFile.h"

#include "foundation/Log.h"
#include "foundation/filesystem/FileUtils.h"
#include "foundation/protection/Aes128.h"

#include <openssl/rand.h>

#include <array>
#include <istream>
#include <ostream>

namespace vistrel::encryption::file {

bool isFilenameDecorated(const std::filesystem::path& path)
{
    const std::filesystem::path extension = path.extension();
    // Two spellings count, all lower or all upper case; a mixed ".Vq" does not.
    return extension == ".vq" || extension == ".VQ";
}

std::filesystem::path undecorateFilename(const std::filesystem::path& path)
{
    if (!isFilenameDecorated(path)) {
        return path;
    }
    // Only the last extension goes: "a/b.png.vq" becomes "a/b.png".
    return path.parent_path() / path.stem();
}

std::filesystem::path decorateFilename(const std::filesystem::path& path)
{
    if (isFilenameDecorated(path)) {
        return path;
    }
    std::filesystem::path decorated = path;
    // Appends to the file name itself, where the / operator would add a new path component.
    decorated += DECORATION;
    return decorated;
}

bool readSignature(std::istream& stream)
{
    std::array<char, 3> bytes{};
    // The three bytes stay consumed whether or not they match, and a shorter stream is left in a
    // failed state.
    if (!stream.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) {
        return false;
    }
    return std::string_view(bytes.data(), bytes.size()) == SIGNATURE;
}

bool readAndDecryptBuffer(std::istream& stream, std::vector<std::uint8_t>& out)
{
    std::array<std::uint8_t, aes128::BLOCK_SIZE> iv{};
    if (!stream.read(reinterpret_cast<char*>(iv.data()), static_cast<std::streamsize>(iv.size()))) {
        PLOG_ERROR << "Protected file ends before its initialisation vector";
        return false;
    }
    std::vector<std::uint8_t> bytes;
    if (!util::readIfStreamIntoVector(stream, bytes)) {
        PLOG_ERROR << "Could not read the content of a protected file";
        return false;
    }
    if (!aes128::decryptPaddedBufferInPlace(bytes, iv)) {
        return false;
    }
    // Assigned only after deciphering succeeded, so out keeps its old content on failure.
    out = std::move(bytes);
    return true;
}

bool encryptAndWriteFile(std::ostream& stream, std::vector<std::uint8_t>& bytes)
{
    std::array<std::uint8_t, aes128::BLOCK_SIZE> iv{};
    // A fresh random vector per file makes equal contents encipher to different bytes. It is
    // stored in the clear because reading needs it before the first block.
    if (RAND_bytes(iv.data(), static_cast<int>(iv.size())) != 1) {
        PLOG_ERROR << "Could not generate an initialisation vector";
        return false;
    }
    // Enciphering comes before the first write, so a missing key leaves the stream untouched. On
    // success the caller's bytes now hold the ciphertext.
    if (!aes128::encryptPaddedBufferInPlace(bytes, iv)) {
        return false;
    }
    stream.write(SIGNATURE.data(), static_cast<std::streamsize>(SIGNATURE.size()));
    stream.write(reinterpret_cast<const char*>(iv.data()), static_cast<std::streamsize>(iv.size()));
    stream.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Stream errors persist, so this one check covers all three writes; data still buffered has
    // not reached the file yet.
    return stream.good();
}

} // namespace vistrel::encryption::file
