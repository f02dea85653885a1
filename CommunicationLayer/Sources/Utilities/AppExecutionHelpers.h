#pragma once

#include <filesystem>
#include <string>

// Finding and starting the application from the plug-in, and two facts about the running
// process.
namespace Vistrel::AppExecutionHelpers {

// The bundle the plug-in starts when it exists.
inline constexpr const char* DefaultApplicationBundle = "/Applications/VistrelStudio.app";
// The executable inside a bundle.
inline constexpr const char* ApplicationExecutable = "Contents/MacOS/VistrelStudio";

// The first valid bundle of: the candidate (may be null), the environment variable
// VISTREL_APPLICATION_PATH, DefaultApplicationBundle. Throws std::runtime_error
// "Could not find valid Vistrel Application" when none is valid.
std::string GetVistrelApplicationPath(const char* candidate);
// Whether the path holds the application's executable.
bool IsValidApplicationPath(const std::filesystem::path& path);
// The process identifier as 8 upper-case hexadecimal digits: the link's channel identifier.
std::string GetProcessIdString();
// The folder that holds the running program's application bundle (or its executable).
std::string GetCurrentModulePath();

// Starts the application bundle's executable directly (no shell) with the channel identifier
// as its only argument and returns once it runs, without waiting for it to end; the ended
// process is reaped by a thread of the library. An empty path takes GetVistrelApplicationPath.
// Throws VistrelLinkExceptionWarning for a missing path or channel identifier and
// VistrelLinkExceptionWrongExe when the executable cannot be started.
void OpenVistrel(const std::string& path, const std::string& channelId);

// Replaces every occurrence of from by to, left to right, going on behind each inserted text.
void ReplaceAllStringOccuresnces(std::string& text, const std::string& from, const std::string& to);

} // namespace Vistrel::AppExecutionHelpers
