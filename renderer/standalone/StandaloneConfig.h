#pragma once

// The two console-command files of a standalone bundle: "systemPre.cfg" (caption, loading
// screen, ray-tracing and upscaling choices, then the caller's lines) and "systemPost.cfg"
// (every exported console variable that differs from its default, then the caller's tail:
// camera lines, the "map " line and its own lines). One command a line, each ended by a line
// feed.

#include "world/file/StandaloneMode.h"

#include <filesystem>
#include <string>
#include <vector>

class IVistrel;
class FilesystemBase;

namespace vistrel::renderer {
class CVarRegistry;
}

namespace vistrel::renderer::standalone {

void WriteCfg(IVistrel& engine, world::StandaloneMode mode, const std::filesystem::path& prePath,
              const std::filesystem::path& postPath, const std::vector<std::string>& additionalPreLines,
              const std::vector<std::string>& postTail);
// The same over a registry and a file layout (the engine's, for the call above).
void WriteCfg(const CVarRegistry& registry, const FilesystemBase& filesystem, world::StandaloneMode mode,
              const std::filesystem::path& prePath, const std::filesystem::path& postPath,
              const std::vector<std::string>& additionalPreLines, const std::vector<std::string>& postTail);

// Appends the eight generated lines of "systemPre.cfg" (the loading-screen line only when set).
void SetAdditionalSystemPreCvars(const CVarRegistry& registry, std::vector<std::string>& lines);
// The exported variables' lines of "systemPost.cfg", in the registry's order.
std::vector<std::string> GetExportedCVarLines(const CVarRegistry& registry, const FilesystemBase& filesystem,
                                              world::StandaloneMode mode);

namespace detail {
// Creates or truncates the file and writes each line followed by a line feed; false when the
// file could not be written whole.
bool writeLinesToFile(const std::filesystem::path& path, const std::vector<std::string>& lines);
} // namespace detail

} // namespace vistrel::renderer::standalone
