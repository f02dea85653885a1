#pragma once

// The sky as the camera sees it, at full resolution, for the background of every frame, without
// drawing the whole sky every frame. Two images:
// - the screen sky, a quarter-resolution image of the sky of which one 4 x 4 block of every 16 x 16
//   is redrawn per frame in a fixed order of 16 positions (all pixels after a flush): whole blocks,
//   as the software device shades them, where one pixel of each block cost nearly the whole sky;
// - the sky cache, a full-resolution image rebuilt every frame ("SkyCache.glsl") from the
//   previous cache turned with the camera, the pixels of the screen sky drawn this frame, and the
//   sky box where the previous cache saw nothing.
// When the picture must be exact at once (start, a capture, quality rendering after a sky change,
// converging frames, a view back at full resolution after it moved) the whole sky is drawn at full
// resolution straight into the cache, and drawn again only when its parameters (camera, sun,
// upsampling) or the cache change: the frames of a still view keep it, interrupted or not. While
// the screen sky has not walked all 16 positions since its last flush it keeps the frame
// accumulation from settling.
//
// Flushes come from the sky's console variables and the time of day (looked at on every call),
// and from a change of resolution or field of view. Render thread only.

#include "rl/base/RendererSubclass.h"
#include "rl/frame/FrameAccumulationDependency.h"
#include "rl/sky/AtmosphereRenderer.h"

#include "control/camera/CameraUbo.h"
#include "rhi/RenderTarget.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <array>
#include <cstdint>
#include <memory>

namespace vistrel::renderer {
class CVarRegistry;
class CubemapManager;
} // namespace vistrel::renderer

namespace vistrel::renderer::rhi {
class Cubemap;
class Texture2D;
class TextureBase;
} // namespace vistrel::renderer::rhi

namespace vistrel::renderer::world {
class TimeOfDay;
}

namespace vistrel::renderer::rl {

class RenderingMode;

// "SkyCacheParams", 92 bytes.
struct SkyCacheParams {
    glm::mat4 reprojection{1.0f};
    glm::vec2 shadingResolution{0.0f};
    glm::vec2 shadingRatio{1.0f};
    glm::uvec2 updateCoordinate{0u};
    float subsampleFactor = 1.0f;
};
static_assert(sizeof(SkyCacheParams) == 92);

class SkyScreenRenderer : public RendererSubclass, public FrameAccumulationDependency {
public:
    // The 4 x 4 block of each 16 x 16 the screen sky draw writes, by local update count modulo 16.
    static const std::array<glm::uvec2, 16> UpdatePositions;
    static constexpr uint32_t AllPixels = 0xFFFFFFFFu;

    SkyScreenRenderer(rhi::RenderExecutor& executor, const std::shared_ptr<rhi::RenderTargetManager>& manager,
                      const AtmosphereRenderer& atmosphere, CubemapManager& cubemaps, const CVarRegistry& registry,
                      const RenderingMode& renderingMode, const world::TimeOfDay& timeOfDay);
    ~SkyScreenRenderer() override;

