#pragma once

// The sky of the atmosphere: for every pixel of a view, the light that air and haze scatter
// towards the camera from the sun (single scattering in a spherical atmosphere, integrated per
// pixel), and the ground below the horizon; in it the low cloud layer that casts the cloud
// shadows and dims the sun (one cover field, at the same place). The composition shows it wherever
// no geometry was drawn; the sky box drawer draws it into the six faces of the procedural sky box
// and the screen sky cache draws it a sixteenth of a quarter-resolution image at a time.
//
// The cloud layer turns into light information for the rest of the frame: a 256 x 256 cloud
// shadow map seen from the sun over a box 120,000 units wide and 5,500 high around the origin
// (each update blended over the previous one, so that it moves smoothly while the sun moves
// slowly), and one texel telling how much of the sun the clouds let through. Both follow the
// hour and sun direction last given to setHourSunDirection and are redrawn only when the sky box
// drawer asks. Without an allocator neither exists (getSunOcclusion and getCloudShadowMap answer
// empty textures). Render thread only.

#include "rl/sky/AtmosphereConstants.h"

#include "control/camera/CameraUbo.h"

#include "rhi/DrawCall.h"
#include "rhi/GPUResourceAllocatorUser.h"
#include "rhi/RenderTarget.h"

#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>

namespace vistrel::renderer {
class CVarRegistry;
}

namespace vistrel::renderer::rhi {
class RenderExecutor;
class RenderTargetManager;
class Texture2D;
} // namespace vistrel::renderer::rhi

namespace vistrel::renderer::world {
class HorizonPlate;
class TextureDataManager;
class WindProperties;
} // namespace vistrel::renderer::world

namespace vistrel::renderer::rl {

class AtmosphereRenderer : public rhi::GPUResourceAllocatorUser {
public:
    struct Parameters {
        // Towards the sun, world space (+Y up); need not be normalised.
        glm::vec3 sunDirection{0.0f, 1.0f, 0.0f};
        float sunIntensity = 20.0f;
        glm::vec3 groundAlbedo{float(sky::atmosphere::LandAlbedo[0]), float(sky::atmosphere::LandAlbedo[1]),
                               float(sky::atmosphere::LandAlbedo[2])};
        // Metres above the ground.
        float viewerHeight = 2.0f;
    };

    // Where a sky draw goes: a view of the screen (all pixels, or with `updateCoordinate` one
    // 4 x 4 block of every 16 x 16), or a face of the sky box.
    enum class DrawType : uint32_t { Screen = 0, Cubemap = 1 };

    // "SkyAtmosphereParams", 128 bytes.
    struct SkyAtmosphereParams {
        glm::mat4 inverseViewProjection{1.0f};
        glm::vec3 eyePosition{0.0f};
        float sunIntensity = 0.0f;
        glm::vec3 sunDirection{0.0f, 1.0f, 0.0f};
        float viewerHeight = 0.0f;
        glm::vec3 groundAlbedo{0.0f};
        // Hours the contrails have drifted (0 without contrails).
        float contrailTime = 0.0f;
        // One pixel of the target in units of the frame (upsample factor / resolution).
        glm::vec2 upsampleStep{0.0f};
        // The 4 x 4 block of every 16 x 16 a screen draw writes; all bits set: every pixel.
        glm::uvec2 updateCoordinate{0xFFFFFFFFu};
    };
    static_assert(sizeof(SkyAtmosphereParams) == 128);

    // The cloud layer the shadow map and the sun occlusion see, and the sky shows ("CloudLayerParams",
    // 32 bytes).
    struct CloudLayer {
        float bottom = 1000.0f; // r_cloudHeight
        float thickness = 500.0f; // r_cloudRange
        glm::vec2 offset{5000.0f}; // r_cloudOffsetX, r_cloudOffsetZ
        float density = 0.5f; // r_cloudDensity
        float variety = 0.5f; // r_cloudVariety
        float padding[2] = {0.0f, 0.0f};
    };
    static_assert(sizeof(CloudLayer) == 32);

