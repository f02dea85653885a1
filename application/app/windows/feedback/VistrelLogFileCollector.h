#pragma once

// The application's own log and crash files, and nothing else: the renderer's log files and
// crash dumps in its log folder, the application's log files in its log folder, and the crash
// reports of the system's crash folder for the application, each matched by prefix and
// extension (case-sensitive), non-empty, not in sub-folders. A missing folder gives no files;
// other file-system errors are thrown. Runs on the caller's thread.

#include <memory>
#include <string>

#include "files/ICompanyDirectoryProvider.h"
#include "files/IFileSystemProvider.h"
#include "windows/feedback/ILogFileCollector.h"

namespace Vistrel::Feedback {

class VistrelLogFileCollector : public ILogFileCollector {
public:
    VistrelLogFileCollector(std::shared_ptr<FileSystem::IFileSystemProvider> fileSystem,
                            std::shared_ptr<IO::ICompanyDirectoryProvider> companyDirectories);
    virtual ~VistrelLogFileCollector() = default;

    std::vector<LogFileData> GetAvailableLogFiles() override;

    static void AddLocalDirectoryLogFiles(std::filesystem::path const& folder, std::string const& prefix,
                                          std::string const& extension, std::string const& application,
                                          std::string const& description, LogFileCategory category,
                                          std::vector<LogFileData>& files);

private:
    std::shared_ptr<FileSystem::IFileSystemProvider> m_fileSystem;
    std::shared_ptr<IO::ICompanyDirectoryProvider> m_companyDirectories;
};

} // namespace Vistrel::Feedback