    // No screen sky with a loaded sky box or in a headset.
    bool useScreenSky() const;
    // Once per frame. `lastCamera` is the camera of the previous frame; `dominant` is whether this
    // view's frame draws its own screen sky (the stereo recycler's dominant frame). The sky is
    // drawn everywhere, behind the scene as well, so `screenDepth` is not read.
    void updateScreenSky(const world::CameraUbo::CameraBuffer& cameraBuffer, const world::Camera& lastCamera,
                         const std::shared_ptr<rhi::Texture2D>& screenDepth, double animationTime, float hour,
                         const std::shared_ptr<rhi::Cubemap>& skybox, bool dominant);
    // Makes the pipeline of a capture's whole sky over the uncovered pixels ahead of the capture,
    // once the screen sky has a cache; draws nothing.
    void prepareCapturePipelines(const world::CameraUbo::CameraBuffer& cameraBuffer,
                                 const std::shared_ptr<rhi::Texture2D>& screenDepth,
                                 const std::shared_ptr<rhi::Cubemap>& skybox);
    // The full-resolution sky of the last update, or empty.
    std::shared_ptr<rhi::Texture2D> getScreenSkyCache() const;
    std::shared_ptr<rhi::Texture2D> getScreenSky() const;
    glm::uvec2 getSkyScreenUpdateCoord() const noexcept { return m_updateCoordinate; }
    uint64_t getLocalUpdateCount() const noexcept { return m_localUpdateCount; }
    // Starts the 16-frame walk again with a full-pixel draw; with checkQuality a change during
    // quality rendering becomes a full update at the next frame.
    void onFlushRequest(bool checkQuality);
    // 0 with a loaded sky box or in a headset; else 1 until 16 local updates since the last flush
    // or while a full update is requested (a capture start, request 4, requests one).
    InterruptionRequest processInterruptions(InterruptionRequest request) override;

private:
    void checkTimeOfDay();
    // With the frame's depth and the sky box, a capture's whole sky traces only the pixels that
    // the geometry leaves uncovered (and their neighbours).
    void updateScreenSkyFullUpdate(const world::CameraUbo::CameraBuffer& cameraBuffer, double animationTime, float hour,
                                   const std::shared_ptr<rhi::Texture2D>& screenDepth,
                                   const std::shared_ptr<rhi::Cubemap>& skybox);
    void updateScreenSkyLocal(const world::CameraUbo::CameraBuffer& cameraBuffer,
                              const std::shared_ptr<rhi::Texture2D>& screenDepth, double animationTime, float hour);
    // The parameters that follow the camera's upsampling and the contrails' drift.
    void completeParameters(const world::Camera& camera, double animationTime, float hour,
                            AtmosphereRenderer::SkyAtmosphereParams& parameters) const;
    void executeSkyDraw(const AtmosphereRenderer::SkyAtmosphereParams& parameters, rhi::DrawCall& drawCall);
    void updateSkyCache(const std::shared_ptr<rhi::Texture2D>& screenDepth,
                        const world::CameraUbo::CameraBuffer& cameraBuffer, const world::Camera& lastCamera,
                        const std::shared_ptr<rhi::Cubemap>& skybox, bool dominant, bool horizonPlateLoaded);
    // The sky parameters of the atmosphere for the camera's unjittered view, writing the block
    // `updateCoordinate` of every 16 x 16 (0: a whole-sky draw's).
    AtmosphereRenderer::SkyAtmosphereParams skyParameters(const world::Camera& camera,
                                                          glm::uvec2 updateCoordinate) const;
    // Whether the cache holds the whole sky that a full update would draw for the camera now;
    // `coveredMaySkip`: a sky that left the covered pixels to the sky box serves too (a capture's).
    bool cacheHoldsWholeSky(const world::Camera& camera, double animationTime, float hour, bool coveredMaySkip) const;
    // A fresh draw call of the sky for the camera, with the sky parameters of the atmosphere.
    rhi::DrawCall skyDrawCall(const world::CameraUbo::CameraBuffer& cameraBuffer,
                              AtmosphereRenderer::SkyAtmosphereParams& parameters, bool fullUpdate) const;

    // What the sky cache holds after a whole-sky draw: its texture, size and the draw's
    // parameters, and whether the draw left the pixels the geometry covered to the sky box (then
    // it holds only while nothing interrupts the view, and serves a request only where that is
    // allowed). Empty once anything else is drawn into the cache or a flush is requested.
    struct FullSkyRecord {
        const rhi::TextureBase* texture = nullptr;
        glm::uvec2 resolution{0u};
        AtmosphereRenderer::SkyAtmosphereParams parameters;
        bool skippedCovered = false;
        bool matches(const FullSkyRecord& other) const;
    };

    const RenderingMode& m_renderingMode;
    rhi::RenderTarget m_screenSky;
    rhi::RenderTarget m_skyCache;
    FullSkyRecord m_fullSky;
    glm::uvec2 m_updateCoordinate{AllPixels};
    const AtmosphereRenderer& m_atmosphere;
    CubemapManager& m_cubemaps;
    const CVarRegistry& m_registry;
    const world::TimeOfDay& m_timeOfDay;
    bool m_qualityCheckPending = false;
    bool m_flush = true;
    bool m_fullUpdateRequested = true;
    uint64_t m_localUpdateCount = 0;
    float m_seenHour = 0.0f;
    glm::vec3 m_seenSun{0.0f};
    glm::vec3 m_seenLand = AtmosphereRenderer::Parameters{}.groundAlbedo;
};

} // namespace vistrel::renderer::rl
