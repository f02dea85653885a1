/*
 * Turns a file type and a side into a folder, and a file name into a full path. folderOf joins the
 * side's root with the name from GetFolderName; getDirectory can also create the folder, and
 * getFullPath adds the extension rule and the search through writable, read-only and additional
 * folders. The list of additional folders is guarded by a mutex, while the roots and the
 * configuration number are read without a lock.
 */
#include "foundation/filesystem/FilesystemBase.h"

#include "foundation/Log.h"
#include "foundation/text/StringUtils.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>

FilesystemBase::FilesystemBase(const std::filesystem::path& readOnlyRoot, const std::filesystem::path& writableRoot,
                               int config)
    : m_readOnlyRoot(readOnlyRoot)
    , m_writableRoot(writableRoot)
    , m_config(config)
{
}

// The list is fetched through the getter, which holds the other object's lock while copying. The
// mutex itself cannot be copied, so the new object starts with its own.
FilesystemBase::FilesystemBase(const FilesystemBase& other)
    : m_readOnlyRoot(other.m_readOnlyRoot)
    , m_writableRoot(other.m_writableRoot)
    , m_config(other.m_config)
    , m_additionalDirs(other.getAdditionalDataDirs())
{
}

FilesystemBase& FilesystemBase::operator=(const FilesystemBase& other)
{
    if (this != &other) {
        // Copied before this object's own lock is taken, so the two mutexes are never held
        // together and a = b running beside b = a cannot deadlock. The roots below are assigned
        // without a lock, so no other thread may be resolving paths on this object meanwhile.
        std::vector<std::filesystem::path> folders = other.getAdditionalDataDirs();
        m_readOnlyRoot = other.m_readOnlyRoot;
        m_writableRoot = other.m_writableRoot;
        m_config = other.m_config;
        std::unique_lock lock(m_additionalDirsMutex);
        m_additionalDirs = std::move(folders);
    }
    return *this;
}

FilesystemBase::~FilesystemBase() = default;

std::string_view FilesystemBase::GetFolderName(FileType type) noexcept
{
    switch (type) {
    case FileType::Root:
    case FileType::Data:
        return {};
    case FileType::Log:
        return DIRNAME_LOG;
    case FileType::Shader:
        return DIRNAME_SHADER;
    case FileType::Font:
        return DIRNAME_DATA_FONT;
    case FileType::Map:
        return DIRNAME_DATA_MAP;
    case FileType::Model:
        return DIRNAME_DATA_MODEL;
    case FileType::Script:
        return DIRNAME_DATA_SCRIPT;
    case FileType::Sound:
        return DIRNAME_DATA_SOUND;
    case FileType::Texture:
        return DIRNAME_DATA_TEXTURE;
    case FileType::IesProfile:
        return DIRNAME_DATA_IES;
    case FileType::Localization:
        return DIRNAME_DATA_LOCALIZATION;
    case FileType::UI:
        return DIRNAME_DATA_UI;
    }
    return {};
}

std::wstring FilesystemBase::GetDefaultExtension(FileType type)
{
    return type == FileType::Map ? L"vwf" : L"";
}

std::filesystem::path FilesystemBase::GetDefaultWritableRoot()
{
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome != nullptr && *dataHome != '\0') {
        return std::filesystem::path(dataHome) / "Vistrel";
    }
    const char* home = std::getenv("HOME");
    const std::filesystem::path base =
        home != nullptr ? std::filesystem::path(home) : std::filesystem::temp_directory_path();
    return base / ".local" / "share" / "Vistrel";
}

std::filesystem::path FilesystemBase::rootOf(DirType dir) const
{
    return dir == DirType::ReadOnly ? m_readOnlyRoot : m_writableRoot;
}

// Textures give root/SystemData/Textures on the read-only side and root/Data/Textures on the
// other. Logs and shaders sit directly below the root on both sides. Any value but ReadOnly counts
// as writable.
std::filesystem::path FilesystemBase::folderOf(FileType type, DirType dir) const
{
    const std::filesystem::path root = rootOf(dir);
    switch (type) {
    case FileType::Root:
        return root;
    case FileType::Log:
    case FileType::Shader:
        return root / GetFolderName(type);
    case FileType::Data:
        return root / (dir == DirType::ReadOnly ? DIRNAME_SYSTEM_DATA : DIRNAME_USER_DATA);
    default:
        return root / (dir == DirType::ReadOnly ? DIRNAME_SYSTEM_DATA : DIRNAME_USER_DATA) / GetFolderName(type);
    }
}

std::filesystem::path FilesystemBase::getDirectory(FileType type, DirType dir, bool create) const
{
    const DirType side = dir == DirType::ReadOnly ? DirType::ReadOnly : DirType::Writable;
    std::filesystem::path folder = folderOf(type, side);
    // With an empty writable root the folder would be a relative path, and creating it would
    // litter the working directory.
    if (create && side == DirType::Writable && !m_writableRoot.empty()) {
        std::error_code error;
        if (!std::filesystem::is_directory(folder, error)) {
            // Resets the error left by is_directory for a missing folder, so the check below sees
            // just the outcome of the creation. A failure is logged and the path is still
            // returned.
            std::filesystem::create_directories(folder, error);
            if (error) {
                PLOG_ERROR << "Could not create directory " << util::Quote(util::convertToUtf8String(folder)) << ": "
                           << error.message();
            }
        }
    }
    return folder;
}

