// The layer depths and stencil counts of the transparency pass (a slice of AlphaPass).

#include "rl/transparency/AlphaPass.h"

#include "rl/scene/ModelRenderManager.h"
#include "rl/scene/SceneRenderingManager.h"
#include "rl/transparency/AlphaLayerTiling.h"

#include "cvars/CVarRegistry.h"
#include "foundation/math/SectionPlaneState.h"
#include "rhi/ClearInfo.h"
#include "rhi/RenderExecutor.h"
#include "rhi/RenderTargetManager.h"
#include "rhi/Texture2D.h"

#include <glm/vec4.hpp>

#include <optional>

namespace vistrel::renderer::rl {
namespace {

constexpr const char* WriteDepthShader = "Vistrel/Transparency/AlphaWriteDepth.glsl";
using rhi::CompareOperator;
using rhi::StencilOperation;

std::optional<glm::vec4> sectionPlane(const AlphaPassParameters& parameters)
{
    return parameters.sectionPlaneState ? parameters.sectionPlaneState->getPlaneIfEnabled() : std::nullopt;
}

rhi::StencilState stencil(StencilOperation pass, CompareOperator compare, uint32_t compareMask, uint32_t reference)
{
    return rhi::StencilState(true, rhi::StencilOperationState(StencilOperation::KEEP, pass, StencilOperation::KEEP,
                                                              compare, compareMask, 0xFF, reference));
}

// Water models unculled: front faces (culled as `frontCulling` says), then back faces with
// front-face culling.
void drawWaterBothSides(rhi::DrawCall& call, ModelRenderManager& models, rhi::CullFaceMode frontCulling)
{
    call.pipelineState.rasterizer.cullFaceMode = frontCulling;
    models.drawAllModels(rhi::DrawType::WATER_DRAW, rhi::FaceOrientation::FRONT, rhi::VertexAttributeBits::Position,
                         call);
    call.pipelineState.rasterizer.cullFaceMode = rhi::CullFaceMode::FRONT;
    models.drawAllModels(rhi::DrawType::WATER_DRAW, rhi::FaceOrientation::BACK, rhi::VertexAttributeBits::Position,
                         call);
}

struct LayerLimits {
    uint32_t first = 0;
    uint32_t second = 0;
};

} // namespace

rhi::RenderTarget AlphaPass::alphaDepth(const rhi::RenderTarget& target, const AlphaPassParameters& parameters)
{
    rhi::TextureDefinitionParameters texture;
    texture.texFormat = rhi::TextureFormat::DEPTH_32F;
    rhi::RenderTarget depth = fboManager->getTextureForRenderTarget(
        rhi::RenderTargetParameters("AlphaDepth", texture, target.getResolutionType(), glm::vec2(1.0f)));
    depth.setNeedsClear(true);
    ModelRenderManager& models = m_sceneRenderingManager.getModelRenderManager();
    const bool water = drawsWater();
    const bool transparent = models.getNumCommands(rhi::DrawType::TRANSPARENT_DRAW, std::nullopt) > 0;
    if ((!water && !transparent) || !parameters.cameraBuffer) {
        executor.clearRenderTargets(depth);
        return depth;
    }
    const std::optional<glm::vec4> plane = sectionPlane(parameters);
    rhi::shader::UberParams params;
    params.setEmptyMacro("SECTION_PLANE", plane.has_value());
    params.setEmptyMacro("SINGLE_LAYER", true);
    rhi::DrawCall call;
    call.setShader(WriteDepthShader, params);
    call.setRenderTargets(depth);
    if (plane) {
        call.attachResource("AlphaPassSectionPlane", rhi::DataBlock<64>::fromValue(*plane));
    }
    call.uniformBuffer("CameraDataUbo", parameters.cameraBuffer->buffer);
    call.storageBuffer("InstanceDataBuffer", m_sceneRenderingManager.getModelInstanceBuffer(),
                       rhi::BufferAccessDirectionFlags(rhi::BufferAccessDirectionFlagBits::READ), false, {});
    call.pipelineState.depthStencil =
        rhi::DepthStencilState(rhi::GetGeometryWriteDepthState(true), rhi::StencilState());
    call.pipelineState.rasterizer.cullFaceMode = rhi::CullFaceMode::NONE;
    if (water) {
        models.drawAllModels(rhi::DrawType::WATER_DRAW, rhi::FaceOrientation::FRONT, rhi::VertexAttributeBits::Position,
                             call);
    }
    if (transparent) {
        models.drawVisibleModels(rhi::DrawType::TRANSPARENT_DRAW, parameters.cullingResultType,
                                 rhi::FaceOrientation::FRONT, parameters.cullingId, rhi::VertexAttributeBits::Position,
                                 call);
    }
    if (depth.needsClear()) {
        executor.clearRenderTargets(depth);
    }
    return depth;
}

void AlphaPass::alphaCullAndStencilPrepass(rhi::RenderTarget& depthStencil, const AlphaPassParameters& parameters)
{
    if (!m_commonParametersBuffer || !parameters.cameraBuffer) {
        return;
    }
    // 1. The tiles: recreated on a new size, cleared every frame.
    const glm::uvec2 tiledSize = detail::getDepthTextureRes(depthStencil.getTargetTextureResolution(), m_layerCount);
    if (!m_layerTilesTexture || m_layerTilesTexture->getResolution(0) != tiledSize) {
        m_layerTilesTexture.reset();
        m_layerTilesTexture = allocate2DTexture(
            "AlphaDepthLayerTiles", rhi::TextureFormat::R_32UI, tiledSize, rhi::SamplerSpecification(),
            rhi::InitialClearState::CLEAR,
            rhi::TextureUsageFlags(rhi::TextureUsageFlagBits::STORAGE) | rhi::TextureUsageFlagBits::SAMPLED
                | rhi::TextureUsageFlagBits::TRANSFER_DEST | rhi::TextureUsageFlagBits::STORAGE_ATOMICS,
            rhi::MipMapLevels(1), rhi::MemoryPropertyFlagBits::DEVICE_LOCAL_PREFERRED, rhi::Multisample::SAMPLES_1,
            false);
    }
    executor.clearTextureGpuData(m_layerTilesTexture, glm::vec4(0.0f), 0);

    // 2.-4. One draw call over the G-buffer depth: tested, not written; the stencil counts.
    const std::optional<glm::vec4> plane = sectionPlane(parameters);
    rhi::shader::UberParams params;
    params.setEmptyMacro("SECTION_PLANE", plane.has_value());
    params.setConstant("MAX_DEPTHVALUES", m_layerCount);
    rhi::DrawCall call;
    call.setShader(WriteDepthShader, params);
    depthStencil.setNeedsStencilClear(true);
    call.setRenderTargets(depthStencil);
    if (plane) {
        call.attachResource("AlphaPassSectionPlane", rhi::DataBlock<64>::fromValue(*plane));
    }
    call.uniformBuffer("AlphaPassCommonParams", m_commonParametersBuffer);
    call.uniformBuffer("CameraDataUbo", parameters.cameraBuffer->buffer);
    call.storageBuffer("InstanceDataBuffer", m_sceneRenderingManager.getModelInstanceBuffer(),
                       rhi::BufferAccessDirectionFlags(rhi::BufferAccessDirectionFlagBits::READ), false, {});
    call.uniformImageTexture(
        "FragmentMinDepths",
        rhi::TextureImageBinding{m_layerTilesTexture, rhi::ImageAccessType::READ_WRITE, rhi::ImageUnitFormat::R32UI},
        true);
    call.pipelineState.depthStencil.setDepthState(rhi::GetGeometryWriteDepthState(false));
    call.pipelineState.rasterizer.cullFaceMode = rhi::CullFaceMode::BACK;

    // The layer draw runs its depth and stencil tests before its shader, so that only visible
    // fragments are inserted; a fragment the section plane cuts away is discarded after its
    // stencil count. With the plane on, the count comes from a draw of its own instead, whose
    // tests follow the discard (the single-layer program: it only discards).
    std::optional<rhi::DrawCall> counting;
    if (plane) {
        rhi::shader::UberParams countParams;
        countParams.setEmptyMacro("SECTION_PLANE", true);
        countParams.setEmptyMacro("SINGLE_LAYER", true);
        counting.emplace();
        counting->setShader(WriteDepthShader, countParams);
        counting->setRenderTargets(depthStencil);
        counting->attachResource("AlphaPassSectionPlane", rhi::DataBlock<64>::fromValue(*plane));
        counting->uniformBuffer("CameraDataUbo", parameters.cameraBuffer->buffer);
        counting->storageBuffer("InstanceDataBuffer", m_sceneRenderingManager.getModelInstanceBuffer(),
                                rhi::BufferAccessDirectionFlags(rhi::BufferAccessDirectionFlagBits::READ), false, {});
        counting->pipelineState.depthStencil.setDepthState(rhi::GetGeometryWriteDepthState(false));
    }
    const auto countedDraw = [&](const rhi::StencilState& count, const auto& draw) {
        if (!counting) {
            call.pipelineState.depthStencil.stencil = count;
            draw(call);
            return;
        }
        call.pipelineState.depthStencil.stencil = rhi::StencilState();
        draw(call);
        counting->pipelineState.depthStencil.stencil = count;
        draw(*counting);
    };

    // 5. Water in front of the opaque surface counts one and takes the nearest place.
    ModelRenderManager& models = m_sceneRenderingManager.getModelRenderManager();
    const bool water = drawsWater();
    if (water) {
        call.attachResource("MaxLayersPassTypeParam", rhi::DataBlock<64>::fromValue(LayerLimits{1, 1}));
        countedDraw(stencil(StencilOperation::REPLACE, CompareOperator::ALWAYS, 1, 1),
                    [&](rhi::DrawCall& draw) { drawWaterBothSides(draw, models, rhi::CullFaceMode::NONE); });
    }

    // 6. Every transparent fragment in front of the opaque surface adds one, saturating at 255.
    call.attachResource("MaxLayersPassTypeParam",
                        rhi::DataBlock<64>::fromValue(LayerLimits{m_layerCount, m_layerCount}));
    for (const rhi::FaceOrientation side : {rhi::FaceOrientation::FRONT, rhi::FaceOrientation::BACK}) {
        if (models.getNumCommands(rhi::DrawType::TRANSPARENT_DRAW, side) == 0) {
            continue;
        }
        countedDraw(stencil(StencilOperation::INCREMENT_AND_CLAMP, CompareOperator::ALWAYS, 0xFF, 0xFF),
                    [&](rhi::DrawCall& draw) {
                        draw.pipelineState.rasterizer.cullFaceMode =
                            side == rhi::FaceOrientation::FRONT ? rhi::CullFaceMode::BACK : rhi::CullFaceMode::FRONT;
                        models.drawVisibleModels(rhi::DrawType::TRANSPARENT_DRAW, parameters.cullingResultType, side,
                                                 parameters.cullingId, rhi::VertexAttributeBits::Position, draw);
                    });
    }

    // 7. Where more fragments overlap than there are stored layers, water keeps the farthest place.
    if (water && m_registry.r_waterFallbackLayer.value) {
        params.setEmptyMacro("FORCE_WATER_LAYER", true);
        call.setShader(WriteDepthShader, params);
        call.pipelineState.depthStencil.stencil =
            stencil(StencilOperation::KEEP, CompareOperator::LESS_OR_EQUAL, 0xFF, m_layerCount + 1);
        for (const uint32_t step : {1u, 0u}) {
            call.attachResource("MaxLayersPassTypeParam",
                                rhi::DataBlock<64>::fromValue(LayerLimits{m_layerCount, step}));
            drawWaterBothSides(call, models, rhi::CullFaceMode::BACK);
        }
    }

    // 8. Without any draw the stencil still has to read 0 everywhere.
    if (depthStencil.needsStencilClear()) {
        rhi::ClearInfo clear;
        clear.aspectMask = rhi::ClearInfo::STENCIL;
        executor.clearRenderTargets(clear, &depthStencil, 1);
    }
}

} // namespace vistrel::renderer::rl
