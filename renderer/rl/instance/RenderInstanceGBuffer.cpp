// RenderInstance: filling the G-buffer (depth pre-pass, geometry pass, static velocities).

#include "rl/instance/RenderInstance.h"

#include "rl/frame/RenderingMode.h"
#include "rl/grass/GrassRenderer.h"
#include "rl/settings/RenderSettings.h"
#include "rl/scene/ISceneRenderingManager.h"
#include "rl/scene/SceneRenderingManager.h"
#include "rl/targets/AttachStencilOnly.h"

#include "rhi/RenderExecutor.h"
#include "rhi/RenderTargetManager.h"

#include "foundation/math/SectionPlaneState.h"
#include "world/models/ModelEntity.h"

#include <algorithm>

#include <limits>

namespace vistrel::renderer::rl {

// Fills the G-buffer with the scene's geometry, grass and static velocities, and derives from it
// the depth and normal cache. With r_preZGBuffer set, gBufferZFillPass first writes depth and
// stencil, and the geometry pass then shades only fragments of equal depth; otherwise the geometry
// pass does it all. The uniform buffer with section plane and level-of-detail bias has to be
// updated before any draw call is prepared. Culling, section plane and camera buffer are shared by
// the passes, so that they agree on what is visible. fillDepthNormalCache needs the finished
// G-buffer and may draw the depth once more.
GBuffer RenderInstance::fillGBuffer()
{
    GBuffer gBuffer(executor, fboManager);
    const bool preZ = registry.r_preZGBuffer.value;
    gBuffer.initialize(currentCamera.getResolution(), registry.r_gBufferImageStore.value && preZ);
    // A missing section plane is written as a zero vector. This comes first because the draw calls
    // prepared below bind the buffer.
    updateGBufferUbo(m_sectionPlane.value_or(glm::vec4(0.0f)), lodBias());

    GBufferPassProperties properties;
    properties.updateCulling = !registry.r_skipCullUpdate.value;
    properties.twoPhaseCulling = true;
    properties.wireframe = registry.r_wireframe.value;
    properties.forcedLod = calcForcedLodLevel();
    properties.materialFlags = 7;
    if (preZ) {
        // A copy, so the settings of the pre-pass do not carry over into the geometry pass.
        GBufferPassProperties zFill = properties;
        zFill.drawDecals = true;
        zFill.passType = GeometryPassType::DEPTH_ONLY;
        zFill.zTest = GeometryPassZTest::TEST_AND_WRITE;
        zFill.writeStencil = true;
        // The last argument affects vegetation only: its velocities are written here together with
        // its depth, while other geometry is drawn with depth alone.
        gBufferZFillPass(&gBuffer, gBuffer[GBufferTarget::DEPTH], zFill, cameraBuffer,
                         GeometryPassType::DEPTH_AND_VELOCITY);
    }
    // Decals belong to the standard look; the paper model, polystyrol and light view styles are
    // drawn without them.
    properties.drawDecals = determineRenderStyle(registry) == RenderStyle::STANDARD;
    properties.passType = GeometryPassType::GBUFFER;
    // After the pre-pass the depth buffer holds the nearest surface, so an equal test shades just
    // the visible fragment and depth needs no further write.
    properties.zTest = preZ ? GeometryPassZTest::EQUAL_NO_WRITE : GeometryPassZTest::TEST_AND_WRITE;
    // The stencil is written by whichever pass lays down the depth first.
    properties.writeStencil = !preZ;
    // The pre-pass has already updated the culling. Both passes must draw the same objects: one
    // that is only in the pre-pass would leave a hole, and one that is only in the geometry pass
    // would fail the equal test.
    properties.updateCulling = preZ ? false : properties.updateCulling;
    // 7 is binary 111 and 6 is 110, so after a pre-pass the geometry pass leaves out the lowest
    // material flag.
    properties.materialFlags = preZ ? 6 : 7;
    gBufferGeometryPass(gBuffer, properties, cameraBuffer);
    gBufferGrassPass(gBuffer);
    // A view of the sky alone reads no velocities: nothing anti-aliases or blurs it.
    if (!m_skyOnly) {
        gBufferStaticVelocitiesPass(gBuffer);
    }
    return gBuffer;
}

void RenderInstance::gBufferGrassPass(GBuffer& gBuffer)
{
    if (!m_grass || !m_grass->isGrassActive()) {
        return;
    }
    // Grass moves by itself only in wind. When the fourth component is zero or next to it, an
    // empty target takes the place of the velocity target in the quad pass.
    const bool wind = sceneRenderingManager.getWindVector().w > std::numeric_limits<float>::epsilon();
    const SectionPlaneState sectionPlane(m_sectionPlane.value_or(glm::vec4(0.0f)));
    m_grass->renderQuads({gBuffer[GBufferTarget::ALBEDO_MATERIAL], gBuffer[GBufferTarget::NORMAL],
                          gBuffer[GBufferTarget::GEOMETRIC_NORMAL], gBuffer[GBufferTarget::DEPTH],
                          wind ? gBuffer[GBufferTarget::VELOCITY] : rhi::RenderTarget()},
                         cameraBuffer, gBufferUbo, sectionPlane, GeometryPassType::GBUFFER, true);
    m_grass->renderScreenSpaceGrass(gBuffer, cameraBuffer, cullingId);
}

// passType applies to vegetation alone; regular geometry is prepared as DEPTH_ONLY whatever the
// caller asks for. gBuffer may be null, as in fillDepthNormalCache, which then asks for DEPTH_ONLY
// since there is no velocity target to write.
void RenderInstance::gBufferZFillPass(GBuffer* gBuffer, const rhi::RenderTarget& depth,
                                      const GBufferPassProperties& properties,
                                      const world::CameraUbo::CameraBuffer& buffer, GeometryPassType passType)
{
    const float bias = lodBias();
    const rhi::DrawCall standard = prepareGBufferShaderDrawCall(
        gBuffer, depth, RenderStyle::DEPTH_PREPASS, GeometryPassType::DEPTH_ONLY, GeometryType::REGULAR,
        GeometryPassZTest::TEST_AND_WRITE, buffer, properties.wireframe, m_sectionPlane, bias, properties.writeStencil);
    const rhi::DrawCall vegetation = prepareGBufferShaderDrawCall(
        gBuffer, depth, RenderStyle::DEPTH_PREPASS, passType, GeometryType::VEGETATION,
        GeometryPassZTest::TEST_AND_WRITE, buffer, properties.wireframe, m_sectionPlane, bias, properties.writeStencil);
    // The view of a single entity replaces the whole scene, here and in the geometry pass alike.
    // If only one of them were restricted, the depth would not match the shaded geometry.
    if (registry.r_drawModelEntity.value >= 0) {
        renderModelEntity(standard);
        return;
    }
    const rhi::DrawCall opaque =
        prepareZFillOpaqueShaderDrawCall(depth, m_sectionPlane, buffer, properties.writeStencil);
    // Holds plain pointers to the local draw calls, which therefore have to live until
    // fillGBufferZ returns.
    ISceneRenderingManager::GeometryDrawCalls calls;
    calls.opaque = &opaque;
    calls.standard = &standard;
    calls.vegetation = &vegetation;
    sceneRenderingManager.fillGBufferZ(*buffer.camera, calls, depth, properties, cullingId);
}

rhi::DrawCall RenderInstance::prepareZFillOpaqueShaderDrawCall(const rhi::RenderTarget& depth,
                                                               const std::optional<glm::vec4>& sectionPlane,
                                                               const world::CameraUbo::CameraBuffer& buffer,
                                                               bool writeStencil) const
{
    rhi::shader::UberParams params;
    params.setEmptyMacro("SECTION_PLANE", sectionPlane.has_value());
    params.setEmptyMacro("OPACITY_DITHER_Z_SEED", registry.r_opacityDitherZSeed.value);
    rhi::DrawCall call;
    call.setShader("Vistrel/Frame/FillGBufferZ.glsl", params);
    call.setRenderTargets(rhi::RenderTargetWithFlags{depth, rhi::AttachmentLoadStoreFlags{}});
    rhi::PipelineState& state = call.pipelineState;
    // No colour channel is written; the pass leaves depth and, if asked, stencil.
    state.blend = rhi::BlendState(rhi::ColorBlendAttachment(rhi::ColorChannel::NONE), glm::vec4(0.0f));
    state.depthStencil = rhi::DepthStencilState(rhi::GetGeometryWriteDepthState(true), rhi::StencilState());
    if (writeStencil) {
        // The stencil test itself passes everywhere, so the depth test decides: a visible fragment
        // replaces the whole byte with 0x80, a hidden one keeps what is there. A pixel that held
        // 0x01 thus ends as 0x80, not 0x81.
        state.depthStencil.stencil = rhi::StencilState(
            true,
            rhi::StencilOperationState(rhi::StencilOperation::KEEP, rhi::StencilOperation::REPLACE,
                                       rhi::StencilOperation::KEEP, rhi::CompareOperator::ALWAYS, 0xFF, 0xFF, 0x80));
    }
    state.rasterizer.cullFaceMode = rhi::CullFaceMode::BACK;
    call.uniformBuffer("CameraDataUbo", buffer.buffer);
    // Bound only for the SECTION_PLANE variant, the one that has a plane to read.
    if (sectionPlane && gBufferUbo) {
        call.uniformBuffer("GBufferParams", gBufferUbo);
    }
    if (const std::shared_ptr<rhi::BufferObject> instances = sceneRenderingManager.getModelInstanceBuffer()) {
        call.storageBuffer("InstanceDataBuffer", instances,
                           rhi::BufferAccessDirectionFlags(rhi::BufferAccessDirectionFlagBits::READ), false, {});
    }
    return call;
}

void RenderInstance::gBufferGeometryPass(GBuffer& gBuffer, const GBufferPassProperties& properties,
                                         const world::CameraUbo::CameraBuffer& buffer)
{
    const RenderStyle style = determineRenderStyle(registry);
    const float bias = lodBias();
    const rhi::RenderTarget& depth = gBuffer[GBufferTarget::DEPTH];
    // Captures what the draw calls of this pass have in common; only pass type, kind of geometry
    // and stencil writing differ between them.
    const auto prepare = [&](GeometryPassType pass, GeometryType geometry, bool stencil) {
        return prepareGBufferShaderDrawCall(&gBuffer, depth, style, pass, geometry, properties.zTest, buffer,
                                            properties.wireframe, m_sectionPlane, bias, stencil);
    };
    const rhi::DrawCall standard = prepare(properties.passType, GeometryType::REGULAR, properties.writeStencil);
    if (registry.r_drawModelEntity.value >= 0) {
        renderModelEntity(standard);
        return;
    }
    const rhi::DrawCall displaced = prepare(properties.passType, GeometryType::DISPLACEMENT, properties.writeStencil);
    // After a pre-pass the vegetation's velocities are already in place, so the plain pass type
    // will do. Without one this is their only chance to be written, hence GBUFFER_AND_VELOCITY.
    const rhi::DrawCall vegetation =
        prepare(registry.r_preZGBuffer.value ? properties.passType : GeometryPassType::GBUFFER_AND_VELOCITY,
                GeometryType::VEGETATION, properties.writeStencil);
    // Lives outside the condition because calls.decals points into it until fillGBuffer returns; a
    // null pointer means no decals.
    std::optional<rhi::DrawCall> decals;
    if (properties.drawDecals) {
        // Decals write stencil even after a pre-pass, when properties.writeStencil is false for
        // the other geometry.
        decals = prepare(properties.passType, GeometryType::DECAL, true);
    }
    ISceneRenderingManager::GeometryDrawCalls calls;
    calls.standard = &standard;
    calls.displaced = &displaced;
    calls.vegetation = &vegetation;
    calls.decals = decals ? &*decals : nullptr;
    sceneRenderingManager.fillGBuffer(*buffer.camera, calls, depth, properties, cullingId);
}

void RenderInstance::renderModelEntity(const rhi::DrawCall& drawCall) const
{
    auto* scene = dynamic_cast<SceneRenderingManager*>(&sceneRenderingManager);
    if (!scene || scene->getModelEntities().empty()) {
        return;
    }
    const auto& entities = scene->getModelEntities();
    // An index past the end picks the last entity: 50 with 10 entities gives 9. The test for an
    // empty list above is what keeps size() - 1 from wrapping around, and both callers rule out
    // negative values before the cast to an unsigned type.
    const std::size_t index = std::min(std::size_t(registry.r_drawModelEntity.value), entities.size() - 1);
    const std::shared_ptr<world::ModelEntity>& entity = entities[index];
    const std::shared_ptr<world::ModelData> model = entity ? entity->getModelData() : nullptr;
    if (!model) {
        return;
    }
    rhi::DrawCall call = drawCall;
    scene->getModelRenderManager().drawModelEntity(*model, uint32_t(entity->getModelEntityIndex()),
                                                   rhi::VertexAttribute(rhi::VertexAttributeBits::Position)
                                                       | rhi::VertexAttributeBits::Normal
                                                       | rhi::VertexAttributeBits::Uv,
                                                   call, registry.r_drawIndexCollector.value, std::nullopt);
}

} // namespace vistrel::renderer::rl

