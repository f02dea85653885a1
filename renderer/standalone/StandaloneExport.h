#pragma once

// Standalone viewer bundles: the current world saved into a folder with what a viewer needs to
// open it (plain: both roots of the file layout; slim: a fixed set of program files, shaders,
// fonts, textures, models and user-interface files; web: only the custom textures) and the two
// configuration files. The bundle is built in a staging folder beside the target and takes the
// target's place only when every step succeeded: a failed export leaves the old bundle as it
// was and no half-written one. Every file lands inside the bundle folder.

#include "standalone/FileTree.h"
#include "standalone/StandaloneParams.h"

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

class FilesystemBase;
class SignalContainer;

namespace vistrel::renderer {
class CVarRegistry;
}

namespace vistrel::renderer::standalone {

// Queues the export on the engine's command queue (after the present); returns at once.
void CreateStandaloneAsync(const StandaloneParams& params);
// Runs the export: 0 when the bundle was written, 2 when a step failed; the callback, when
// set, hears the result with "OK" or the failure's text.
std::int32_t CreateStandalone(const StandaloneParams& params);

std::vector<FileTree> GetFilePaths(const StandaloneParams& params);
std::vector<FileTree> GetFilePaths_Plain(const FilesystemBase& filesystem);
FileTree CreateFileTreeForSlim_Readonly(const FilesystemBase& filesystem, const CVarRegistry& registry);
FileTree GetFilePaths_Web(const FilesystemBase& filesystem, const CVarRegistry& registry);

void CopyFiles(const std::vector<FileTree>& trees, const std::filesystem::path& outputDirectory);
void ProcessFile(const std::filesystem::path& source, const std::filesystem::path& destination,
                 FileCopyOperation operation, const FileCopyParam& parameter, std::set<std::filesystem::path>& seen);

FileTree CreateFileTreeFromDirectoryTree(const std::filesystem::path& directory);
void PushBackFilesFromDir(FileTree& tree, const std::filesystem::path& directory, std::filesystem::path base);
void PushBackFilesFromDir_Recursive(FileTree& tree, const std::filesystem::path& directory, std::filesystem::path base,
                                    const std::vector<std::string>& excludes);
void AddCustomFilesToFileTree(FileTree& tree, const FilesystemBase& filesystem, const CVarRegistry& registry,
                              bool forWeb);
void AddLocalizationToFileTree(FileTree& tree, const FilesystemBase& filesystem);

void EnsureCleanDirectory(const std::filesystem::path& path);
void CreateDirectories(const std::filesystem::path& path);
void RemoveAll(const std::filesystem::path& path);

// The destination inside the bundle for a relative path; a path that would leave the bundle
// (absolute, or climbing out with "..") throws.
std::filesystem::path DestinationInside(const std::filesystem::path& outputDirectory,
                                        const std::filesystem::path& relative);

// "createWebBundle" and "createDesktopBundle" start a web or desktop bundle named "Standalone"
// into the folder they are set to (absolute, as the exported interface asks); the connections
// live as long as `owner`.
void ConnectStandaloneConsoleVariables(IVistrel& engine, SignalContainer& owner);
// Why a bundle folder or name is refused, or nothing when it is fine.
std::optional<std::string> CheckStandaloneTarget(const std::filesystem::path& folder,
                                                 const std::filesystem::path& name);

// Why a bundle folder may not be emptied for a bundle, or nothing when it may: a folder that is,
// or holds, the read-only or the writable root of the renderer's file layout (the installation,
// the user's data, and every folder above them up to the file system's root) is refused.
std::optional<std::string> CheckBundleFolderKeepsTheLayout(const std::filesystem::path& folder,
                                                           const FilesystemBase& layout);

// The fixed program files of a slim bundle, relative to the read-only root.
const std::vector<std::filesystem::path>& SlimProgramFiles();

} // namespace vistrel::renderer::standalone
