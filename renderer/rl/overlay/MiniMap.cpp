#include "rl/overlay/MiniMap.h"

#include "rl/geometry/ModelsVertexData.h"
#include "rl/scene/SceneRendering.h"
#include "rl/scene/SceneRenderingManager.h"

#include "rhi/DrawCall.h"
#include "rhi/RenderExecutor.h"
#include "rhi/RenderTargetManager.h"

namespace vistrel::renderer::rl::overlay {
namespace {

using Bits = rhi::VertexAttributeBits;

constexpr rhi::DrawType CulledTypes[] = {rhi::DrawType::OPAQUE_DRAW_STD,
                                         rhi::DrawType::OPAQUE_DRAW_DOUBLESIDED,
                                         rhi::DrawType::OPAQUE_DRAW_DISPLACED,
                                         rhi::DrawType::OPAQUE_DRAW_DISPLACED_DOUBLESIDED,
                                         rhi::DrawType::GRASS_DRAW,
                                         rhi::DrawType::ANIM_VEGETATION_DRAW};

void setParams(rhi::DrawCall& call, const glm::mat4& viewProjection, uint32_t pass, rhi::FaceOrientation orientation)
{
    MiniMap::Params params;
    params.viewProjection = viewProjection;
    params.pass = pass;
    params.faceOrientation = static_cast<uint32_t>(orientation);
    call.attachResource("MiniMapParams", rhi::DataBlock<128>::fromValue(params));
}

} // namespace

MiniMap::~MiniMap()
{
    m_scene.unregisterFromCulling(m_cullingId);
}

void MiniMap::initialize()
{
    m_scene.getOnIsUpdatingChangedSignal().create_connection([this] { requestRefresh(); }, obtainSlot());
    MiniMapBase::initialize();
}

void MiniMap::renderImplementation()
{
    const world::Camera camera = setupOrthoFrustum(m_lastRedrawPosition);
    const rhi::RenderTarget colour = fboManager->get(TargetParameters("MinimapPingPong", false));
    const rhi::RenderTarget depth = fboManager->get(TargetParameters("MinimapDepth", true));
    ModelRenderManager& models = m_scene.getModelRenderManager();
    models.cullModels(
        camera, executor, depth, m_cullingId,
        CullingParameters{CullingParameters::FrustumType::ORTHO, CullingParameters::CullingResultType::NewlyVisible, 0},
        std::nullopt);

    rhi::DrawCall call;
    call.setShader("Vistrel/Overlay/MiniMap.glsl", {});
    rhi::AttachmentLoadStoreFlags clearColour;
    clearColour.loadOp = rhi::AttachmentLoadOp::CLEAR;
    clearColour.clearValue = glm::vec4(0.1f, 0.1f, 0.1f, 0.4f);
    rhi::AttachmentLoadStoreFlags clearDepth;
    clearDepth.loadOp = rhi::AttachmentLoadOp::CLEAR;
    clearDepth.stencilLoadOp = rhi::AttachmentLoadOp::DONT_CARE;
    // Reversed depth: 0 is farthest.
    clearDepth.clearValue = std::pair<float, int>(0.0f, 0);
    call.setRenderTargets(rhi::RenderTargetWithFlags{colour, clearColour},
                          rhi::RenderTargetWithFlags{depth, clearDepth});
    call.pipelineState.blend = rhi::BlendState();
    call.pipelineState.depthStencil =
        rhi::DepthStencilState(rhi::GetGeometryWriteDepthState(true), rhi::StencilState());
    if (const std::shared_ptr<rhi::BufferObject> instances = m_scene.getModelInstanceBuffer()) {
        call.storageBuffer("InstanceDataBuffer", instances,
                           rhi::BufferAccessDirectionFlags(rhi::BufferAccessDirectionFlagBits::READ), false, {});
    }
    m_scene.updateMaterialUniforms(call);
    const rhi::VertexAttribute attributes = rhi::VertexAttribute(Bits::Position) | Bits::Uv;
    const glm::mat4& viewProjection = camera.getViewProjMatrix();
    for (const rhi::FaceOrientation orientation : {rhi::FaceOrientation::FRONT, rhi::FaceOrientation::BACK}) {
        setParams(call, viewProjection, 0, orientation);
        const rhi::VertexAttribute streams = orientation == rhi::FaceOrientation::FRONT
                                                 ? attributes
                                                 : ModelsVertexData::GetBacksideVertexAttributes(attributes);
        for (const rhi::DrawType type : CulledTypes) {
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
    setParams(call, viewProjection, 1, rhi::FaceOrientation::FRONT);
    call.pipelineState.rasterizer.cullFaceMode = rhi::CullFaceMode::NONE;
    models.drawAllModels(rhi::DrawType::WATER_DRAW, rhi::FaceOrientation::FRONT, attributes, call);
    setParams(call, viewProjection, 1, rhi::FaceOrientation::BACK);
    call.pipelineState.rasterizer.cullFaceMode = rhi::CullFaceMode::FRONT;
    models.drawAllModels(rhi::DrawType::WATER_DRAW, rhi::FaceOrientation::BACK, attributes, call);
    finalizeUpdate(colour);
}

} // namespace vistrel::renderer::rl::overlay
