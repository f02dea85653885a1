/*
 * Draws one map picture from the position that MiniMapBase::update() has stored, and hands it to
 * finalizeUpdate(). Models are first culled for the map's camera, then a single draw call object
 * is reused for every draw, with its parameters, cull mode and depth state rewritten in between.
 * Because that state lingers in the call, each group of draws has to set what it depends on.
 * Culling and drawing share the culling id obtained in initialize(), so that has to run first.
 */
#include "rl/overlay/MiniMap.h"

#include "rl/geometry/ModelsVertexData.h"
#include "rl/scene/SceneRendering.h"
#include "rl/scene/SceneRenderingManager.h"

#include "rhi/ClearInfo.h"
#include "rhi/DrawCall.h"
#include "rhi/RenderExecutor.h"
#include "rhi/RenderTargetManager.h"

#include <cstddef>
#include <utility>
#include <variant>

namespace vistrel::renderer::rl::overlay {
namespace {

using Bits = rhi::VertexAttributeBits;

// Every draw of a call begins a render pass of its own, so a clear that the call asks for would
// wipe what the draws before it drew (the map would keep only its last draw: the back faces, or
// nothing but the water): the call's targets are cleared here once, and every draw adds to them.
void clearOnce(rhi::DrawCall& call, rhi::RenderExecutor& executor)
{
    // Flags and targets are matched by slot. Slots that do not ask for a clear, or have no valid
    // target, keep their load operation.
    for (std::size_t slot = 0; slot < call.targetFlags.size(); ++slot) {
        rhi::AttachmentLoadStoreFlags& flags = call.targetFlags[slot];
        rhi::RenderTarget& target = call.targets[slot];
        if (flags.loadOp != rhi::AttachmentLoadOp::CLEAR || !target.isValid()) {
            continue;
        }
        rhi::ClearInfo info = rhi::RenderExecutor::DefaultClearInfo(&target, 1);
        // The variant's type tells the kind of target: a vec4 is a colour, a pair is depth and
        // stencil. PrepareMapCall() supplies one of each, so slot 0 takes the colour branch and
        // slot 1 the depth branch. Any other type leaves the default clear values.
        if (const auto* colour = std::get_if<glm::vec4>(&flags.clearValue)) {
            info.color = *colour;
        } else if (const auto* depth = std::get_if<std::pair<float, int>>(&flags.clearValue)) {
            info.depth = depth->first;
            info.stencil = static_cast<uint32_t>(depth->second);
        }
        executor.clearRenderTargets(info, &target, 1);
        // From here on the draws keep the contents. Leaving CLEAR in place would make the next
        // draw wipe the picture again.
        flags.loadOp = rhi::AttachmentLoadOp::LOAD;
    }
}

} // namespace

// The same scene is kept twice: the base holds it as the interface, m_desktopScene under its
// concrete type for the model render manager and the updating signal.
MiniMap::MiniMap(rhi::RenderExecutor& executor, rhi::RendererErrorState& errorState, const CVarRegistry& registry,
                 SceneRenderingManager& scene, Viewer viewer,
                 const std::shared_ptr<rhi::GPUResourceAllocator>& allocator)
    : MiniMapBase(executor, errorState, registry, scene, std::move(viewer), allocator)
    , m_desktopScene(scene)
{
}

MiniMap::~MiniMap() = default;

void MiniMap::initialize()
{
    // The callback just raises the refresh flag, so a signal costs no drawing by itself; the next
    // update() with a registered user does the work.
    m_desktopScene.getOnIsUpdatingChangedSignal().create_connection([this] { requestRefresh(); }, obtainSlot());
    MiniMapBase::initialize();
}

void MiniMap::renderImplementation()
{
    // The camera comes from the stored redraw position, not the viewer's present one, so that
    // getMapCoordinates() can rebuild the same projection later.
    const world::Camera camera = setupOrthoFrustum(m_lastRedrawPosition);
    const rhi::RenderTarget colour = fboManager->get(TargetParameters("MinimapPingPong", false));
    const rhi::RenderTarget depth = fboManager->get(TargetParameters("MinimapDepth", true));
    ModelRenderManager& models = m_desktopScene.getModelRenderManager();
    // The result type and culling id given here must match those passed to drawVisibleModels()
    // below, which draws what this call found.
    models.cullModels(
        camera, executor, depth, m_cullingId,
        CullingParameters{CullingParameters::FrustumType::ORTHO, CullingParameters::CullingResultType::NewlyVisible, 0},
        std::nullopt);

    rhi::DrawCall call = PrepareMapCall(colour, depth);
    clearOnce(call, executor);
    if (const std::shared_ptr<rhi::BufferObject> instances = m_scene.getModelInstanceBuffer()) {
        call.storageBuffer("InstanceDataBuffer", instances,
                           rhi::BufferAccessDirectionFlags(rhi::BufferAccessDirectionFlagBits::READ), false, {});
    }
    m_scene.updateMaterialUniforms(call);
    const rhi::VertexAttribute attributes = rhi::VertexAttribute(Bits::Position) | Bits::Uv;
    const glm::mat4& viewProjection = camera.getViewProjMatrix();
    for (const rhi::FaceOrientation orientation : {rhi::FaceOrientation::FRONT, rhi::FaceOrientation::BACK}) {
        SetMapParams(call, viewProjection, 0, orientation);
        // Back faces read their own set of vertex attributes, derived from the same position and
        // texture coordinate request.
        const rhi::VertexAttribute streams = orientation == rhi::FaceOrientation::FRONT
                                                 ? attributes
                                                 : ModelsVertexData::GetBacksideVertexAttributes(attributes);
        for (const rhi::DrawType type : CulledTypes) {
            // No commands for this type and side means no draw, which also avoids beginning a
            // render pass for nothing.
            if (models.getNumCommands(type, orientation) == 0) {
                continue;
            }
            call.pipelineState.rasterizer.cullFaceMode = getCullStateForDrawType(type, orientation);
            call.pipelineState.depthStencil.depth =
                ModelRenderManager::getDepthStateForDrawType(type, orientation, true);
            models.drawVisibleModels(type, CullingParameters::CullingResultType::NewlyVisible, orientation, m_cullingId,
                                     streams, call);
        }
    }
    // Water, unculled: its front faces, then its back faces.
    call.pipelineState.depthStencil.depth = rhi::GetGeometryWriteDepthState(true);
    // Pass 1 tells the shader that water follows; the culled types used 0. Depth and cull state
    // are set anew here because the loop leaves those of the last type it drew.
    SetMapParams(call, viewProjection, 1, rhi::FaceOrientation::FRONT);
    call.pipelineState.rasterizer.cullFaceMode = rhi::CullFaceMode::NONE;
    models.drawAllModels(rhi::DrawType::WATER_DRAW, rhi::FaceOrientation::FRONT, attributes, call);
    SetMapParams(call, viewProjection, 1, rhi::FaceOrientation::BACK);
    call.pipelineState.rasterizer.cullFaceMode = rhi::CullFaceMode::FRONT;
    models.drawAllModels(rhi::DrawType::WATER_DRAW, rhi::FaceOrientation::BACK, attributes, call);
    // Needed at the end of every redraw: it fills the final texture and clears the refresh flag,
    // without which needRedraw() would keep answering true.
    finalizeUpdate(colour);
}

} // namespace vistrel::renderer::rl::overlay
