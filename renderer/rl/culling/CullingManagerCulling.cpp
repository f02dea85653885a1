// Culling manager: the per-frame GPU culling of one view (frustum only, or frustum and occlusion
// in two phases) and the bounding-box debug view.
#include "rl/culling/CullingManager.h"

#include "rl/culling/CullingBindings.h"
#include "rl/settings/RenderSettings.h"

#include "control/camera/Camera.h"
#include "foundation/math/Frustum.h"
#include "rhi/RenderExecutor.h"
#include "rhi/Texture2D.h"

#include <glm/trigonometric.hpp>

#include <array>
#include <cmath>

namespace vistrel::renderer::rl {

namespace {

// The culling parameter block as the shaders read it (std140, 200 bytes).
struct CullingParamsBlock {
    // Each `vec3` is followed by a `float` that fills the last 4 bytes of its 16-byte slot, so the
    // C++ offsets match std140: `viewProjection` at 0, `planes` at 64, `view` at 160, `farClip` at
    // 172, `position` at 176, `yProjectionFactor` at 188, `forceLod` at 192, `boxCount` at 196.
    // Two adjacent `vec3` members would break this: C++ would put the second one at 172, the
    // shader would read it at 176.
    glm::mat4 viewProjection;
    std::array<glm::vec4, 6> planes;
    glm::vec3 view;
    float farClip;
    glm::vec3 position;
    float yProjectionFactor;
    float forceLod;
    uint32_t boxCount;
};
// 64 + 96 + 16 + 16 + 8 = 200. `uploadCullingParameters` copies exactly `CullingParamsSize` bytes
// out of the struct, so a member added here needs the constant and the shader block changed with
// it.
static_assert(sizeof(CullingParamsBlock) == CullingManager::CullingParamsSize);

// Bits of the user flag word: 0x1 marks the box-list dispatch, 0x10 | 0x100 the last dispatch.
constexpr uint32_t BoxListDispatchFlags = 0x1 | 0x10 | 0x100;
// 0x110, against 0x111 for the list built by a real cull: the debug view leaves bit 0x1 out.
constexpr uint32_t BoxListDebugFlags = 0x10 | 0x100;

} // namespace

namespace detail {

// tan(vertical fov / 2) of a perspective camera, half the window height of an orthographic
// one. The frustum must be a camera (std::bad_cast otherwise).
float getYProjectionFactor(const Frustum& frustum)
{
    const auto& camera = dynamic_cast<const world::Camera&>(frustum);
    if (camera.getProjectionType() == ProjectionType::Orthographic) {
        // The absolute value keeps the factor positive for a window given upside down. A window
        // with z = -10 and w = 10 gives 0.5 * 20 = 10.
        const glm::vec4 window = camera.getOrthoWindow();
        return 0.5f * std::abs(window.w - window.z);
    }
    // The angle has to be in radians: a field of view of pi / 2 gives tan(pi / 4) = 1.
    return std::tan(camera.getVerticalFov() * 0.5f);
}

// Builds the block for one view without touching any GPU state, so callers can run it before they
// record work and let the camera cast throw harmlessly.
CullingParamsBlock makeCullingParams(const Frustum& frustum, int32_t forceLod, uint32_t boxCount)
{
    CullingParamsBlock block{};
    block.viewProjection = frustum.getViewProjMatrix();
    const auto& planes = frustum.getFrustumPlanes();
    // The block has six slots, so the frustum must not return more than six planes; slots that are
    // not filled stay zero from the value initialisation.
    for (size_t i = 0; i < planes.size(); ++i) {
        block.planes[i] = planes[i].asVec4();
    }
    block.view = frustum.getView();
    block.farClip = frustum.getClipPlanes().y;
    block.position = frustum.getPosition();
    block.yProjectionFactor = getYProjectionFactor(frustum);
    // The forced level travels as a float here, while `cullingVariant` also compiles it into the
    // shader as the integer `FORCE_LOD`.
    block.forceLod = float(forceLod);
    block.boxCount = boxCount;
    return block;
}

} // namespace detail

namespace {

// Chooses the shader variant for one cull. `frustumType` holds a single value, so at most one of
// the three volume macros is on; with none of them the shader uses its default volume. The
// level-of-detail distances are read from the settings on each call and become shader constants,
// so a changed setting selects a different variant at the next cull.
rhi::shader::UberParams cullingVariant(const CVarRegistry& registry, const CullingParameters& parameters)
{
    using FrustumType = CullingParameters::FrustumType;
    rhi::shader::UberParams params;
    params.setEmptyMacro("ORTHO", parameters.frustumType == FrustumType::ORTHO);
    params.setEmptyMacro("SPHERE_VOLUME", parameters.frustumType == FrustumType::SPHERE_VOLUME);
    params.setEmptyMacro("HEMISPHERE_VOLUME", parameters.frustumType == FrustumType::HEMISPHERE_VOLUME);
    params.setConstant("FORCE_LOD", int(parameters.forceLod));
    const glm::vec2 transitions = settings::getlodTransitions(registry);
    const glm::vec2 fade = settings::getlodFade(registry);
    params.setConstant("LOD_TRANSITION1", transitions.x);
    params.setConstant("LOD_TRANSITION2", transitions.y);
    params.setConstant("LOD_FADE1", fade.x);
    params.setConstant("LOD_FADE2", fade.y);
    return params;
}

} // namespace

// Replaces the whole shared block from offset 0, so it only ever holds the view written last.
// `cullingParams` must already exist. `cullModels` and the debug view do not go through this
// buffer; they attach their own copy to each draw call.
void CullingManager::uploadCullingParameters(const Frustum& frustum, rhi::RenderExecutor& executor, int32_t forceLod)
{
    const CullingParamsBlock block = detail::makeCullingParams(frustum, forceLod, uint32_t(boundingBoxes.size()));
    executor.updateBufferData(*cullingParams, &block, CullingParamsSize, 0);
}

// Frustum-only culls end after one dispatch per draw type. The other path runs in a fixed order,
// each step consuming the output of the one before: reset the indirect command, let a compute
// dispatch list the candidate boxes, rasterize those boxes against the depth target to mark the
// current visibility, then resolve that against the id's remembered visibility.
template <typename IdType>
void CullingManager::cullModels(const Frustum& frustum, const std::shared_ptr<rhi::BufferObject>& instanceData,
                                rhi::RenderExecutor& executor, const rhi::RenderTarget& depthTarget, IdType id,
                                const CullingParameters& parameters, std::optional<glm::uvec2> viewportSize)
{
    if (!boundingBoxData || !visibilityTexture || boundingBoxes.empty()) {
        return;
    }
    // A freed or unknown id is refused before any GPU work is recorded.
    (void)getCullingData(id);
    // Parameters first: a frustum that is not a camera throws before anything is recorded. They
    // travel with each draw call: a shared buffer written at once would hand a cull recorded
    // earlier in the frame the frustum of a later one.
    const CullingParamsBlock block =
        detail::makeCullingParams(frustum, parameters.forceLod, uint32_t(boundingBoxes.size()));
    const auto inlineParams = rhi::DataBlock<128>::fromValue(block);
    rhi::shader::UberParams params = cullingVariant(registry, parameters);

    // This path neither resolves nor swaps textures, so the visibility the id remembers from its
    // last occlusion cull is left as it was.
    if (parameters.resultType == CullingParameters::CullingResultType::NewlyVisible) {
        rhi::DrawCall call;
        call.setShader("Vistrel/Culling/FrustumCulling.glsl", params);
        call.attachResource("CullingParamsBuffer", inlineParams);
        call.storageBuffer("InstanceDataBuffer", instanceData, culling::readOnly(), false, {});
        call.storageBuffer("BoundingBoxDataBuffer", boundingBoxData, culling::readOnly(), false, {});
        call.storageBuffer("GlobalMaterialIds", materialIdsBuffer, culling::readOnly(), false, {});
        frustumCull(id, call);
    } else {
        // The 16 bytes are one indirect draw command. It is restored from the template because the
        // dispatch below reads and writes it, and otherwise it would start from what the previous
        // cull or debug view left there.
        executor.copyBuffer(*drawBoundingBoxesTemplate, *drawBoundingBoxes, 16);
        params.setEmptyMacro("PREPARE_BB_RASTER", true);
        rhi::DrawCall boxList;
        boxList.setShader("Vistrel/Culling/FrustumCulling.glsl", params);
        boxList.attachResource("CullingParamsBuffer", inlineParams);
        prepareBoundingBoxRaster(instanceData, executor, boxList, BoxListDispatchFlags);

        // `params` is reused, so the raster variant carries `PREPARE_BB_RASTER` and the volume and
        // level-of-detail settings as well as this macro.
        params.setEmptyMacro("DUMMY_DISCARD", true);
        rhi::DrawCall raster;
        raster.setShader("Vistrel/Culling/BoundingBoxCullTest.glsl", params);
        rhi::DrawCall::VertexInputInfo input;
        // This is the buffer the dispatch above filled as `InstanceDataVisibleBuffer`, so the list
        // must be executed before this draw. Each entry is a 4-byte unsigned index.
        input.bindings[0] = {boundingBoxToGlobalInstance, 0, rhi::VertexFormat::R32_UINT, 4, 0, 1, 0};
        input.numBindings = 1;
        raster.setVertexInputInfo(input);
        raster.setRenderTargets(rhi::RenderTargetWithFlags{depthTarget, rhi::AttachmentLoadStoreFlags{}});
        if (viewportSize) {
            raster.viewportSize = *viewportSize;
        }
        raster.attachResource("CullingParamsBuffer", inlineParams);
        raster.storageBuffer("InstanceDataBuffer", instanceData, culling::readOnly(), false, {});
        raster.storageBuffer("BoundingBoxDataBuffer", boundingBoxData, culling::readOnly(), false, {});
        raster.uniformImageTexture(
            "CurrentVisibility",
            rhi::TextureImageBinding{visibilityTexture, rhi::ImageAccessType::READ_WRITE, rhi::ImageUnitFormat::R8UI},
            true);
        // No colour channel is written; the result of this draw leaves through the
        // `CurrentVisibility` image instead.
        raster.pipelineState.blend =
            rhi::BlendState(rhi::ColorBlendAttachment(rhi::ColorChannel::NONE), glm::vec4(0.0f));
        // Larger depth values count as nearer. Equal depth passes too, so a box face lying exactly
        // on the surface already in the depth target still counts as visible.
        raster.pipelineState.depthStencil = rhi::DepthStencilState(
            rhi::DepthState(true, rhi::CompareOperator::GREATER_OR_EQUAL, false), rhi::StencilState());
        raster.pipelineState.rasterizer.cullFaceMode = rhi::CullFaceMode::BACK;
        raster.pipelineState.rasterizer.discardState = rhi::DiscardState::RASTERIZE;
        raster.setupDrawArraysIndirect(rhi::PrimitiveType::TRIANGLES, drawBoundingBoxes, 0);
        executor.executeDrawCall(raster);

        // Must come after the raster draw, whose marks it reads. It also swaps the textures, so
        // the clear below wipes the id's former visibility and not the one just computed.
        resolveCulling(id, false);
    }
    // The next cull of any id starts from an empty current visibility.
    executor.clearTextureGpuData(visibilityTexture, glm::uvec4(0), 0);
}

// The template is defined in this source file while the header only declares it, so both id types
// are instantiated here for callers elsewhere. A new id type needs its own line.
template void CullingManager::cullModels<CullingId>(const Frustum&, const std::shared_ptr<rhi::BufferObject>&,
                                                    rhi::RenderExecutor&, const rhi::RenderTarget&, CullingId,
                                                    const CullingParameters&, std::optional<glm::uvec2>);
template void CullingManager::cullModels<ShadowCullingId>(const Frustum&, const std::shared_ptr<rhi::BufferObject>&,
                                                          rhi::RenderExecutor&, const rhi::RenderTarget&,
                                                          ShadowCullingId, const CullingParameters&,
                                                          std::optional<glm::uvec2>);

// Runs the compute dispatch that fills both inputs of the following box draw: the indirect command
// and the list of instance indices. The caller sets the shader and parameters first and must have
// reset `drawBoundingBoxes`.
void CullingManager::prepareBoundingBoxRaster(const std::shared_ptr<rhi::BufferObject>& instanceData,
                                              rhi::RenderExecutor& executor, rhi::DrawCall& call, uint32_t flags)
{
    call.storageBuffer("InstanceDataBuffer", instanceData, culling::readOnly(), false, {});
    call.storageBuffer("BoundingBoxDataBuffer", boundingBoxData, culling::readOnly(), false, {});
    call.storageBuffer("DrawCommandsBuffer", drawBoundingBoxes, culling::readWrite(), true, {});
    call.storageBuffer("InstanceDataVisibleBuffer", boundingBoxToGlobalInstance, culling::writeOnly(), true, {});
    call.uniformImageTexture(
        "CurrentVisibility",
        rhi::TextureImageBinding{visibilityTexture, rhi::ImageAccessType::READ_WRITE, rhi::ImageUnitFormat::R8UI},
        true);
    // One group per 32 boxes, rounded up: 32 boxes give 1 group, 33 give 2. The exact number
    // reaches the shader as `boxCount`, since the last group may be only partly used. Both callers
    // return early when there are no boxes, so the count is at least 1.
    call.setupComputeDispatchGroups(glm::uvec3((uint32_t(boundingBoxes.size()) + 31) / 32, 1, 1));
    // Adds to the flags the caller may already have set instead of replacing them.
    call.userFlags |= flags;
    executor.executeDrawCall(call);
}

// Reuses one prepared draw call for all draw types of the id; each manager receives it along with
// that type's own new results.
template <typename Data, typename Managers>
void CullingManager::frustumCullIn(world::ManagedIndexedVector<Data>& all, const Managers& managers, uint64_t index,
                                   rhi::DrawCall& drawCall)
{
    // The final dispatch is marked by draw type, not by loop position. If types 0, 2 and 5 are
    // registered in that order and 5 has no command, `last` is 2. With no commands at all it is
    // -1, which matches no type.
    const int last = lastNonEmptyDrawType(all, managers, index);
    Data& data = all.items.at(index);
    for (const auto type : data.drawTypes) {
        // The sign is tested before the cast to `size_t`, and the range before the array access. A
        // type without a manager is skipped, which is the normal state when there are no
        // instances.
        if (int(type) < 0 || size_t(int(type)) >= managers.size() || !managers[culling::slotOf(type)]) {
            continue;
        }
        managers[culling::slotOf(type)]->frustumCull(data.newResults[culling::slotOf(type)], drawCall,
                                                     int(type) == last);
    }
}

// Scene and shadow ids index separate vectors, so equal indices in the two id types stand for
// different views.
void CullingManager::frustumCull(CullingId id, rhi::DrawCall& drawCall)
{
    frustumCullIn(cullingData, drawCommandManagers, id.index, drawCall);
}

void CullingManager::frustumCull(ShadowCullingId id, rhi::DrawCall& drawCall)
{
    frustumCullIn(shadowCullingData, shadowDrawCommandManagers, id.index, drawCall);
}

// Turns the visibility marks into draw results. The full form hands each manager the id's
// visibility from last time and the current one, and fills both result sets; the short form passes
// only the new results and the current visibility.
template <typename Data, typename Managers>
void CullingManager::resolveCullingIn(world::ManagedIndexedVector<Data>& all, const Managers& managers, uint64_t index,
                                      bool newlyVisibleOnly)
{
    const int last = lastNonEmptyDrawType(all, managers, index);
    Data& data = all.items.at(index);
    for (const auto type : data.drawTypes) {
        if (int(type) < 0 || size_t(int(type)) >= managers.size() || !managers[culling::slotOf(type)]) {
            continue;
        }
        const size_t i = culling::slotOf(type);
        if (newlyVisibleOnly) {
            managers[i]->resolveNewlyVisibleCulling(data.newResults[i], visibilityTexture, int(type) == last);
        } else {
            managers[i]->resolveCulling(data.previousResults[i], data.newResults[i], data.visibility, visibilityTexture,
                                        int(type) == last);
        }
    }
    // Swapping pointers hands over the new visibility without a GPU copy. It has to wait until
    // after the loop, because every draw type compares against the same old texture. The manager
    // is left holding the id's old texture with stale contents, so it must be cleared before the
    // next cull; `cullModels` does that.
    std::swap(data.visibility, visibilityTexture);
}

void CullingManager::resolveCulling(CullingId id, bool newlyVisibleOnly)
{
    resolveCullingIn(cullingData, drawCommandManagers, id.index, newlyVisibleOnly);
}

void CullingManager::resolveCulling(ShadowCullingId id, bool newlyVisibleOnly)
{
    resolveCullingIn(shadowCullingData, shadowDrawCommandManagers, id.index, newlyVisibleOnly);
}

// Takes no culling id and changes no id's results or visibility. It does overwrite the box list
// and indirect command that `cullModels` uses, which works because both functions rebuild them
// before drawing.
void CullingManager::debugDrawModelBoundingBoxes(const rhi::RenderTarget& colorTarget,
                                                 const rhi::RenderTarget& depthTarget, const Frustum& frustum,
                                                 const std::shared_ptr<rhi::BufferObject>& instanceData,
                                                 rhi::RenderExecutor& executor, rhi::PolygonMode polygonMode)
{
    if (!boundingBoxData || !visibilityTexture || boundingBoxes.empty()) {
        return;
    }
    const CullingParamsBlock block = detail::makeCullingParams(frustum, 0, uint32_t(boundingBoxes.size()));
    const auto inlineParams = rhi::DataBlock<128>::fromValue(block);
    executor.copyBuffer(*drawBoundingBoxesTemplate, *drawBoundingBoxes, 16);

    // Neither the volume macros nor the level-of-detail constants are set here, so the list
    // follows the shader's defaults and not the parameters of a particular cull.
    rhi::shader::UberParams listParams;
    listParams.setEmptyMacro("PREPARE_BB_RASTER", true);
    rhi::DrawCall boxList;
    boxList.setShader("Vistrel/Culling/FrustumCulling.glsl", listParams);
    boxList.attachResource("CullingParamsBuffer", inlineParams);
    prepareBoundingBoxRaster(instanceData, executor, boxList, BoxListDebugFlags);

    rhi::shader::UberParams drawParams;
    drawParams.setEmptyMacro("DEBUG_DRAW", true);
    rhi::DrawCall boxes;
    boxes.setShader("Vistrel/Culling/BoundingBoxCullTest.glsl", drawParams);
    rhi::DrawCall::VertexInputInfo input;
    input.bindings[0] = {boundingBoxToGlobalInstance, 0, rhi::VertexFormat::R32_UINT, 4, 0, 1, 0};
    input.numBindings = 1;
    boxes.setVertexInputInfo(input);
    boxes.setRenderTargets(depthTarget, colorTarget);
    boxes.attachResource("CullingParamsBuffer", inlineParams);
    boxes.storageBuffer("InstanceDataBuffer", instanceData, culling::readOnly(), false, {});
    boxes.storageBuffer("BoundingBoxDataBuffer", boundingBoxData, culling::readOnly(), false, {});
    boxes.pipelineState.blend = rhi::BlendState(rhi::ColorBlendAttachment(), glm::vec4(0.0f));
    // The same comparison as in the occlusion test, so boxes behind the scene's depth are hidden
    // in the debug view too.
    boxes.pipelineState.depthStencil = rhi::DepthStencilState(
        rhi::DepthState(true, rhi::CompareOperator::GREATER_OR_EQUAL, false), rhi::StencilState());
    // The polygon mode comes from the caller, so the boxes can be shown as outlines or filled.
    boxes.pipelineState.rasterizer = rhi::RasterizerState(rhi::CullFaceMode::BACK, rhi::PolygonOffsetState(),
                                                          rhi::DiscardState::RASTERIZE, polygonMode);
    boxes.setupDrawArraysIndirect(rhi::PrimitiveType::TRIANGLES, drawBoundingBoxes, 0);
    executor.executeDrawCall(boxes);
}

} // namespace vistrel::renderer::rl