namespace detail {

// The name with the file type's extension rule applied.
std::filesystem::path filesystemNameWithExtension(const std::filesystem::path& file, const std::wstring& extension,
                                                  FileType type)
{
    // Only the last component counts: a dot in a folder name ("/home/jo.doe/clip") must not
    // suppress the extension.
    if (file.empty() || file.has_extension() || file.filename().native().find('.') != std::string::npos) {
        return file;
    }
    std::wstring chosen = extension.empty() ? FilesystemBase::GetDefaultExtension(type) : extension;
    // A leading dot is dropped because one is added below: both "png" and ".png" turn "wall" into
    // "wall.png".
    if (!chosen.empty() && chosen.front() == L'.') {
        chosen.erase(0, 1);
    }
    if (chosen.empty()) {
        return file;
    }
    std::filesystem::path named = file;
    named += "." + util::WidestringToString(chosen);
    return named;
}

bool filesystemEntryExists(const std::filesystem::path& path)
{
    std::error_code error;
    return std::filesystem::exists(path, error);
}

} // namespace detail

bool FilesystemBase::isInWritableFolder(FileType type, const std::filesystem::path& file) const
{
    if (!file.has_filename()) {
        return false;
    }
    std::error_code error;
    // Compares the files themselves, not the path texts, so a link or a differently spelled path
    // to the same file matches. If either file is missing the answer is false, without an
    // exception.
    return std::filesystem::equivalent(file, getDirectory(type, DirType::Writable) / file.filename(), error);
}

std::filesystem::path FilesystemBase::getFullPath(FileType type, const std::filesystem::path& file,
                                                  const std::wstring& extension, DirType dir) const
{
    // The extension rule comes before the test for an absolute path, so an absolute map name
    // without an extension also gets ".vwf".
    const std::filesystem::path name = detail::filesystemNameWithExtension(file, extension, type);
    if (name.is_absolute()) {
        return name;
    }
    switch (dir) {
    case DirType::ReadOnly:
        return folderOf(type, DirType::ReadOnly) / name;
    case DirType::Writable:
        return getDirectory(type, DirType::Writable, true) / name;
    case DirType::Any:
        break;
    }
    // Uses folderOf rather than getDirectory, so a search creates no folders. The writable side
    // comes first, which lets a user's file hide an installed one of the same name.
    const std::filesystem::path writable = folderOf(type, DirType::Writable) / name;
    if (detail::filesystemEntryExists(writable)) {
        return writable;
    }
    const std::filesystem::path readOnly = folderOf(type, DirType::ReadOnly) / name;
    if (detail::filesystemEntryExists(readOnly)) {
        return readOnly;
    }
    if (std::optional<std::filesystem::path> found = SearchFileInAdditionalDataDirectories(type, name)) {
        return *found;
    }
    // Nothing was found, so this path names no existing file and its folder may be missing too;
    // callers that open it must expect that.
    return writable;
}

std::filesystem::path FilesystemBase::getRelativePath(FileType type, const std::filesystem::path& file,
                                                      DirType dir) const
{
    if (file.is_absolute()) {
        return file;
    }
    const DirType side = dir == DirType::ReadOnly ? DirType::ReadOnly : DirType::Writable;
    // Purely textual, with no disk access: root/Data/Maps against root gives Data/Maps. For the
    // Root type both paths are equal and the result is ".", which is left out below.
    const std::filesystem::path folder = folderOf(type, side).lexically_relative(rootOf(side));
    return folder == "." ? file : folder / file;
}

std::optional<std::filesystem::path>
FilesystemBase::SearchFileInAdditionalDataDirectories(FileType type, const std::filesystem::path& file) const
{
    // Loops over a copy of the list, so the lock is not held during the disk checks and folders
    // may be added meanwhile. Earlier folders win.
    for (const std::filesystem::path& folder : getAdditionalDataDirs()) {
        std::filesystem::path candidate = folder / GetFolderName(type) / file;
        if (detail::filesystemEntryExists(candidate)) {
            return candidate;
        }
    }
    return std::nullopt;
}

void FilesystemBase::addAdditionalDataDirs(const std::vector<std::filesystem::path>& folders)
{
    std::unique_lock lock(m_additionalDirsMutex);
    for (const std::filesystem::path& folder : folders) {
        // Paths are compared as written, so "/data" and "/data/" count as two folders.
        if (std::find(m_additionalDirs.begin(), m_additionalDirs.end(), folder) == m_additionalDirs.end()) {
            m_additionalDirs.push_back(folder);
        }
    }
}

std::vector<std::filesystem::path> FilesystemBase::getAdditionalDataDirs() const
{
    std::shared_lock lock(m_additionalDirsMutex);
    return m_additionalDirs;
}
