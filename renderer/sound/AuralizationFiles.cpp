// Files: checking and loading sound files, and copying them when the world is saved.

#include "sound/Auralization.h"

#include "cvars/CVarRegistry.h"
#include "foundation/Log.h"
#include "foundation/filesystem/FileUtils.h"
#include "foundation/filesystem/FilesystemBase.h"
#include "foundation/text/StringUtils.h"

#include <system_error>

namespace vistrel::renderer::sound {

namespace {

// Wide names as paths through UTF-8: the C locale would refuse characters beyond ASCII.
std::filesystem::path pathOf(const std::wstring& name)
{
    return std::filesystem::path(util::WidestringToString(name));
}

} // namespace

void Auralization::handleSoundSourceFileError(const std::string& text)
{
    PLOG_WARNING << text;
}

bool Auralization::isFileNameOK(const std::wstring& path, std::string& utf8Path) const
{
    const std::filesystem::path full =
        m_filesystem.getFullPath(FileType::Sound, pathOf(path), std::wstring(), DirType::Any);
    utf8Path = util::convertToShortPath(full);
    const bool exists = util::filesystem::FileExists(utf8Path);
    if (!exists) {
        handleSoundSourceFileError("SoundSource: Invalid or inaccessible path or file " + utf8Path);
    }
    return exists;
}

void Auralization::loadFromFile(SoundPackage& package, const std::wstring& path) const
{
    std::string utf8Path;
    package.setValid(isFileNameOK(path, utf8Path));
    if (package.isValid() && package.loadFromFile(utf8Path)) {
        return;
    }
    handleSoundSourceFileError("SoundSource: Error accessing sound file " + utf8Path);
    package.setValid(false);
}

std::vector<std::shared_ptr<SoundSourceParams>>
Auralization::getSoundSourceParamVectorAndCopySoundFiles(FilesystemBase& target)
{
    std::lock_guard lock(m_lock);
    std::vector<std::shared_ptr<SoundSourceParams>> saved;
    // Every applied source is saved, whether sound is switched on or not.
    const auto sources = m_soundRenderer.getSoundSourceParamVector();
    if (sources.empty()) {
        return saved;
    }
    const bool uniqueNames = m_registry.m_generateUniqueFileNames.value;
    target.getFullPath(FileType::Sound, std::filesystem::path(), std::wstring(), DirType::Writable);
    for (const auto& record : sources) {
        // The file the source plays: found as loading finds it.
        const std::filesystem::path source =
            m_filesystem.getFullPath(FileType::Sound, pathOf(record->filepath), std::wstring(), DirType::Any);
        std::error_code error;
        if (!std::filesystem::exists(source, error)) {
            PLOG_WARNING << "Sound file " << util::WidestringToString(record->filepath) << " does not exist.";
            continue;
        }
        // A file that already is the target's copy (a world saved again) keeps its name; a new
        // prefix each save would copy it again and lengthen its name without end.
        const bool targetsOwn = target.isInWritableFolder(FileType::Sound, source);
        const std::filesystem::path name = uniqueNames && !targetsOwn
                                               ? util::filesystem::GetUniqueFileName(pathOf(record->filepath))
                                               : source.filename();
        const std::filesystem::path destination =
            target.getFullPath(FileType::Sound, name, std::wstring(), DirType::Writable);
        std::string errorText;
        // A file that already is its own copy (saved into the folder it plays from) stays.
        const bool inPlace = std::filesystem::equivalent(source, destination, error);
        if (!inPlace && !util::filesystem::CopyFileToDirectory(source, destination, true, errorText, false)) {
            PLOG_ERROR << "Error copying sound file " << util::WidestringToString(record->filepath) << ": "
                       << errorText;
            continue;
        }
        auto copy = std::make_shared<SoundSourceParams>(*record);
        copy->filepath = util::StringToWidestring(name.string());
        saved.push_back(std::move(copy));
    }
    return saved;
}

} // namespace vistrel::renderer::sound