namespace vistrel::renderer::rl {

// Copies depth and normals out of the finished G-buffer, then settles which depth the hierarchy is
// built from: the G-buffer's own, or one redrawn at full resolution when the frame is upsampled
// outside the default quality state.
void RenderInstance::fillDepthNormalCache(GBuffer& gBuffer)
{
    m_depthNormalCache.copyDepthNormals(gBuffer[GBufferTarget::DEPTH], gBuffer[GBufferTarget::NORMAL]);
    // Emptied first, so a frame that does not redraw the depth cannot pick up the target of an
    // earlier one.
    m_depthNormalCache[DepthNormal::FULL_RES_DEPTH] = rhi::RenderTarget();
    rhi::RenderTarget depth = gBuffer[GBufferTarget::DEPTH];
    if (m_renderingMode.getQualityState() != settings::QualityState::DEFAULT && currentCamera.isUpsamplingActive()) {
        m_depthNormalCache.refreshFullResDepthTarget();
        GBufferPassProperties properties;
        // Reuses the existing culling result; this extra pass repeats the depth of the same view.
        properties.updateCulling = false;
        properties.forcedLod = calcForcedLodLevel();
        properties.drawDecals = true;
        properties.passType = GeometryPassType::DEPTH_ONLY;
        // The redrawn depth serves the cache alone, so no stencil marks are made in it.
        properties.writeStencil = false;
        depth = m_depthNormalCache[DepthNormal::FULL_RES_DEPTH];
        gBufferZFillPass(nullptr, depth, properties, cameraBuffer, GeometryPassType::DEPTH_ONLY);
        if (m_grass && m_grass->isGrassActive()) {
            const SectionPlaneState sectionPlane(m_sectionPlane.value_or(glm::vec4(0.0f)));
            m_grass->renderQuads(
                {depth, rhi::RenderTarget(), rhi::RenderTarget(), rhi::RenderTarget(), rhi::RenderTarget()},
                cameraBuffer, gBufferUbo, sectionPlane, GeometryPassType::DEPTH_ONLY, false);
        }
    }
    // Where reflections show transparent surfaces the cache keeps their depth as well: its
    // hierarchy then holds both, and the rays marched through the view do not pass a pane.
    m_depthNormalCache[DepthNormal::ALPHA_DEPTH] = rhi::RenderTarget();
    if (settings::showAlphaMaterialInReflections(registry, executor)) {
        m_depthNormalCache[DepthNormal::ALPHA_DEPTH] = alphaDepth(depth);
    }
    // Comes last, once the opaque depth has been chosen and the transparent depth is either filled
    // in or emptied for this frame.
    m_depthNormalCache.buildDepthHierarchy(cameraBuffer, depth);
}

// An empty target stands for no transparent depth, the same value to which the caller has just
// reset the cache entry.
rhi::RenderTarget RenderInstance::alphaDepth(const rhi::RenderTarget& depth)
{
    if (!m_alphaPass || registry.r_skipAlpha.value) {
        return rhi::RenderTarget();
    }
    const SectionPlaneState sectionPlane(m_sectionPlane.value_or(glm::vec4(0.0f)));
    // Draws with the previous culling result instead of culling again. The parameters receive the
    // address of sectionPlane, so that local has to outlive the call below.
    const AlphaPassParameters parameters(registry, &cameraBuffer, &sectionPlane, cullingId,
                                         CullingParameters::CullingResultType::Previous, nullptr, m_sunDirection);
    return m_alphaPass->alphaDepth(depth, parameters);
}

} // namespace vistrel::renderer::rl
