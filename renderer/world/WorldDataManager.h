#pragma once

// The concrete world of the renderer: the world with its time of day and its world file service.
// The rendering side hands in the function that exports the applied scene (materials, models,
// instances, lights, favourite views) and writes the materials' texture files through the copy
// function it is given, when it exists; without it a saved world holds only what the world keeps
// itself (time of day and sound sources).

#include "world/World.h"
#include "world/file/StandaloneMode.h"
#include "world/file/WorldDataContainer.h"
#include "world/file/WorldFileOrder.h"
#include "world/materials/MaterialTextureExport.h"
#include "world/time/TimeOfDay.h"

#include <cstdint>
#include <filesystem>
#include <functional>

namespace vistrel::physics {
class IPhysics;
}

namespace vistrel::renderer::world {

class WorldDataManager : public World {
public:
    using SceneExporter =
        std::function<void(WorldDataContainer&, FilesystemBase&, StandaloneMode, const ImagePostprocess&)>;

    WorldDataManager(FilesystemBase& filesystem, CVarRegistry& cvars);
    ~WorldDataManager() override;

    TimeOfDay& getTimeOfDay() noexcept { return m_timeOfDay; }
    const TimeOfDay& getConstTimeOfDay() const noexcept { return m_timeOfDay; }
    // Set by the rendering side once its managers exist; cleared with an empty function.
    void setSceneExporter(SceneExporter exporter) { m_sceneExporter = std::move(exporter); }
    // Writes the first picture of a video file as an image file (video, image); set by the
    // rendering side, which decodes videos. A web bundle's videos are converted through it:
    // their thumbnail is written beside the video and takes its place. Without it a video is
    // converted like an image (and fails, logged).
    using VideoThumbnailWriter = std::function<void(const std::filesystem::path&, const std::filesystem::path&)>;
    void setVideoThumbnailWriter(VideoThumbnailWriter writer) { m_videoThumbnails = std::move(writer); }
    // Once at the end of every frame, after the frame was presented.
    void postFrameUpdate();
    // The physics world of the scene rendering while it exists (null without one): the console
    // command `phys_flushTasks` flushes its tasks, and its pending tasks count as an update.
    void setPhysics(physics::IPhysics* physics) noexcept { m_physics = physics; }
    // Between the application's begin and end of an update, or while the physics world has
    // tasks pending.
    bool isWorldUpdating() const;

    // Writes the world file (".vwf" added to a name without extension) and the texture files of
    // its materials into the textures folder of `filesystem`: copied as they are, or for the web
    // mode scaled down to fit web_textureResolution in formats web viewers read. Throws a
    // runtime error naming the path and the cause. A failed save leaves an existing file as it
    // was; a texture that cannot be written is logged and the save goes on.
    void saveWorldData(const std::filesystem::path& path, FilesystemBase& filesystem, StandaloneMode mode);
    // Reads the world file into the world; never throws: a bad file is logged, ends the loading
    // screen and leaves the world and its time of day as they were.
    void loadWorldData(const std::filesystem::path& path);

private:
    FilesystemBase& m_filesystem;
    physics::IPhysics* m_physics = nullptr;
    TimeOfDay m_timeOfDay;
    // The last loaded world file's order of records, which its save keeps.
    WorldFileOrder m_fileOrder;
    SceneExporter m_sceneExporter;
    VideoThumbnailWriter m_videoThumbnails;
};

} // namespace vistrel::renderer::world
