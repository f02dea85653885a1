#pragma once

// The scene geometry drawing functions: which draw types go into which prepared draw call
// (standard, displaced, animated vegetation, decals, emissive), in which order, with which vertex
// streams, face culling and depth state, how the two culling phases of a view interleave with the
// draws, and which material tables every model shader binds. The calling pass prepares the draw
// calls (shader, targets, pipeline); the instance draws are the model render manager's culled
// indirect draws. Render thread only.

#include "rl/culling/CullingId.h"
#include "rl/culling/CullingParameters.h"
#include "rl/geometry/VertexAttribute.h"
#include "rl/instance/GBufferPassProperties.h"
#include "rl/instance/RenderInstanceEnums.h"

#include "rhi/DrawType.h"
#include "rhi/PipelineStateEnums.h"
#include "rhi/shader/UberParams.h"

#include <cstdint>
#include <initializer_list>
#include <memory>

namespace vistrel::renderer {
class CVarRegistry;
}

namespace vistrel::renderer::rhi {
class DrawCall;
class RenderExecutor;
class RenderTarget;
class UniformBuffer;
} // namespace vistrel::renderer::rhi

namespace vistrel::renderer::world {
class Camera;
}

namespace vistrel::renderer::rl {

class ISceneRenderingManager;
class ModelRenderManager;

// The draw-type groups of the passes, in drawing order.
namespace drawgroups {
inline constexpr std::initializer_list<rhi::DrawType> Standard = {
    rhi::DrawType::OPAQUE_DRAW_STD, rhi::DrawType::OPAQUE_DRAW_DOUBLESIDED, rhi::DrawType::GRASS_DRAW,
    rhi::DrawType::EMISSIVE_DRAW};
inline constexpr std::initializer_list<rhi::DrawType> Displaced = {rhi::DrawType::OPAQUE_DRAW_DISPLACED,
                                                                   rhi::DrawType::OPAQUE_DRAW_DISPLACED_DOUBLESIDED,
                                                                   rhi::DrawType::EMISSIVE_DRAW_DISPLACED};
inline constexpr std::initializer_list<rhi::DrawType> Vegetation = {rhi::DrawType::ANIM_VEGETATION_DRAW};
inline constexpr std::initializer_list<rhi::DrawType> OpaqueZFill = {rhi::DrawType::OPAQUE_DRAW_STD,
                                                                     rhi::DrawType::OPAQUE_DRAW_DISPLACED};
inline constexpr std::initializer_list<rhi::DrawType> RestZFill = {
    rhi::DrawType::OPAQUE_DRAW_DOUBLESIDED, rhi::DrawType::OPAQUE_DRAW_DISPLACED_DOUBLESIDED, rhi::DrawType::GRASS_DRAW,
    rhi::DrawType::EMISSIVE_DRAW, rhi::DrawType::EMISSIVE_DRAW_DISPLACED};
// While no material names a mask, a double-sided face writes the depth a one-sided one does (its
// own cull state per draw type): the plain depth shader draws both, without the surface inputs
// that the masks' test needs.
inline constexpr std::initializer_list<rhi::DrawType> UnmaskedOpaqueZFill = {
    rhi::DrawType::OPAQUE_DRAW_STD, rhi::DrawType::OPAQUE_DRAW_DISPLACED, rhi::DrawType::OPAQUE_DRAW_DOUBLESIDED,
    rhi::DrawType::OPAQUE_DRAW_DISPLACED_DOUBLESIDED};
inline constexpr std::initializer_list<rhi::DrawType> UnmaskedRestZFill = {
    rhi::DrawType::GRASS_DRAW, rhi::DrawType::EMISSIVE_DRAW, rhi::DrawType::EMISSIVE_DRAW_DISPLACED};
// Every draw type that writes depth in the opaque passes.
inline constexpr std::initializer_list<rhi::DrawType> AllOpaque = {rhi::DrawType::OPAQUE_DRAW_STD,
                                                                   rhi::DrawType::OPAQUE_DRAW_DOUBLESIDED,
                                                                   rhi::DrawType::OPAQUE_DRAW_DISPLACED,
                                                                   rhi::DrawType::OPAQUE_DRAW_DISPLACED_DOUBLESIDED,
                                                                   rhi::DrawType::EMISSIVE_DRAW,
                                                                   rhi::DrawType::EMISSIVE_DRAW_DISPLACED,
                                                                   rhi::DrawType::GRASS_DRAW,
                                                                   rhi::DrawType::ANIM_VEGETATION_DRAW};
} // namespace drawgroups

rhi::VertexAttribute standardStreams() noexcept;
rhi::VertexAttribute displacedStreams() noexcept;
rhi::VertexAttribute vegetationStreams() noexcept;

rhi::CullFaceMode getCullStateForDrawType(rhi::DrawType drawType, rhi::FaceOrientation orientation) noexcept;

// The culled instances of the listed draw types, front faces then back faces (the back faces
// with the back-side UVs).
void drawSceneGeometry(CullingParameters::CullingResultType resultType, CullingId id, rhi::DrawCall& drawCall,
                       std::initializer_list<rhi::DrawType> drawTypes, rhi::VertexAttribute attributes,
                       ModelRenderManager& models, rhi::RenderExecutor& executor, MaterialRenderingFlags flags);

// The G-buffer geometry of one view with its culling; the form with a decal call then draws the
// decals when the properties ask for them.
void fillGBuffer(const world::Camera& camera, rhi::DrawCall& standardCall, rhi::DrawCall& displacedCall,
                 rhi::DrawCall& vegetationCall, const rhi::RenderTarget& depth, CullingId id,
                 ModelRenderManager& models, rhi::RenderExecutor& executor, const GBufferPassProperties& properties);
void fillGBuffer(const world::Camera& camera, rhi::DrawCall& standardCall, rhi::DrawCall& displacedCall,
                 rhi::DrawCall& vegetationCall, rhi::DrawCall& decalCall, const rhi::RenderTarget& depth, CullingId id,
                 ModelRenderManager& models, rhi::RenderExecutor& executor, const GBufferPassProperties& properties);
void fillGBufferSinglePass(CullingParameters::CullingResultType resultType, CullingId id, rhi::DrawCall& standardCall,
                           rhi::DrawCall& displacedCall, rhi::DrawCall& vegetationCall, ModelRenderManager& models,
                           rhi::RenderExecutor& executor, MaterialRenderingFlags flags);

// The depth pre-pass of one view with its culling, and its three draws alone. `unmasked`: no
// material names a mask (the opaque call then draws the double-sided faces too).
void fillGBufferZ(const world::Camera& camera, rhi::DrawCall& opaqueCall, rhi::DrawCall& vegetationCall,
                  rhi::DrawCall& standardCall, const rhi::RenderTarget& depth, CullingId id, ModelRenderManager& models,
                  rhi::RenderExecutor& executor, const GBufferPassProperties& properties, bool unmasked = false);
void fillGBufferZOpaque(const world::Camera& camera, rhi::DrawCall& drawCall, CullingId id,
                        CullingParameters::CullingResultType resultType, ModelRenderManager& models,
                        rhi::RenderExecutor& executor);
void fillGBufferZVegetation(const world::Camera& camera, rhi::DrawCall& drawCall, CullingId id,
                            CullingParameters::CullingResultType resultType, ModelRenderManager& models,
                            rhi::RenderExecutor& executor);
void fillGBufferZAlphaTested(const world::Camera& camera, rhi::DrawCall& drawCall, CullingId id,
                             CullingParameters::CullingResultType resultType, ModelRenderManager& models,
                             rhi::RenderExecutor& executor);

// The opaque and emissive decals.
void drawDecals(rhi::DrawCall& drawCall, ModelRenderManager& models, rhi::RenderExecutor& executor);

rhi::shader::UberParams getEmissiveParams(const CVarRegistry& registry, GeometryType geometryType);
// The call that adds emissive surfaces to the light target (depth test equal, additive blending,
// back faces culled), with the scene's instance buffer and material tables bound.
rhi::DrawCall prepareEmissiveCall(const rhi::RenderTarget& lightTarget, const rhi::RenderTarget& depthTarget,
                                  const ISceneRenderingManager& scene,
                                  const std::shared_ptr<rhi::UniformBuffer>& cameraUbo,
                                  const std::shared_ptr<rhi::UniformBuffer>& gBufferParamsUbo);
// Adds the emissive surfaces to the light target (depth test equal, additive).
void drawEmissiveGeometry(const rhi::RenderTarget& lightTarget, const rhi::RenderTarget& depthTarget,
                          ModelRenderManager& models, const ISceneRenderingManager& scene,
                          rhi::RenderExecutor& executor, const CVarRegistry& registry,
                          const std::shared_ptr<rhi::UniformBuffer>& cameraUbo,
                          const std::shared_ptr<rhi::UniformBuffer>& gBufferParamsUbo, CullingId id,
                          CullingParameters::CullingResultType resultType);

// Binds the material tables and scene textures every model shader reads; answers the texture
// handle type used (0, 1 or 2).
uint32_t updateMaterialUniforms(rhi::DrawCall& drawCall, const ISceneRenderingManager& scene);

// Where the material shaders find the scene's textures (constants SCENE_TEXTURES and
// NUM_TEX_ARRAYS): nowhere (0) until the scene has its handle table and textures, then in the
// bindless table (1) or in the texture arrays (2). Answers the place set.
int setSceneTextureMacros(rhi::shader::UberParams& params, const ISceneRenderingManager& scene);

// Tells the model shaders which material of an instance the next draws show: 0 the front, 1 the
// back material (back faces of double-sided materials).
void attachFrontBackside(rhi::DrawCall& drawCall, int32_t value);

} // namespace vistrel::renderer::rl
