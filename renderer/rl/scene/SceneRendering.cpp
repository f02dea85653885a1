/*
 * Turns a view's culling results into indirect draws for the G-buffer, the depth pre-pass and the
 * emissive light pass. The G-buffer and depth functions decide when to cull and which result set
 * to draw, then pass groups of draw types to drawSceneGeometry, which runs a front-face and a
 * back-face round. A CullingId ties a cull to the draws that read its results, so both need the
 * same one. Draw calls come in by reference and keep the cull mode, depth state and front/back
 * value last set on them. Texture bindings from updateMaterialUniforms have to match the constants
 * from setSceneTextureMacros.
 */
#include "rl/scene/SceneRendering.h"

#include "rl/geometry/ModelsVertexData.h"
#include "rl/scene/ISceneRenderingManager.h"
#include "rl/scene/ModelRenderManager.h"

#include "control/camera/Camera.h"
#include "cvars/CVarRegistry.h"
#include "rhi/DrawCall.h"
#include "rhi/RenderExecutor.h"
#include "rhi/RenderTarget.h"
#include "rhi/TypedBuffers.h"

#include <algorithm>

namespace vistrel::renderer::rl {

namespace {

using Bits = rhi::VertexAttributeBits;
using ResultType = CullingParameters::CullingResultType;

// For draws whose shader may look at the material: besides the per-type states, drawSceneGeometry
// then attaches the front/back value before each of its two rounds.
constexpr MaterialRenderingFlags AllFlags = MaterialRenderingFlagBits::DEPTH_STATE_PER_DRAW_TYPE
                                            | MaterialRenderingFlagBits::CULL_STATE_PER_DRAW_TYPE
                                            | MaterialRenderingFlagBits::FRONT_BACKSIDE_MATERIAL;
// For the position-only depth draws. Both face rounds still run, but no front/back value is
// attached, as depth from positions alone does not depend on the material side.
constexpr MaterialRenderingFlags StateFlags =
    MaterialRenderingFlagBits::DEPTH_STATE_PER_DRAW_TYPE | MaterialRenderingFlagBits::CULL_STATE_PER_DRAW_TYPE;

// Any projection other than Perspective is culled as orthographic, so a new projection type would
// land there without a compile error.
CullingParameters::FrustumType frustumTypeOf(const world::Camera& camera)
{
    return camera.getProjectionType() != ProjectionType::Perspective ? CullingParameters::FrustumType::ORTHO
                                                                     : CullingParameters::FrustumType::PERSPECTIVE;
}

// Refreshes the results kept under `id`, which later drawVisibleModels calls read by the same id.
// It has to run before the draws that should see the new results; the fill functions choose that
// moment.
void cull(const world::Camera& camera, ModelRenderManager& models, rhi::RenderExecutor& executor,
          const rhi::RenderTarget& depth, CullingId id, ResultType resultType, int32_t forcedLod)
{
    const CullingParameters parameters{frustumTypeOf(camera), resultType, forcedLod};
    models.cullModels(camera, executor, depth, id, parameters, std::nullopt);
}

// Draws one face orientation of the listed types, in list order. States written here remain on the
// call, so a type drawn without the matching flag uses whatever the caller or an earlier draw left
// there.
void drawOrientation(ResultType resultType, CullingId id, rhi::DrawCall& drawCall,
                     std::initializer_list<rhi::DrawType> drawTypes, rhi::VertexAttribute attributes,
                     ModelRenderManager& models, MaterialRenderingFlags flags, rhi::FaceOrientation orientation)
{
    for (const rhi::DrawType drawType : drawTypes) {
        // Types without commands for this orientation are skipped before any state is touched, so
        // the pipeline state left behind is that of the last type really drawn.
        if (models.getNumCommands(drawType, orientation) == 0) {
            continue;
        }
        // Set per type because one group mixes culling modes: in the Standard group's front round,
        // OPAQUE_DRAW_STD gets BACK while OPAQUE_DRAW_DOUBLESIDED, next in the list, gets NONE.
        if (flags & MaterialRenderingFlagBits::CULL_STATE_PER_DRAW_TYPE) {
            drawCall.pipelineState.rasterizer.cullFaceMode = getCullStateForDrawType(drawType, orientation);
        }
        if (flags & MaterialRenderingFlagBits::DEPTH_STATE_PER_DRAW_TYPE) {
            drawCall.pipelineState.depthStencil.depth =
                ModelRenderManager::getDepthStateForDrawType(drawType, orientation, true);
        }
        models.drawVisibleModels(drawType, resultType, orientation, id, attributes, drawCall);
    }
}

// Draws the eight types of drawgroups::AllOpaque, each in one of the three calls. The calls differ
// in vertex streams, so a type moved to another group must also suit that group's streams and
// shader.
void drawGBufferGroups(ResultType resultType, CullingId id, rhi::DrawCall& standardCall, rhi::DrawCall& displacedCall,
                       rhi::DrawCall& vegetationCall, ModelRenderManager& models, rhi::RenderExecutor& executor,
                       MaterialRenderingFlags flags)
{
    drawSceneGeometry(resultType, id, standardCall, drawgroups::Standard, standardStreams(), models, executor, flags);
    drawSceneGeometry(resultType, id, displacedCall, drawgroups::Displaced, displacedStreams(), models, executor,
                      flags);
    drawSceneGeometry(resultType, id, vegetationCall, drawgroups::Vegetation, vegetationStreams(), models, executor,
                      flags);
}

// Covers the same eight draw types as drawGBufferGroups, split differently. With `unmasked`, the
// two double-sided opaque types move from the standard call to the opaque call: the split goes
// from 2 and 5 types to 4 and 3, with vegetation as the eighth. Both group lists must change
// together, or a type would be drawn twice or left out of the pre-pass.
void drawZFillGroups(ResultType resultType, CullingId id, rhi::DrawCall& opaqueCall, rhi::DrawCall& vegetationCall,
                     rhi::DrawCall& standardCall, ModelRenderManager& models, rhi::RenderExecutor& executor,
                     bool unmasked)
{
    drawSceneGeometry(resultType, id, opaqueCall, unmasked ? drawgroups::UnmaskedOpaqueZFill : drawgroups::OpaqueZFill,
                      Bits::Position, models, executor, StateFlags);
    drawSceneGeometry(resultType, id, vegetationCall, drawgroups::Vegetation, vegetationStreams(), models, executor,
                      AllFlags);
    // These types get UVs and the front/back value, which a mask lookup in the material needs; the
    // position-only call above offers neither.
    drawSceneGeometry(resultType, id, standardCall, unmasked ? drawgroups::UnmaskedRestZFill : drawgroups::RestZFill,
                      standardStreams(), models, executor, AllFlags);
}

} // namespace

rhi::VertexAttribute standardStreams() noexcept
{
    return rhi::VertexAttribute(Bits::Position) | Bits::Normal | Bits::Uv;
}

// The standard streams plus tangents. Also used for the displaced emissive draw, while plain
// emissive geometry gets by with position and UV.
rhi::VertexAttribute displacedStreams() noexcept
{
    return rhi::VertexAttribute(Bits::Position) | Bits::Normal | Bits::Tangent | Bits::Uv;
}

rhi::VertexAttribute vegetationStreams() noexcept
{
    return rhi::VertexAttribute(Bits::Position) | Bits::Normal | Bits::Uv | Bits::Color;
}

// Back-face rounds cull front faces whatever the type. In front-face rounds the one-sided types
// listed below cull back faces and the rest cull nothing. For example, OPAQUE_DRAW_DOUBLESIDED
// gives NONE for FRONT and FRONT for the other orientation.
rhi::CullFaceMode getCullStateForDrawType(rhi::DrawType drawType, rhi::FaceOrientation orientation) noexcept
{
    if (orientation != rhi::FaceOrientation::FRONT) {
        return rhi::CullFaceMode::FRONT;
    }
    switch (drawType) {
    case rhi::DrawType::OPAQUE_DRAW_STD:
    case rhi::DrawType::OPAQUE_DRAW_DISPLACED:
    case rhi::DrawType::TRANSPARENT_DRAW:
        return rhi::CullFaceMode::BACK;
    // A draw type added later falls in here and is drawn without culling in the front round until
    // it is listed above.
    default:
        return rhi::CullFaceMode::NONE;
    }
}

void drawSceneGeometry(ResultType resultType, CullingId id, rhi::DrawCall& drawCall,
                       std::initializer_list<rhi::DrawType> drawTypes, rhi::VertexAttribute attributes,
                       ModelRenderManager& models, rhi::RenderExecutor&, MaterialRenderingFlags flags)
{
    // The value is attached once per round, ahead of all draws of that round, because it depends
    // on the orientation and not on the draw type.
    const bool frontBackside = bool(flags & MaterialRenderingFlagBits::FRONT_BACKSIDE_MATERIAL);
    if (frontBackside) {
        attachFrontBackside(drawCall, 0);
    }
    drawOrientation(resultType, id, drawCall, drawTypes, attributes, models, flags, rhi::FaceOrientation::FRONT);
    // Must come between the two rounds: attached earlier, the front faces would show the back
    // material. The call leaves this function with value 1, so a later user of the same call has
    // to attach its own.
    if (frontBackside) {
        attachFrontBackside(drawCall, 1);
    }
    drawOrientation(resultType, id, drawCall, drawTypes, ModelsVertexData::GetBacksideVertexAttributes(attributes),
                    models, flags, rhi::FaceOrientation::BACK);
}

// With single-phase culling: cull, then draw NewlyVisible. With two-phase culling: draw Previous,
// cull, then draw NewlyVisible, which makes six group draws instead of three. With updateCulling
// off nothing is culled and one set is drawn from the results already held under `id`, so another
// pass must have produced them.
void fillGBuffer(const world::Camera& camera, rhi::DrawCall& standardCall, rhi::DrawCall& displacedCall,
                 rhi::DrawCall& vegetationCall, const rhi::RenderTarget& depth, CullingId id,
                 ModelRenderManager& models, rhi::RenderExecutor& executor, const GBufferPassProperties& properties)
{
    const MaterialRenderingFlags flags(properties.materialFlags);
    // Depends on twoPhaseCulling alone: a two-phase view starts with the Previous set even when
    // this pass does not update the culling.
    const ResultType firstPhase = properties.twoPhaseCulling ? ResultType::Previous : ResultType::NewlyVisible;
    if (properties.updateCulling && !properties.twoPhaseCulling) {
        cull(camera, models, executor, depth, id, ResultType::NewlyVisible, properties.forcedLod);
    }
    drawGBufferGroups(firstPhase, id, standardCall, displacedCall, vegetationCall, models, executor, flags);
    // The second cull has to follow the first draws: when the calls render into `depth`, that
    // target then holds the Previous geometry, against which the remaining models can be tested.
    // Moved ahead of them, it would see depth without this pass's geometry.
    if (properties.updateCulling && properties.twoPhaseCulling) {
        cull(camera, models, executor, depth, id, ResultType::Previous, properties.forcedLod);
        drawGBufferGroups(ResultType::NewlyVisible, id, standardCall, displacedCall, vegetationCall, models, executor,
                          flags);
    }
}

// Decals come after both culling phases, so the surfaces they lie on are already drawn. The
// property and the manager's own count must both allow them, otherwise the decal call is left
// untouched.
void fillGBuffer(const world::Camera& camera, rhi::DrawCall& standardCall, rhi::DrawCall& displacedCall,
                 rhi::DrawCall& vegetationCall, rhi::DrawCall& decalCall, const rhi::RenderTarget& depth, CullingId id,
                 ModelRenderManager& models, rhi::RenderExecutor& executor, const GBufferPassProperties& properties)
{
    fillGBuffer(camera, standardCall, displacedCall, vegetationCall, depth, id, models, executor, properties);
    if (!properties.drawDecals || !models.anyDecalsToDraw()) {
        return;
    }
    // Decals are drawn once, without a back-face round, so the front value is the one they need.
    // It is set here because drawSceneGeometry, which attaches it for the other calls, never sees
    // the decal call.
    if (MaterialRenderingFlags(properties.materialFlags) & MaterialRenderingFlagBits::FRONT_BACKSIDE_MATERIAL) {
        attachFrontBackside(decalCall, 0);
    }
    drawDecals(decalCall, models, executor);
}

// Draws the given result set without culling or a second phase. The caller must have culled under
// `id` beforehand, and calls once per result type if it wants both.
void fillGBufferSinglePass(ResultType resultType, CullingId id, rhi::DrawCall& standardCall,
                           rhi::DrawCall& displacedCall, rhi::DrawCall& vegetationCall, ModelRenderManager& models,
                           rhi::RenderExecutor& executor, MaterialRenderingFlags flags)
{
    drawGBufferGroups(resultType, id, standardCall, displacedCall, vegetationCall, models, executor, flags);
}

// Follows the phase order of fillGBuffer with the depth groups in place of the G-buffer groups.
// `unmasked` is passed to both phases alike, since the two must split the draw types the same way.
void fillGBufferZ(const world::Camera& camera, rhi::DrawCall& opaqueCall, rhi::DrawCall& vegetationCall,
                  rhi::DrawCall& standardCall, const rhi::RenderTarget& depth, CullingId id, ModelRenderManager& models,
                  rhi::RenderExecutor& executor, const GBufferPassProperties& properties, bool unmasked)
{
    const bool cullFirst = properties.updateCulling && !properties.twoPhaseCulling;
    if (cullFirst) {
        cull(camera, models, executor, depth, id, ResultType::NewlyVisible, properties.forcedLod);
    }
    // NewlyVisible comes first only when the cull above has just run. In the other cases,
    // updateCulling off included, the Previous set is drawn here.
    const ResultType firstPhase = cullFirst ? ResultType::NewlyVisible : ResultType::Previous;
    drawZFillGroups(firstPhase, id, opaqueCall, vegetationCall, standardCall, models, executor, unmasked);
    if (properties.updateCulling && properties.twoPhaseCulling) {
        cull(camera, models, executor, depth, id, ResultType::Previous, properties.forcedLod);
        drawZFillGroups(ResultType::NewlyVisible, id, opaqueCall, vegetationCall, standardCall, models, executor,
                        unmasked);
    }
}

// This and the next two functions are the masked split of drawZFillGroups as separate steps, for
// one result type and without culling. Double-sided types are not drawn here but in
// fillGBufferZAlphaTested, so all three are needed to cover the eight opaque types.
void fillGBufferZOpaque(const world::Camera&, rhi::DrawCall& drawCall, CullingId id, ResultType resultType,
                        ModelRenderManager& models, rhi::RenderExecutor& executor)
{
    drawSceneGeometry(resultType, id, drawCall, drawgroups::OpaqueZFill, Bits::Position, models, executor, StateFlags);
}

void fillGBufferZVegetation(const world::Camera&, rhi::DrawCall& drawCall, CullingId id, ResultType resultType,
                            ModelRenderManager& models, rhi::RenderExecutor& executor)
{
    drawSceneGeometry(resultType, id, drawCall, drawgroups::Vegetation, vegetationStreams(), models, executor,
                      AllFlags);
}

void fillGBufferZAlphaTested(const world::Camera&, rhi::DrawCall& drawCall, CullingId id, ResultType resultType,
                             ModelRenderManager& models, rhi::RenderExecutor& executor)
{
    drawSceneGeometry(resultType, id, drawCall, drawgroups::RestZFill, standardStreams(), models, executor, AllFlags);
}

void drawDecals(rhi::DrawCall& drawCall, ModelRenderManager& models, rhi::RenderExecutor& executor)
{
    // One filled opaque type is enough to submit both: with 0 standard and 3 double-sided decals,
    // drawDecals is called for each of the two. Emissive decals are counted on their own below,
    // and drawEmissiveGeometry draws them again into the light target.
    if (models.getDecalDrawCount(rhi::DrawType::OPAQUE_DRAW_STD) > 0
        || models.getDecalDrawCount(rhi::DrawType::OPAQUE_DRAW_DOUBLESIDED) > 0) {
        models.drawDecals(rhi::DrawType::OPAQUE_DRAW_STD, drawCall, executor);
        models.drawDecals(rhi::DrawType::OPAQUE_DRAW_DOUBLESIDED, drawCall, executor);
    }
    if (models.getDecalDrawCount(rhi::DrawType::EMISSIVE_DRAW) > 0) {
        models.drawDecals(rhi::DrawType::EMISSIVE_DRAW, drawCall, executor);
    }
}

// WHITEMODE and TEXTURE_LOD_BIAS receive opposite values, so one of the two is on in each variant.
// Displaced geometry gets DISPLACEMENT only while r_displacement is set; with it off, the
// displaced draw uses the same macros as the regular one.
rhi::shader::UberParams getEmissiveParams(const CVarRegistry& registry, GeometryType geometryType)
{
    const bool styled = registry.r_paperModelMode.value || registry.r_polystyrolMode.value;
    rhi::shader::UberParams params;
    params.setEmptyMacro("WHITEMODE", styled);
    params.setEmptyMacro("DECAL", geometryType == GeometryType::DECAL);
    params.setEmptyMacro("TEXTURE_LOD_BIAS", !styled);
    params.setEmptyMacro("DISPLACEMENT", registry.r_displacement.value && geometryType == GeometryType::DISPLACEMENT);
    return params;
}

namespace {

// Takes the instance buffer as a parameter, so the public overload can use the scene's buffer and
// drawEmissiveGeometry the model manager's. Absent instance or G-buffer parameter buffers are left
// unbound; the camera buffer is bound unconditionally.
rhi::DrawCall prepareEmissiveCall(const rhi::RenderTarget& lightTarget, const rhi::RenderTarget& depthTarget,
                                  const std::shared_ptr<rhi::BufferObject>& instances,
                                  const ISceneRenderingManager& scene,
                                  const std::shared_ptr<rhi::UniformBuffer>& cameraUbo,
                                  const std::shared_ptr<rhi::UniformBuffer>& gBufferParamsUbo)
{
    rhi::DrawCall call;
    call.setRenderTargets(lightTarget, depthTarget);
    rhi::PipelineState& state = call.pipelineState;
    // ONE and ONE with ADD give source plus destination: 0.2 emitted onto 0.5 stores 0.7. The sum
    // is not idempotent, so drawing the same surface twice doubles its emission.
    rhi::ColorBlendAttachment additive(rhi::ColorChannel::ALL);
    additive.blendEnable = true;
    additive.colorBlendOp = rhi::BlendOperation::ADD;
    additive.alphaBlendOp = rhi::BlendOperation::ADD;
    additive.srcColorBlendFactor = rhi::BlendFactor::ONE;
    additive.dstColorBlendFactor = rhi::BlendFactor::ONE;
    additive.srcAlphaBlendFactor = rhi::BlendFactor::ONE;
    additive.dstAlphaBlendFactor = rhi::BlendFactor::ONE;
    state.blend = rhi::BlendState(additive, glm::vec4(0.0f));
    // EQUAL lets through only fragments whose depth is already stored, so `depthTarget` must hold
    // these surfaces beforehand, computed to the same depth values; a differing vertex transform
    // would make emission vanish in places.
    state.depthStencil =
        rhi::DepthStencilState(rhi::DepthState(true, rhi::CompareOperator::EQUAL, false), rhi::StencilState());
    state.rasterizer.cullFaceMode = rhi::CullFaceMode::BACK;
    call.uniformBuffer("CameraDataUbo", cameraUbo);
    if (gBufferParamsUbo) {
        call.uniformBuffer("GBufferParams", gBufferParamsUbo);
    }
    if (instances) {
        call.storageBuffer("InstanceDataBuffer", instances,
                           rhi::BufferAccessDirectionFlags(rhi::BufferAccessDirectionFlagBits::READ), false, {});
    }
    updateMaterialUniforms(call, scene);
    return call;
}

// Each side sets its own cull mode and front/back value, so neither depends on what the call held
// before. Front commands are drawn with BACK culling, where getCullStateForDrawType would give
// NONE for emissive types: with additive blending, a face rasterized in both rounds would be added
// twice.
void drawEmissiveSides(rhi::DrawCall& call, rhi::DrawType drawType, rhi::VertexAttribute attributes,
                       ModelRenderManager& models, CullingId id, ResultType resultType)
{
    if (models.getNumCommands(drawType, rhi::FaceOrientation::FRONT) > 0) {
        call.pipelineState.rasterizer.cullFaceMode = rhi::CullFaceMode::BACK;
        attachFrontBackside(call, 0);
        models.drawVisibleModels(drawType, resultType, rhi::FaceOrientation::FRONT, id, attributes, call);
    }
    if (models.getNumCommands(drawType, rhi::FaceOrientation::BACK) > 0) {
        call.pipelineState.rasterizer.cullFaceMode = rhi::CullFaceMode::FRONT;
        attachFrontBackside(call, 1);
        models.drawVisibleModels(drawType, resultType, rhi::FaceOrientation::BACK, id,
                                 ModelsVertexData::GetBacksideVertexAttributes(attributes), call);
    }
}

} // namespace

rhi::DrawCall prepareEmissiveCall(const rhi::RenderTarget& lightTarget, const rhi::RenderTarget& depthTarget,
                                  const ISceneRenderingManager& scene,
                                  const std::shared_ptr<rhi::UniformBuffer>& cameraUbo,
                                  const std::shared_ptr<rhi::UniformBuffer>& gBufferParamsUbo)
{
    return prepareEmissiveCall(lightTarget, depthTarget, scene.getModelInstanceBuffer(), scene, cameraUbo,
                               gBufferParamsUbo);
}

// Does no culling itself: `resultType` selects among results already held under `id`. The light
// target is added to, not cleared, so it must hold the lighting that the emission goes on top of.
void drawEmissiveGeometry(const rhi::RenderTarget& lightTarget, const rhi::RenderTarget& depthTarget,
                          ModelRenderManager& models, const ISceneRenderingManager& scene,
                          rhi::RenderExecutor& executor, const CVarRegistry& registry,
                          const std::shared_ptr<rhi::UniformBuffer>& cameraUbo,
                          const std::shared_ptr<rhi::UniformBuffer>& gBufferParamsUbo, CullingId id,
                          ResultType resultType)
{
    // std::nullopt asks for commands without naming an orientation. The counts are taken first so
    // that a scene without emissive surfaces builds no draw call and binds nothing.
    const bool emissive = models.getNumCommands(rhi::DrawType::EMISSIVE_DRAW, std::nullopt) > 0;
    const bool displaced = models.getNumCommands(rhi::DrawType::EMISSIVE_DRAW_DISPLACED, std::nullopt) > 0;
    const bool decals = models.getDecalDrawCount(rhi::DrawType::EMISSIVE_DRAW) > 0;
    if (!emissive && !displaced && !decals) {
        return;
    }
    rhi::DrawCall call = prepareEmissiveCall(lightTarget, depthTarget, models.getModelInstanceBuffer(), scene,
                                             cameraUbo, gBufferParamsUbo);
    // One call serves all three kinds of geometry, so the matching shader variant must be set
    // before each draw; otherwise decals, for instance, would run with the macros of the geometry
    // drawn before them.
    const auto setShader = [&](GeometryType geometry) {
        call.setShader("Vistrel/Frame/EmissiveDrawIndirect.glsl", getEmissiveParams(registry, geometry));
    };
    if (emissive) {
        setShader(GeometryType::REGULAR);
        drawEmissiveSides(call, rhi::DrawType::EMISSIVE_DRAW, rhi::VertexAttribute(Bits::Position) | Bits::Uv, models,
                          id, resultType);
    }
    if (displaced) {
        setShader(GeometryType::DISPLACEMENT);
        drawEmissiveSides(call, rhi::DrawType::EMISSIVE_DRAW_DISPLACED, displacedStreams(), models, id, resultType);
    }
    if (decals) {
        setShader(GeometryType::DECAL);
        models.drawDecals(rhi::DrawType::EMISSIVE_DRAW, call, executor);
    }
}

// Binds whatever tables the scene has at the moment and skips null ones, with OPTIONAL so that a
// shader not declaring them can use the call too. Types 1 and 2 add their textures; for any other
// type only the buffers are bound. Callers building shader variants get the same type from
// setSceneTextureMacros' query.
uint32_t updateMaterialUniforms(rhi::DrawCall& drawCall, const ISceneRenderingManager& scene)
{
    const uint32_t type = scene.getRequiredTextureHandleType();
    const auto read = rhi::BufferAccessDirectionFlags(rhi::BufferAccessDirectionFlagBits::READ);
    const auto optional = rhi::BindingFlags(rhi::BindingFlagBits::OPTIONAL);
    if (const std::shared_ptr<rhi::BufferObject> materials = scene.getMaterialsBuffer()) {
        drawCall.storageBuffer("MaterialsBuffer", materials, read, false, optional);
    }
    if (const std::shared_ptr<rhi::BufferObject> transforms = scene.getTextureTransformsBuffer()) {
        drawCall.storageBuffer("TextureTransformsBuffer", transforms, read, false, optional);
    }
    if (const std::shared_ptr<rhi::BufferObject> handles = scene.getTextureHandlesBuffer(type)) {
        drawCall.storageBuffer("TextureHandles", handles, read, false, optional);
    }
    if (type == 1) {
        if (const std::shared_ptr<rhi::StableSamplerArray> textures = scene.getBindlessSceneTextures()) {
            drawCall.uniformSamplerArray("SceneTextures", textures, optional);
            // One sampler goes with the whole bindless table, taken from its first entry. The
            // empty check is needed because front() on an empty container is undefined; a default
            // sampler stands in then.
            rhi::SamplerBindingDescription sampler;
            sampler.sampler =
                textures->bindings.empty() ? rhi::SamplerSpecification() : textures->bindings.front().sampler;
            drawCall.uniformSampler("SceneTextureSampler", sampler, optional);
        }
    } else if (type == 2) {
        std::vector<std::shared_ptr<rhi::Texture2DArray>> arrays = scene.getSceneTextureArrays();
        // An array that holds no texture yet shows another one; no handle names it.
        const auto present = std::find_if(arrays.begin(), arrays.end(), [](const auto& array) { return array; });
        // Holes are filled instead of removed, so array indices keep their meaning: {null, A,
        // null, B} becomes {A, A, A, B}. If all entries are null there is nothing to fill with and
        // they stay null. The changes are made in the local vector.
        for (auto& array : arrays) {
            if (!array && present != arrays.end()) {
                array = *present;
            }
        }
        // The arrays' own sampler (a texture's sampling state gives no anisotropy); each texture's
        // sampling where the scene names none.
        std::vector<rhi::SamplerBindingDescription> descriptions(arrays.size());
        for (size_t i = 0; i < arrays.size(); ++i) {
            descriptions[i].texture = arrays[i];
            descriptions[i].sampler = scene.getSceneTextureArraySampler();
        }
        // The number of bound arrays is the scene's own count, the same one setSceneTextureMacros
        // puts into NUM_TEX_ARRAYS, so holes must not shrink it.
        drawCall.uniformSampler2DArray("ModelTextures", descriptions.size(), descriptions.data(), optional);
    }
    return type;
}

// drawSceneGeometry and drawEmissiveSides attach 0 and then 1 to the same call under this one
// name, relying on the later value to apply to the draws that follow.
void attachFrontBackside(rhi::DrawCall& drawCall, int32_t value)
{
    // Shaders without back-side materials do not declare it.
    drawCall.attachResource("FrontBacksideMaterial", rhi::DataBlock<64>::fromValue(value),
                            rhi::BindingFlags(rhi::BindingFlagBits::OPTIONAL));
}

// Type 2 with three arrays sets 2 and 3; type 2 without arrays sets 0 and 1; type 1 with its table
// sets 1 and 1. The result can change as the scene loads, so shader parameters built earlier may
// no longer fit the bindings.
int setSceneTextureMacros(rhi::shader::UberParams& params, const ISceneRenderingManager& scene)
{
    const uint32_t type = scene.getRequiredTextureHandleType();
    int where = 0;
    size_t arrays = 0;
    // Both tables are required, whatever the type: if either is missing, the place stays 0 even
    // when the textures themselves exist.
    if (scene.getTextureHandlesBuffer(type) && scene.getTextureTransformsBuffer()) {
        if (type == 1 && scene.getBindlessSceneTextures()) {
            where = 1;
        } else if (type == 2) {
            arrays = scene.getSceneTextureArrays().size();
            where = arrays > 0 ? 2 : 0;
        }
    }
    params.setConstant("SCENE_TEXTURES", where);
    // Kept at 1 or more even when no arrays are used, since GLSL does not allow an array declared
    // with size zero.
    params.setConstant("NUM_TEX_ARRAYS", static_cast<int>(std::max<size_t>(arrays, 1)));
    return where;
}

} // namespace vistrel::renderer::rl
