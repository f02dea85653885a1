#pragma once

// Temporary copies of light profiles (IES files) that the world transfer hands to the renderer by
// path. A profile's file name is its content's SHA-1 digest behind a prefix taken from its name,
// so equal profiles share one file; each path is written once per run. The rendered model owns
// one cache for its life.
//
// The files sit in this process's folder of the plug-in's private temporary folder (not the shared
// one), so no other user can place a link under a predictable profile name, and they go with the
// process. CreateFileIfNotExist may be called from any
// thread; GetIesTempFilePath needs no lock.

#include "io/IFileSystemProvider.h"
#include "log/ILogger.h"

#include <memory>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

namespace Vistrel::IO {

class IesLightCache {
public:
    IesLightCache(std::shared_ptr<ILogger> logger, std::shared_ptr<FileSystem::IFileSystemProvider> files);

    // The temporary path of the profile: prefix "-" forty hexadecimal digits ".ies", the prefix
    // being the name's file name without extension ("\\" read as "/"), or "IesProfile" when the
    // name holds an invalid path character.
    static std::string GetIesTempFilePath(const std::vector<char>& bytes, const std::string& name);

    // Writes the profile to path unless this cache wrote it already. A failed write is logged as
    // a warning and tried again on the next call; it throws nothing derived from std::exception.
    void CreateFileIfNotExist(const std::vector<char>& bytes, const std::string& path);

private:
    std::mutex m_writtenMutex;
    std::unordered_set<std::string> m_written;
    std::shared_ptr<ILogger> m_logger;
    std::shared_ptr<FileSystem::IFileSystemProvider> m_files;
};

} // namespace Vistrel::IO
