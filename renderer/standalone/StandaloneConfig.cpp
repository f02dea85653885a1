/*
 * Turns the current console variables into the two command files of a bundle. The engine overload
 * of WriteCfg only fetches the registry and file system and passes them on; the other one builds
 * both line lists completely before it writes the first file. A failed write is logged where it
 * happens, comes back as false and becomes an exception in WriteCfg, which makes the whole export
 * fail.
 */
#include "standalone/StandaloneConfig.h"

#include "system/IVistrel.h"

#include "cvars/CVarRegistry.h"
#include "foundation/Log.h"
#include "foundation/filesystem/FileUtils.h"
#include "foundation/filesystem/Filesystem.h"

#include <fstream>
#include <sstream>

namespace vistrel::renderer::standalone {

namespace {

// Any existing thing at the path counts as present. A status that cannot be read counts as
// missing, and the error code keeps that case from throwing.
bool overlayTexturePresent(const CVarRegistry& registry, const FilesystemBase& filesystem)
{
    const std::filesystem::path file = filesystem.getFullPath(FileType::Texture, registry.g_customOverlayTexture.value,
                                                              std::wstring(), DirType::Writable);
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(file, error);
    return status.type() != std::filesystem::file_type::none && status.type() != std::filesystem::file_type::not_found;
}

} // namespace

void SetAdditionalSystemPreCvars(const CVarRegistry& registry, std::vector<std::string>& lines)
{
    std::ostringstream text;
    // One stream serves all lines, so it is emptied before each; otherwise a line would also hold
    // the text of those before it.
    const auto line = [&](const char* name, const auto& value) {
        text.str(std::string());
        text << name << ' ' << value;
        lines.push_back(text.str());
    };
    lines.push_back("g_loadingScreenOverlayTipOfTheDay 0");
    if (!registry.g_loadingScreenCustom.value.empty()) {
        line("g_loadingScreenCustom", registry.g_loadingScreenCustom.value);
    }
    line("w_captionMode", registry.w_captionMode.value);
    line("w_captionString", registry.w_captionString.value);
    line("w_captionIcon", registry.w_captionIcon.value ? 1 : 0);
    line("w_captionIconFile", registry.w_captionIconFile.value);
    line("r_rtx", registry.r_rtx.value);
    line("r_dlss", registry.r_dlss.value);
}

std::vector<std::string> GetExportedCVarLines(const CVarRegistry& registry, const FilesystemBase& filesystem,
                                              world::StandaloneMode mode)
{
    const bool overlayPresent = overlayTexturePresent(registry, filesystem);
    const std::vector<const CVarBase*> variables = registry.getCVars([&](const CVarBase& variable) {
        // Variables at their default are left out, so the bundle takes those values from the
        // viewer that opens it.
        if (variable.hasDefaultValue() || hasFlags(variable.getFlags(), CVarFlags::NoExport)) {
            return false;
        }
        if (mode == world::StandaloneMode::Web && hasFlags(variable.getFlags(), CVarFlags::NoWebExport)) {
            return false;
        }
        // The overlay switch is left out when its texture is missing, because
        // AddCustomFilesToFileTree copies no file in that case and the bundle would ask for one it
        // lacks. The comparison is by address, so it matches this registry's own variable only.
        return overlayPresent || &variable != &registry.g_customOverlay;
    });
    std::vector<std::string> lines;
    lines.reserve(variables.size());
    for (const CVarBase* variable : variables) {
        std::string value = variable->getValueAsString();
        if (variable == &registry.r_skyBoxFile) {
            // The bundle holds the sky box under its file name in its own textures folder.
            const std::filesystem::path path(value);
            // A value of "/data/skies/dawn.png" is written as "dawn.png", since the absolute path
            // need not exist where the bundle is opened.
            if (path.is_absolute()) {
                value = path.filename().string();
            }
        }
        lines.push_back(variable->getName() + " " + value);
    }
    return lines;
}

void WriteCfg(const CVarRegistry& registry, const FilesystemBase& filesystem, world::StandaloneMode mode,
              const std::filesystem::path& prePath, const std::filesystem::path& postPath,
              const std::vector<std::string>& additionalPreLines, const std::vector<std::string>& postTail)
{
    std::vector<std::string> pre;
    SetAdditionalSystemPreCvars(registry, pre);
    // The caller's lines follow the generated ones, so when read from top to bottom a caller can
    // override a value set above.
    pre.insert(pre.end(), additionalPreLines.begin(), additionalPreLines.end());
    std::vector<std::string> post = GetExportedCVarLines(registry, filesystem, mode);
    post.insert(post.end(), postTail.begin(), postTail.end());
    // A bundle without its configuration would open with the viewer's defaults: the export
    // fails rather than report success.
    if (!detail::writeLinesToFile(prePath, pre)) {
        throw std::runtime_error("Unable to write '" + prePath.string() + "'");
    }
    // When this second write fails, the first file is already on disk; CreateStandalone removes it
    // together with its staging folder.
    if (!detail::writeLinesToFile(postPath, post)) {
        throw std::runtime_error("Unable to write '" + postPath.string() + "'");
    }
}

void WriteCfg(IVistrel& engine, world::StandaloneMode mode, const std::filesystem::path& prePath,
              const std::filesystem::path& postPath, const std::vector<std::string>& additionalPreLines,
              const std::vector<std::string>& postTail)
{
    WriteCfg(engine.getCVarRegistry(), engine.getFilesystem(), mode, prePath, postPath, additionalPreLines, postTail);
}

namespace detail {

bool writeLinesToFile(const std::filesystem::path& path, const std::vector<std::string>& lines)
{
    // Joins everything first so that the file is written in one call. The lines "a 1" and "b 2"
    // become eight bytes, and an empty list becomes an empty file.
    std::string text;
    for (const std::string& line : lines) {
        text += line;
        text += '\n';
    }
    std::string reason;
    // The reason goes to the log here, as the caller learns only that the write failed.
    if (!util::filesystem::WriteToFile(path, text.size(), text.data(), reason)) {
        PLOG_ERROR << reason;
        return false;
    }
    return true;
}

} // namespace detail

} // namespace vistrel::renderer::standalone
