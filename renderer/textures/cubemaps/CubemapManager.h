#pragma once

// Which sky box the renderer shows and lights with: the procedural sky that the sky renderer
// draws, or, with `r_skyBoxFromFile`, the image named by `r_skyBoxFile` loaded as a cube map,
// scaled to the target brightness (`r_skyboxBrightnessCorrection`), turned by
// `r_skyBoxRotation` and pre-filtered for image-based lighting. A new file name reloads; a new
// rotation or brightness only reprocesses the loaded image. A file that fails is not tried again
// until the file name changes or `r_skyBoxFromFile` is switched. Render thread only; the console
// variables' signals only mark work for the next update.

#include "foundation/signals/SignalContainer.h"
#include "rhi/GPUResourceAllocatorUser.h"

#include <glm/vec3.hpp>

#include <filesystem>
#include <memory>

class FilesystemBase;
class IWatchdog;

namespace vistrel {
class IProgressReport;
}

namespace vistrel::renderer {
class CVarRegistry;
class CubemapLoader;
} // namespace vistrel::renderer

namespace vistrel::renderer::rhi {
class Cubemap;
class RenderExecutor;
} // namespace vistrel::renderer::rhi

namespace vistrel::renderer {

class CubemapManager : public rhi::GPUResourceAllocatorUser {
public:
    CubemapManager(const CVarRegistry& registry, const FilesystemBase& fileSystem, rhi::RenderExecutor& executor,
                   const rhi::GPUResourceAllocatorPtr& allocator);
    ~CubemapManager() override;

    // Once per frame: loads or reprocesses the file's sky box as needed, keeping the watchdog
    // fed meanwhile. Loading and drawing failures are logged, never thrown.
    void update(IWatchdog* watchdog);

    void setProceduralSkybox(std::shared_ptr<rhi::Cubemap> cubemap) { m_proceduralSkybox = std::move(cubemap); }
    void setProceduralSkyboxThumbnail(std::shared_ptr<rhi::Cubemap> cubemap)
    {
        m_proceduralSkyboxThumbnail = std::move(cubemap);
    }

    // The filtered loaded sky box when it is used, else the procedural one.
    std::shared_ptr<rhi::Cubemap> getSkybox() const;
    // The loaded sky box at its own resolution when it is used, else the procedural one.
    std::shared_ptr<rhi::Cubemap> getSkyboxComposite() const;
    std::shared_ptr<rhi::Cubemap> getSkyboxThumbnail() const;
    bool isLoadedSkyboxUsed() const;
    bool hasValidCubemapLoaded() const noexcept { return m_hasValidCubemap; }
    // The brightest direction of the loaded image turned by the sky box's rotation; (0, 1, 0)
    // before any load.
    glm::vec3 getSkyboxBrightestSpot() const;
    float getSunAngleMultiplier(float angle) const;

    float getBrightnessScale() const noexcept { return m_brightnessScale; }
    float getTargetBrightness() const noexcept { return m_targetBrightness; }
    bool isSkyboxDataDirty() const noexcept { return m_skyboxDataDirty; }

    static unsigned GetMaxSkyboxFaceResolutionForDesktop() noexcept { return 4096; }
    static unsigned GetMaxSkyboxFaceResolutionForWeb() noexcept { return 2048; }
    static unsigned GetMaxSkyboxFaceResolutionForCurrentConfig() noexcept { return 4096; }

    void processSkyboxCVar(IProgressReport& report);
    bool loadSkyboxFromFile(const std::filesystem::path& path, IProgressReport& report);
    // The loader's faces as a one-level cube map (half floats for high dynamic range, packed
    // 11-11-10 floats otherwise).
    std::shared_ptr<rhi::Cubemap> generateCubemapFromLoader(const CubemapLoader& loader, const std::string& name);
    void updateSkyboxData();
    std::shared_ptr<rhi::Cubemap> allocateShadingCubemap(const char* name, unsigned size, unsigned mipLevels) const;

private:
    void initialize();

    SignalContainer m_connections;
    const CVarRegistry& m_registry;
    const FilesystemBase& m_fileSystem;
    rhi::RenderExecutor& m_executor;
    std::shared_ptr<rhi::Cubemap> m_proceduralSkybox;
    std::shared_ptr<rhi::Cubemap> m_proceduralSkyboxThumbnail;
    std::shared_ptr<rhi::Cubemap> m_loadedSkybox;
    glm::vec3 m_brightestSpot{0.0f, 1.0f, 0.0f};
    std::filesystem::path m_loadedSkyboxPath;
    // The file whose last load failed; not tried again while the name stays.
    std::filesystem::path m_failedSkyboxPath;
    bool m_hasValidCubemap = false;
    float m_sunAngleThreshold = 0.0f;
    float m_skyboxRotation = 0.0f;
    bool m_skyboxDataDirty = false;
    float m_targetBrightness = 0.0f;
    float m_brightnessScale = 1.0f;
    float m_averageBrightness = 0.0f;
    std::shared_ptr<rhi::Cubemap> m_shadingSkybox;
};

} // namespace vistrel::renderer
