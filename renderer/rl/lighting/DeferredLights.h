#pragma once

// Deferred shading of artificial lights: the light of a type's lights over the G-buffer, added
// into the light buffer ("Light.glsl" over the lights' volumes culled on the GPU). Lights are read from the world's light data managers,
// which upload their records (position and radius, orientation, colour, intensity, cone and
// emitting shape) each frame. Point, spot and hemispherical lights are shaded with the world's
// light model; lights whose shadow maps are drawn (LocalShadowMapGenerator) are shadowed unless
// `withoutShadows`. Render thread only.

#include "control/camera/CameraUbo.h"

#include <cstdint>
#include <memory>
#include <span>

namespace vistrel::renderer {
class CVarRegistry;
}

namespace vistrel::renderer::rhi {
class DrawCall;
class RenderExecutor;
class RenderTarget;
class Texture2D;
class TextureBase;
namespace shader {
class UberParams;
}
} // namespace vistrel::renderer::rhi

namespace vistrel::renderer::world {
class LightDataManager;
class LightManager;
class TextureDataManager;
} // namespace vistrel::renderer::world

namespace vistrel::renderer::rl {

class GBuffer;

namespace lighting {

// Every light type the deferred path shades, in the order of the light types: all types' volumes
// are culled first (cullLightVolumes), then each type is shaded over its visible volumes.
// `highQuality` (a frame of a non-default quality state) chooses the lights' screen-space shadow
// mode (settings::getLightsSsShadowMode).
void renderDeferredLights(rhi::RenderExecutor& executor, const rhi::RenderTarget& target,
                          const world::LightManager& lights, const CVarRegistry& registry, const GBuffer& gBuffer,
                          const std::shared_ptr<rhi::Texture2D>& depthNormals,
                          const world::CameraUbo::CameraBuffer& camera, bool highQuality, bool withoutShadows = false,
                          world::TextureDataManager* textures = nullptr);

// Culls the managers' light volumes against the camera and the scene's depth (each manager's
// visible commands then hold the volumes that hold the camera and those in view before the
// scene). The culling's stencil marks go into a copy of the G-buffer's depth and stencil; the
// G-buffer is left as it is. Nothing happens when no manager has lights to draw.
void cullLightVolumes(rhi::RenderExecutor& executor, std::span<const world::LightDataManager* const> managers,
                      const GBuffer& gBuffer, const world::CameraUbo::CameraBuffer& camera);

// One light type over the far sides of its visible volumes (as the last cullLightVolumes left
// them), depth-tested against the G-buffer and only where it holds a surface; nothing is drawn
// when the manager has no lights or no uploaded records.
// `iesLookup` is the light manager's table of IES profiles (see bindIesLookup); `ssShadowMode`
// the screen-space shadow mode of shadowed lights (see bindScreenSpaceShadows).
void deferredLightsShading(rhi::RenderExecutor& executor, const rhi::RenderTarget& target,
                           const world::LightDataManager& manager, const CVarRegistry& registry, const GBuffer& gBuffer,
                           const std::shared_ptr<rhi::Texture2D>& depthNormals,
                           const world::CameraUbo::CameraBuffer& camera, bool withoutShadows = false,
                           world::TextureDataManager* textures = nullptr,
                           const std::shared_ptr<rhi::TextureBase>& iesLookup = {}, uint8_t ssShadowMode = 0);

// Shared by the deferred and the tiled light passes.
// Whether the manager has lights to draw and records for all of them on the GPU.
bool lightRecordsReady(const world::LightDataManager& manager);
// Binds the manager's light records for "LightModel.glsl" and sets the light type's macro and
// AREA_LIGHT_MODE; unless `withoutShadows`, binds the light type's shadow maps and their tables
// when they exist and defines CAST_SHADOWS. Answers whether it did.
bool bindLightModel(rhi::DrawCall& call, rhi::shader::UberParams& params, const world::LightDataManager& manager,
                    const CVarRegistry& registry, bool withoutShadows);
// For point and hemispherical lights, binds the light manager's IES lookup table ("IesLookupTex",
// one layer per profile) and defines IES_LOOKUP: a light whose record names a layer sends its
// light by that profile around its direction axis. Spot lights keep their cone alone; nothing is
// bound without a table.
void bindIesLookup(rhi::DrawCall& call, rhi::shader::UberParams& params, const world::LightDataManager& manager,
                   const std::shared_ptr<rhi::TextureBase>& iesLookup);
// After bindLightModel: the screen-space shadow mode (SS_SHADOWS, 0 to 3: none, reduced,
// standard, standard with the shadows of normal maps) and what its march reads. Lights are
// traced only when they are shadowed (`castShadows`, what bindLightModel answered): mode 3 then
// reads the G-buffer's geometric normals, and a `depthTrace` target (when given) other than `depthNormals`
// (the full-resolution depth of an upsampled frame) is traced in place of the cache's depth
// (FULLRES_DEPTHTRACING).
void bindScreenSpaceShadows(rhi::DrawCall& call, rhi::shader::UberParams& params, const GBuffer& gBuffer, uint8_t mode,
                            bool castShadows, const rhi::RenderTarget* depthTrace = nullptr,
                            const std::shared_ptr<rhi::TextureBase>& depthNormals = {});
// After bindLightModel: the area light mode the pass shades with (AREA_LIGHT_MODE). In mode 1
// binds the area lights' tables of linearly transformed cosines ("LtcMat", "LtcAmp", the
// manager's ltcData); the surface roughness comes with the depth-normal cache's normal word.
// Without `textures`, or when a table file is missing, mode 1 falls back to 0 (nearest point).
// A `requestedMode` of 0 or more replaces r_areaLightShading.
int bindAreaLightShading(rhi::DrawCall& call, rhi::shader::UberParams& params, const world::LightDataManager& manager,
                         const CVarRegistry& registry, world::TextureDataManager* textures, int requestedMode = -1);

} // namespace lighting
} // namespace vistrel::renderer::rl