    // The side of the cloud shadow map; it covers the box from (-60000, 0, -60000) to
    // (60000, 5500, 60000).
    static constexpr uint32_t CloudShadowMapSize = 256;
    // The share of a new cloud shadow map blended over the previous one while the sun moves by
    // less than SlowSunMove between updates (otherwise the new map replaces the old one).
    static constexpr float SlowSunWeight = 0.15f;
    static constexpr float SlowSunMove = 0.05f;

    // Without a registry the default console values hold (no horizon plate, cloud shadows and
    // sun occlusion on) but for the clouds in the sky, low and high, which it leaves out (the sky
    // of the air alone); without an allocator there are no cloud shadows nor sun occlusion. The
    // sky shows the low cloud layer that casts the cloud shadows, where they fall (but at
    // r_cloudDensity 0), r_cloudCirrusAmount's cirrus (from the cirrus image once loaded) and
    // r_cloudContrails' contrails (drifting with the screen sky's contrail time).
    AtmosphereRenderer(rhi::RenderExecutor& executor, std::shared_ptr<rhi::RenderTargetManager> manager,
                       rhi::GPUResourceAllocatorPtr allocator = nullptr, const CVarRegistry* registry = nullptr);
    ~AtmosphereRenderer() override;

    // Draws the sky of the camera into the pooled "SkyAtmosphere" target (RGBA_16F, shading
    // resolution) and returns it; an empty target when the camera has no uniform buffer.
    rhi::RenderTarget drawSky(const world::CameraUbo::CameraBuffer& camera, const Parameters& parameters);

    // A sky draw call for a view given by its inverse view-projection and eye (no targets set):
    // full-screen, the sky pipeline state, "SkyAtmosphereParams" and the table of the light the
    // air scatters more than once for its ground albedo ("SkyMultipleScattering") attached. A screen draw with
    // `fullUpdate` off writes only the pixels of `parameters.updateCoordinate`.
    rhi::DrawCall drawAtmosphereDrawCall(const glm::mat4& inverseViewProjection, const glm::vec3& eye,
                                         SkyAtmosphereParams& parameters, DrawType type, bool fullUpdate) const;
    // The night sky shown once the sun has set: the stars turn with the sun (the time of day's sky
    // rotation, world to the stars' frame); the moon stands near the point opposite the sun, its
    // disc r_moonSize times 0.26 degrees wide in radius and g_moonPower times as bright; the stars
    // shine r_starBrightness times 5 (without a registry the variables' defaults hold).
    struct NightSky {
        glm::mat3 skyRotation{1.0f};
        glm::vec3 moonDirection{0.0f, 1.0f, 0.0f};
        float moonRadius = 0.0f;
        float starBrightness = 0.0f;
        float moonPower = 0.0f;
    };
    static NightSky NightSkyFor(const glm::vec3& sunDirection, const CVarRegistry* registry);
    // The parameters block of the sky for the given view (sun, intensity, ground, height).
    static SkyAtmosphereParams MakeParams(const glm::mat4& inverseViewProjection, const glm::vec3& eye,
                                          const Parameters& parameters);
    // The state every sky pass draws with: no depth or stencil test, no culling, no blending.
    static void SetSkyPipelineState(rhi::DrawCall& call);

