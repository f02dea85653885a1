#pragma once

// Path functions of the plug-in: UTF-8 text with "/" as separator. They accept any text; a path
// that does not exist is treated as a non-directory.

#include <set>
#include <string>

namespace System::IO::Path {

// right when it starts with "/", else left, "/" (unless left is empty or ends in "/"), right.
std::string Combine(const std::string& left, const std::string& right);
std::string Combine(const std::string& a, const std::string& b, const std::string& c);
// The text after the last "/".
std::string GetFileName(const std::string& path);
// The last component without its extension.
std::string GetFileNameWithoutExtension(const std::string& path);
// The last component's extension with its dot ("" for none, ".", "..", or a leading dot only).
std::string GetExtension(const std::string& path);
// The path itself when it is an existing directory, else its parent ("/" stays the root).
std::string GetDirectoryName(const std::string& path);
bool IsPathRooted(const std::string& path);
// The private (0700) per-user folder "vistrel-<uid>" of the system's temporary folder, made when
// missing. Throws std::runtime_error when it cannot be made or is not private.
std::string GetPrivateTempFolder();
// This process's own folder "run-<pid>" (0700) inside the private one: what the plug-in writes
// for the renderer while it runs (textures, light profiles, scratch files). It is removed with
// all it holds when the process ends normally, so that nothing stays in the temporary folder;
// the shared levels above it stay for the user's other processes. Throws like
// GetPrivateTempFolder.
std::string GetProcessTempFolder();
// A fresh name in this process's temporary folder (GetProcessTempFolder); no file is made.
// Throws std::runtime_error when the folder cannot be made safely.
std::string GetTempFileName();
// The sixteen characters ,[]{}()!;"'*?<>| that no path may hold.
const std::set<char>& GetInvalidPathChars();

} // namespace System::IO::Path

namespace Vistrel::IO {

// Bytes below 32 or above 126, and the invalid path characters.
bool InvalidFilepathChars(char c);
// "/", ":", "\\" and every invalid path byte.
bool InvalidFilenameChars(char c);

} // namespace Vistrel::IO
