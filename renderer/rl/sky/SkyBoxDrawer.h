#pragma once

// Keeps the procedural sky box up to date: when a console variable that changes the look of the
// sky changes, or the time of day moves, the atmosphere's sky is drawn into the six faces of a
// cube map, filtered and handed to the cube map manager as the procedural sky box, which the
// renderer uses for sky reflections and image-based light. Its faces are cu_genRes pixels square
// (at least 64, so that the diffuse level keeps a texel); a new size is taken by the next redraw. Each such update also redraws the sun
// occlusion and the cloud shadow map. Redraws are throttled to one per r_skyboxUpdateInterval
// seconds unless forced (quality rendering). A second cube map, the thumbnail sky box, is drawn on
// request for the sky of another hour; the next updateSky then returns the sun occlusion and the
// cloud shadows to the live time of day.
//
// While the sky is waiting to be redrawn the drawer keeps the frame accumulation from settling.
// The time of day is looked at on every call (a change of its hour or sun marks the sky).
// Render thread only; the console variables' signals only set a flag.

#include "rl/frame/FrameAccumulationDependency.h"
#include "rl/sky/AtmosphereConstants.h"

#include "textures/cubemaps/CubemapGenerator.h"

#include "foundation/signals/SignalContainer.h"

#include <glm/vec3.hpp>

#include <functional>
#include <vector>

namespace vistrel::renderer {
class CVarBase;
class CVarRegistry;
class CubemapManager;
} // namespace vistrel::renderer

namespace vistrel::renderer::world {
class TimeOfDay;
}

namespace vistrel::renderer::rl {

class AtmosphereRenderer;
class RenderingMode;

// Appends the console variables whose change redraws the sky, in a fixed order, to `variables`
// (which it does not clear).
void addSkyboxRedrawCVars(const CVarRegistry& registry, std::vector<const CVarBase*>& variables);
// Runs `redraw` whenever one of those variables changes: a valued one when a set changes its
// value (a set to the value it holds is no change), a command each time it is run. The
// connections live as long as `owner`.
void connectSkyboxRedraw(const CVarRegistry& registry, SignalContainer& owner, const std::function<void()>& redraw);

class SkyBoxDrawer : public FrameAccumulationDependency, public SignalContainer {
public:
    // Seconds since some fixed start (the frame timer's total elapsed time).
    using Clock = std::function<double()>;

    SkyBoxDrawer(rhi::RenderExecutor& executor, const world::TimeOfDay& timeOfDay, const CVarRegistry& registry,
                 const RenderingMode& renderingMode, Clock clock, CubemapManager& cubemaps,
                 AtmosphereRenderer& atmosphere);
    ~SkyBoxDrawer() override;
    SkyBoxDrawer(const SkyBoxDrawer&) = delete;
    SkyBoxDrawer& operator=(const SkyBoxDrawer&) = delete;

    // 1 while the sky waits to be redrawn, else 0.
    InterruptionRequest processInterruptions(InterruptionRequest request) override;

    // Once per frame: gives the atmosphere the live hour and sun, redraws the sky box when due and
    // restores the sun occlusion and cloud shadows after a thumbnail.
    void updateSky(bool loadedSkyboxUsed, bool force);
    // The throttled redraw: only while the sky is dirty, and when forced or more than
    // r_skyboxUpdateInterval seconds after the last redraw. With a loaded sky box only the
    // clear-sky sun occlusion is drawn.
    void updateSkybox(bool loadedSkyboxUsed, bool force);
    // Draws the thumbnail sky box for another hour and sun, its faces cu_thumbnailRes pixels
    // square (at least as many as its levels need).
    void updateThumbnailSkybox(float hour, const glm::vec3& sunDirection, bool loadedSkyboxUsed);

    bool isSkyDirty() const noexcept { return m_skyDirty; }
    bool isRestorePending() const noexcept { return m_restorePending; }
    double getLastUpdateTime() const noexcept { return m_lastUpdate; }
    const CubemapGenerator& getSkyboxGenerator() const noexcept { return m_skyboxGenerator; }

private:
    void initialize();
    // Marks the sky when the time of day's hour or sun differ from the last seen.
    void checkTimeOfDay();
    // The sun occlusion, and without a loaded sky box the cloud shadows and the generator's cube
    // map; answers whether the cube map was drawn.
    bool drawSkyAndClouds(CubemapGenerator& generator, bool loadedSkyboxUsed);
    void drawFace(const CubemapFaceView& view, const rhi::RenderTarget& target);

    const RenderingMode& m_renderingMode;
    rhi::RenderExecutor& m_executor;
    const world::TimeOfDay& m_timeOfDay;
    const CVarRegistry& m_registry;
    Clock m_clock;
    CubemapManager& m_cubemaps;
    AtmosphereRenderer& m_atmosphere;
    CubemapGenerator m_skyboxGenerator;
    CubemapGenerator m_thumbnailGenerator;
    double m_lastUpdate = 0.0;
    bool m_skyDirty = true;
    bool m_restorePending = true;
    float m_seenHour = 0.0f;
    glm::vec3 m_seenSun{0.0f};
    glm::vec3 m_seenLand{float(sky::atmosphere::LandAlbedo[0]), float(sky::atmosphere::LandAlbedo[1]),
                         float(sky::atmosphere::LandAlbedo[2])};
};

} // namespace vistrel::renderer::rl
