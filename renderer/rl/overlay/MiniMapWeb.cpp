/*
 * Redraws the mini map by sending one reused draw call through several passes into a colour
 * target. initialize() ties a refresh request to the scene's updating signal, then lets the base
 * class set itself up; renderImplementation() does one redraw. It culls first, draws the front and
 * then the back faces of the culled types, adds water, and hands the colour target to
 * finalizeUpdate(). The call carries state between these steps: its load op still tells at the end
 * whether a clear is owed.
 */
#include "rl/overlay/MiniMapWeb.h"

#include "rl/scene/ModelRenderManager.h"
#include "rl/scene/SceneRendering.h"
#include "rl/scene/SceneRenderingManagerWeb.h"

#include "rhi/ClearInfo.h"
#include "rhi/DrawCall.h"
#include "rhi/RenderExecutor.h"
#include "rhi/RenderTargetManager.h"

#include <utility>

namespace vistrel::renderer::rl::overlay {

// The scene goes to the base class and is also kept in m_webScene, which gives the web-specific
// calls without a cast. It is held by reference, so it must outlive the map.
MiniMapWeb::MiniMapWeb(rhi::RenderExecutor& executor, rhi::RendererErrorState& errorState, const CVarRegistry& registry,
                       SceneRenderingManagerWeb& scene, Viewer viewer,
                       const std::shared_ptr<rhi::GPUResourceAllocator>& allocator)
    : MiniMapBase(executor, errorState, registry, scene, scene.getGlobalGeometricBoundingBox(), std::move(viewer),
                  allocator)
    , m_webScene(scene)
{
}

MiniMapWeb::~MiniMapWeb() = default;

void MiniMapWeb::initialize()
{
    // Connected before the base initialises, so a change signalled during that step already asks
    // for a refresh.
    m_webScene.getOnIsUpdatingChangedSignal().create_connection([this] { requestRefresh(); }, obtainSlot());
    MiniMapBase::initialize();
}

void MiniMapWeb::renderImplementation()
{
    const world::Camera camera = setupOrthoFrustum(m_lastRedrawPosition);
    const rhi::RenderTarget colour = fboManager->get(TargetParameters("MinimapPingPong", false));
    const rhi::RenderTarget depth = fboManager->get(TargetParameters("MinimapDepth", true));
    ModelRenderManagerWeb& models = m_webScene.getModelRenderManagerWeb();
    if (models.isValidCullingId(m_cullingId)) {
        models.frustumCullModels(camera, executor, m_cullingId, CullingParameters::FrustumType::ORTHO);
    }

    rhi::DrawCall call = m_webScene.webModelCall(PrepareMapCall(colour, depth));
    const rhi::VertexAttribute attributes =
        rhi::VertexAttribute(rhi::VertexAttributeBits::Position) | rhi::VertexAttributeBits::Uv;
    const glm::mat4& viewProjection = camera.getViewProjMatrix();
    for (const rhi::FaceOrientation orientation : {rhi::FaceOrientation::FRONT, rhi::FaceOrientation::BACK}) {
        SetMapParams(call, viewProjection, 0, orientation);
        // Cull and depth state depend on both the type and the orientation, so they are set again
        // before each draw.
        for (const rhi::DrawType type : CulledTypes) {
            call.pipelineState.rasterizer.cullFaceMode = getCullStateForDrawType(type, orientation);
            call.pipelineState.depthStencil.depth =
                ModelRenderManager::getDepthStateForDrawType(type, orientation, true);
            m_webScene.drawModels(call, type, orientation, attributes, m_cullingId);
        }
    }
    // Water, unculled: its front faces, then its back faces.
    call.pipelineState.depthStencil.depth = rhi::GetGeometryWriteDepthState(true);
    SetMapParams(call, viewProjection, 1, rhi::FaceOrientation::FRONT);
    call.pipelineState.rasterizer.cullFaceMode = rhi::CullFaceMode::NONE;
    // Water passes nullopt in place of m_cullingId, so the culling result above does not apply to
    // it.
    m_webScene.drawModels(call, rhi::DrawType::WATER_DRAW, rhi::FaceOrientation::FRONT, attributes, std::nullopt);
    SetMapParams(call, viewProjection, 1, rhi::FaceOrientation::BACK);
    call.pipelineState.rasterizer.cullFaceMode = rhi::CullFaceMode::FRONT;
    m_webScene.drawModels(call, rhi::DrawType::WATER_DRAW, rhi::FaceOrientation::BACK, attributes, std::nullopt);
    // Nothing drew: the cleared picture still has to reach the final texture.
    if (call.targetFlags[0].loadOp == rhi::AttachmentLoadOp::CLEAR) {
        executor.clearRenderTargets(
            rhi::ClearInfo{glm::uvec4(0), rhi::ClearInfo::COLOR, glm::vec4(0.1f, 0.1f, 0.1f, 0.4f), 0.0f, 0},
            rhi::RenderTarget(colour));
    }
    finalizeUpdate(colour);
}

} // namespace vistrel::renderer::rl::overlay
