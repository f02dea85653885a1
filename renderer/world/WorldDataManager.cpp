#include "world/WorldDataManager.h"

#include "cvars/CVarRegistry.h"
#include "foundation/Log.h"
#include "foundation/filesystem/FilesystemBase.h"
#include "foundation/text/StringUtils.h"
#include "physics/IPhysics.h"
#include "rhi/videotextures/FFmpegDemuxer.h"
#include "textures/TextureFiles.h"
#include "world/file/WorldFile.h"

#include <exception>
#include <stdexcept>

namespace vistrel::renderer::world {

WorldDataManager::WorldDataManager(FilesystemBase& filesystem, CVarRegistry& cvars)
    : World(filesystem, cvars)
    , m_filesystem(filesystem)
    , m_timeOfDay(cvars)
{
    cvars.phys_flushTasks.getTriggeredSignal().create_connection(
        [this](const CVarBase&) {
            if (m_physics) {
                m_physics->flushTasks();
            }
        },
        obtainSlot());
}

WorldDataManager::~WorldDataManager() = default;

bool WorldDataManager::isWorldUpdating() const
{
    return isUpdating() || (m_physics && m_physics->isUpdating());
}

void WorldDataManager::postFrameUpdate()
{
    m_timeOfDay.postUpdate();
}

void WorldDataManager::saveWorldData(const std::filesystem::path& path, FilesystemBase& filesystem, StandaloneMode mode)
{
    std::filesystem::path fullPath;
    try {
        fullPath = filesystem.getFullPath(FileType::Map, path, std::wstring(), DirType::Writable);
        WorldDataContainer container(m_timeOfDay);
        if (m_sceneExporter) {
            ImagePostprocess copy = detail::plainCopy;
            if (mode == StandaloneMode::Web) {
                PLOG_INFO << "Exporting web standalone...";
                const glm::ivec2 resolution = getCVars().web_textureResolution.value;
                copy = [resolution, thumbnails = m_videoThumbnails](const std::filesystem::path& source,
                                                                    const std::filesystem::path& destination) {
                    std::filesystem::path image = source;
                    // The thumbnail stays beside the video; what the writer answers is not asked:
                    // a missing picture fails the conversion below.
                    if (thumbnails
                        && rhi::videotextures::FFmpegDemuxer::IsSupportedVideoFileExtension(source.extension())) {
                        image = source.parent_path() / detail::videoThumbnailName(source);
                        thumbnails(source, image);
                    }
                    // A failure is logged by the conversion; the save goes on.
                    TextureUtils::TextureFiles::postprocessTextureForExport(
                        image, destination, glm::uvec2(resolution),
                        TextureUtils::TextureFiles::PostprocessMode::FitInside, true);
                };
            }
            m_sceneExporter(container, filesystem, mode, copy);
        }
        if (mode != StandaloneMode::Web) {
            // The sound files are copied into the target's sound folder; the records name the copies.
            container.addSounds(getAuralization().getSoundSourceParamVectorAndCopySoundFiles(filesystem));
        }
        WorldFile::save(fullPath, container);
    } catch (const std::exception& error) {
        const std::string text = "WorldDataManager::saveWorldData (" + util::convertToUtf8String(path) + ") fullPath: '"
                                 + util::convertToUtf8String(fullPath) + "' message: " + error.what();
        PLOG_ERROR << text;
        std::throw_with_nested(std::runtime_error(text));
    }
}

void WorldDataManager::loadWorldData(const std::filesystem::path& path)
{
    std::filesystem::path fullPath;
    try {
        fullPath = m_filesystem.getFullPath(FileType::Map, path, std::wstring(), DirType::Any);
        WorldDataContainer container(m_timeOfDay);
        const TimeOfDayValues time = WorldFile::load(fullPath, container);
        m_timeOfDay.setValues(time);
        loadWorld(container);
    } catch (const std::exception& error) {
        PLOG_ERROR << "WorldDataManager::loadWorldData (" << util::convertToUtf8String(path) << ") fullPath: '"
                   << util::convertToUtf8String(fullPath) << "' message: " << error.what();
        switchBufferAndStopLoadingScreen();
    }
}

} // namespace vistrel::renderer::world
