#include "io/IesLightCache.h"

#include "io/Path.h"

#include <openssl/sha.h>

#include <algorithm>
#include <cstdio>
#include <exception>

namespace Vistrel::IO {

namespace {

// The SHA-1 digest as forty lower-case hexadecimal digits (its five words in order).
std::string sha1Digits(const std::vector<char>& bytes)
{
    unsigned char digest[SHA_DIGEST_LENGTH];
    SHA1(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest);
    std::string digits(2 * SHA_DIGEST_LENGTH, '0');
    for (int i = 0; i < SHA_DIGEST_LENGTH; ++i) {
        std::snprintf(&digits[2 * i], 3, "%02x", digest[i]);
    }
    return digits;
}

} // namespace

IesLightCache::IesLightCache(std::shared_ptr<ILogger> logger, std::shared_ptr<FileSystem::IFileSystemProvider> files)
    : m_logger(std::move(logger))
    , m_files(std::move(files))
{
}

std::string IesLightCache::GetIesTempFilePath(const std::vector<char>& bytes, const std::string& name)
{
    std::string copy = name;
    std::replace(copy.begin(), copy.end(), '\\', '/');
    const auto& invalid = System::IO::Path::GetInvalidPathChars();
    const bool clean = std::none_of(copy.begin(), copy.end(), [&invalid](char c) { return invalid.count(c) != 0; });
    const std::string prefix = clean ? System::IO::Path::GetFileNameWithoutExtension(copy) : "IesProfile";
    return System::IO::Path::Combine(System::IO::Path::GetProcessTempFolder(),
                                     prefix + "-" + sha1Digits(bytes) + ".ies");
}

void IesLightCache::CreateFileIfNotExist(const std::vector<char>& bytes, const std::string& path)
{
    std::lock_guard lock(m_writtenMutex);
    if (m_written.count(path) != 0) {
        return;
    }
    try {
        m_files->WriteAllBytes(path, bytes);
        m_written.insert(path);
    } catch (const std::exception&) {
        m_logger->LogException(std::current_exception(), "Exception on writing ies file to '" + path + "'",
                               LogLevel::Warning);
    }
}

} // namespace Vistrel::IO
