#pragma once

// Every folder the application writes to or reads from outside its bundle. The company and
// application folder names come from the environment service.

#include <filesystem>

namespace Vistrel::Path {

// "/Library/Application Support"/company/application/sub (null: "."), weakly canonical; not
// created.
std::filesystem::path SystemAppData(char const* subFolder = nullptr);
// HOME, else USERPROFILE, else "~", weakly canonical; fixed at the first call.
std::filesystem::path UserHomeFolder();
// home/"Library"/"Application Support"; not created.
std::filesystem::path UserRuntimeData();
// WriteableFolder(runtime data/company/application/sub); UserAppData("..") is the company folder.
std::filesystem::path UserAppData(char const* subFolder = nullptr);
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