    // The hour and the sun direction the sky, the cloud shadows and the sun occlusion follow.
    void setHourSunDirection(float hour, const glm::vec3& sunDirection);
    float getHour() const noexcept { return m_hour; }
    const glm::vec3& getSunDirection() const noexcept { return m_sunDirection; }
    // The illuminance of the sun that lights the sky (the renderer gives the one that lights its
    // surfaces, so that sky and surfaces share one exposure).
    void setSunIntensity(float intensity) noexcept { m_sunIntensity = intensity; }
    // The albedo of the land below the horizon beyond the model (the model's own ground where it
    // has one, sky::sceneGroundAlbedo; the default land otherwise).
    void setLandAlbedo(const glm::vec3& albedo) noexcept { m_landAlbedo = albedo; }
    const glm::vec3& getLandAlbedo() const noexcept { return m_landAlbedo; }
    // The sky parameters for the stored sun, its intensity and the land (the renderer's defaults
    // otherwise).
    Parameters getParameters() const;
    // The cloud layer of the console values, carried along by the wind when there is one.
    CloudLayer getCloudLayer() const;
    // The wind that carries the clouds (null: still clouds); it outlives the atmosphere.
    void setWind(const world::WindProperties* wind) noexcept { m_wind = wind; }
    // The cirrus image the sky repeats over its high cloud layer (grey: how much cirrus stands
    // there; its x axis along the streaks), read with mip maps through the texture service. A
    // file that is missing or cannot be read leaves the cirrus to the sky's own streaky noise (as
    // for a sky never given the image) and says so in the log.
    static constexpr const char* CirrusTexturePath = "Vistrel/Common/Atmosphere/cirrus.png";
    void loadCirrusTexture(world::TextureDataManager& textures, const std::filesystem::path& file = CirrusTexturePath);
    bool hasCirrusTexture() const noexcept { return m_cirrus != nullptr; }
    // The image around the horizon under the sky (none: no plate is ever drawn).
    void setHorizonPlate(std::unique_ptr<world::HorizonPlate> plate);
    const world::HorizonPlate* getHorizonPlate() const noexcept { return m_horizonPlate.get(); }
    // A plate image is held and switched on.
    bool isHorizonPlateLoaded() const;

    // World space to cloud shadow map texture space ([0, 1] on all three axes over the cloud box)
    // for the stored sun, or for the given one (a sun along the x axis takes +Z as up).
    glm::mat4 getShadowMatrix() const { return CloudShadowMatrixFor(m_sunDirection); }
    static glm::mat4 CloudShadowMatrixFor(const glm::vec3& sunDirection);
    // Redraws the cloud shadow map; with r_cloudShadowmap off releases the three maps instead.
    // `timeOfDaySun` is the live time of day's sun vector, which decides the blend weight.
    void updateShadowMap(const glm::vec3& timeOfDaySun);
    void updateShadowMap() { updateShadowMap(m_sunDirection); }
    // Redraws the sun occlusion texel; clearSky leaves the clouds out.
    void drawSunOcclusion(bool clearSky);
    // (Re)allocates the three cloud shadow maps and the occluder, the occluder cleared to 1.
    void allocateRenderTargets();
    std::shared_ptr<rhi::Texture2D> getSunOcclusion() const;
    // The resolved cloud shadows (red: the share of sunlight the clouds let through), or empty.
    std::shared_ptr<rhi::Texture2D> getCloudShadowMap() const;
    // World space to the texture space of the resolved cloud shadow map as last drawn.
    const glm::mat4& getCloudShadowMapMatrix() const noexcept { return m_previousShadowMatrix; }
    // The weight the last cloud shadow update gave its new map.
    float getLastCloudShadowWeight() const noexcept { return m_lastWeight; }

private:
    void bindCloudLayer(rhi::DrawCall& call) const;

    rhi::RenderExecutor& m_executor;
    std::shared_ptr<rhi::RenderTargetManager> m_manager;
    const CVarRegistry* m_registry;
    const world::WindProperties* m_wind = nullptr;
    std::unique_ptr<world::HorizonPlate> m_horizonPlate;
    std::shared_ptr<rhi::Texture2D> m_cirrus;
    float m_hour = 12.0f;
    glm::vec3 m_sunDirection{0.0f, 1.0f, 0.0f};
    float m_sunIntensity = Parameters{}.sunIntensity;
    glm::vec3 m_landAlbedo = Parameters{}.groundAlbedo;
    // Map 0 the resolved cloud shadows, 1 the previous resolved result, 2 the raw map.
    std::array<rhi::RenderTarget, 3> m_cloudShadowMaps;
    rhi::RenderTarget m_sunOccluder;
    glm::mat4 m_previousShadowMatrix{0.0f};
    glm::vec3 m_previousSun{0.0f};
    float m_lastWeight = 1.0f;
};

} // namespace vistrel::renderer::rl
