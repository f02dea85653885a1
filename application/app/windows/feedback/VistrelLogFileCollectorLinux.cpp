// The collector's folders on Linux, where the XDG folders stand for "Library": the renderer
// writes "VistrelRenderer.log" and its crash dumps into the data folder's "Vistrel/Logs", the
// application its "VistrelStudio_*.log" files into its log folder (Path::UserLogFolder), and
// the system's crash reports for the application would lie in the company folder's
// "Logs/DiagnosticReports" (Linux keeps none there; the folder is searched all the same).
#include "windows/feedback/VistrelLogFileCollector.h"

#include "Utilities/Path.h"
#include "logging/CrashHandler.h"

namespace Vistrel::Feedback {

VistrelLogFileCollector::VistrelLogFileCollector(std::shared_ptr<FileSystem::IFileSystemProvider> fileSystem,
                                                 std::shared_ptr<IO::ICompanyDirectoryProvider> companyDirectories)
    : m_fileSystem(std::move(fileSystem))
    , m_companyDirectories(std::move(companyDirectories))
{
}

std::vector<LogFileData> VistrelLogFileCollector::GetAvailableLogFiles()
{
    std::vector<LogFileData> files;
    std::filesystem::path const renderer = App::RendererLogFolder();
    AddLocalDirectoryLogFiles(renderer, "VistrelRenderer", ".log", "Vistrel", "Renderer Log File",
                              LogFileCategory::RendererLog, files);
    AddLocalDirectoryLogFiles(renderer, "VistDump_", ".crash", "Vistrel", "Renderer Crash Dump",
                              LogFileCategory::RendererCrash, files);
    std::filesystem::path const company(std::string(m_companyDirectories->GetWritableDirectory()));
    AddLocalDirectoryLogFiles(company / "Logs" / "DiagnosticReports", "VistrelStudio", ".ips", "Vistrel",
                              "System Crash Log File", LogFileCategory::SystemCrash, files);
    AddLocalDirectoryLogFiles(Path::UserLogFolder(), "VistrelStudio", ".log", "Vistrel", "Qt Log File",
                              LogFileCategory::QtLog, files);
    return files;
}

void VistrelLogFileCollector::AddLocalDirectoryLogFiles(std::filesystem::path const& folder, std::string const& prefix,
                                                        std::string const& extension, std::string const& application,
                                                        std::string const& description, LogFileCategory category,
                                                        std::vector<LogFileData>& files)
{
    if (!std::filesystem::exists(folder)) {
        return;
    }
    for (std::filesystem::directory_entry const& entry : std::filesystem::directory_iterator(folder)) {
        std::filesystem::path const name = entry.path().filename();
        if (entry.is_regular_file() && name.extension().string() == extension
            && name.stem().string().rfind(prefix, 0) == 0 && entry.file_size() > 0) {
            files.emplace_back(application, description, category, std::filesystem::absolute(entry.path()));
        }
    }
}

} // namespace Vistrel::Feedback
