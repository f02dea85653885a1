#pragma once

// The concrete world of the renderer: the world with its time of day and its world file service.
// The rendering side hands in the function that exports the applied scene (materials, models,
// instances, lights, favourite views) when it exists; without it a saved world holds only what
// the world keeps itself (time of day and sound sources).

#include "world/World.h"
#include "world/file/WorldDataContainer.h"
#include "world/time/TimeOfDay.h"

#include <cstdint>
#include <filesystem>
#include <functional>

namespace vistrel::renderer::world {

// The kind of an export: 0 plain, 1 slim, 2 web (no sound sources).
enum class StandaloneMode : std::uint32_t {
    Plain = 0,
    Slim = 1,
    Web = 2,
};

class WorldDataManager : public World {
public:
    using SceneExporter = std::function<void(WorldDataContainer&, FilesystemBase&, StandaloneMode)>;

    WorldDataManager(FilesystemBase& filesystem, CVarRegistry& cvars);
    ~WorldDataManager() override;

    TimeOfDay& getTimeOfDay() noexcept { return m_timeOfDay; }
    const TimeOfDay& getConstTimeOfDay() const noexcept { return m_timeOfDay; }
    // Set by the rendering side once its managers exist; cleared with an empty function.
    void setSceneExporter(SceneExporter exporter) { m_sceneExporter = std::move(exporter); }
    // Once at the end of every frame, after the frame was presented.
    void postFrameUpdate();
    // Between the application's begin and end of an update.
    bool isWorldUpdating() const noexcept { return isUpdating(); }

    // Writes the world file (".vwf" added to a name without extension); throws a runtime error
    // naming the path and the cause. A failed save leaves an existing file as it was.
    void saveWorldData(const std::filesystem::path& path, FilesystemBase& filesystem, StandaloneMode mode);
    // Reads the world file into the world; never throws: a bad file is logged, ends the loading
    // screen and leaves the world and its time of day as they were.
    void loadWorldData(const std::filesystem::path& path);

private:
    FilesystemBase& m_filesystem;
    TimeOfDay m_timeOfDay;
    SceneExporter m_sceneExporter;
};

} // namespace vistrel::renderer::world
