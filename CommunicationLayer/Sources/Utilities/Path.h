#pragma once

// Every folder the application writes to or reads from outside its bundle. The company and
// application folder names come from the environment service.

#include <filesystem>

namespace Vistrel::Path {

// The folders follow the XDG base directories, where macOS has "Library/Application Support":
// settings in the configuration folder, log files in the state folder, caches in the cache
// folder. Each XDG variable counts only when it holds an absolute path.

// The machine's settings: the first folder of XDG_CONFIG_DIRS (/etc/xdg by default)/company/
// application/sub (null: "."), weakly canonical; not created.
std::filesystem::path SystemAppData(char const* subFolder = nullptr);
// HOME, else USERPROFILE, else "~", weakly canonical; fixed at the first call.
std::filesystem::path UserHomeFolder();
// XDG_CONFIG_HOME, else home/".config"; not created.
std::filesystem::path UserConfigFolder();
// XDG_STATE_HOME, else home/".local/state"; not created.
std::filesystem::path UserStateFolder();
// XDG_CACHE_HOME, else home/".cache"; not created.
std::filesystem::path UserCacheFolder();
// The user's settings base, the configuration folder; not created.
std::filesystem::path UserRuntimeData();
// WriteableFolder(runtime data/company/application/sub); UserAppData("..") is the company folder.
// At the first call of a process, a folder of settings that earlier builds kept in
// home/"Library/Application Support"/company/application is moved here when this folder does not
// exist yet.
std::filesystem::path UserAppData(char const* subFolder = nullptr);
// Moves the folder of settings that earlier builds kept in home/"Library/Application Support"/
// company/application to the configuration folder when that does not exist yet; true when it
// moved. A failed move is logged and leaves the old folder where it was.
bool MoveLegacyUserAppData();
// WriteableFolder(state folder/company): where the log files go.
std::filesystem::path UserLogFolder();
// WriteableFolder(cache folder/company/application/sub): files that can be made again.
std::filesystem::path UserCacheData(char const* subFolder = nullptr);
// The path made weakly canonical and created with its missing parents; throws the filesystem
// error when that fails.
std::filesystem::path WriteableFolder(std::filesystem::path const& path);
std::filesystem::path UserPictures();
// system temporary folder/company/application/run identifier/sub. The run identifier is the
// start second and the process id; the run folder is private to the user (0700), checked to be a
// real folder owned by the user, and removed with its content when the process ends normally.
std::filesystem::path TempFolder(char const* subFolder = nullptr);
// "<counter>-<milliseconds><suffix>" in TempFolder() that does not exist yet (not created);
// throws Exception "Failed to create temporary file" after 10 taken names.
std::filesystem::path TempFilename(char const* suffix = nullptr);
// The file of the loaded module that holds the address (null: this library); empty if unknown.
std::filesystem::path GetModulePath(void const* address = nullptr);
// The link library's own file.
std::filesystem::path GetExecutablePath();

} // namespace Vistrel::Path
