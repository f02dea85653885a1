#include "rl/scene/ShadowCasterDraws.h"

#include "rl/geometry/ModelsVertexData.h"
#include "rl/scene/ISceneRenderingManager.h"
#include "rl/scene/ModelRenderManager.h"
#include "rl/scene/SceneRendering.h"

namespace vistrel::renderer::rl {

namespace {

using Bits = rhi::VertexAttributeBits;

rhi::VertexAttribute casterStreams(bool masked, rhi::FaceOrientation side)
{
    if (!masked) {
        return rhi::VertexAttribute(Bits::Position);
    }
    const rhi::VertexAttribute streams = rhi::VertexAttribute(Bits::Position) | Bits::Uv;
    return side == rhi::FaceOrientation::FRONT ? streams : ModelsVertexData::GetBacksideVertexAttributes(streams);
}

void loadInsteadOfClear(rhi::DrawCall& call)
{
    for (rhi::AttachmentLoadStoreFlags& flags : call.targetFlags) {
        if (flags.loadOp == rhi::AttachmentLoadOp::CLEAR) {
            flags.loadOp = rhi::AttachmentLoadOp::LOAD;
        }
        if (flags.stencilLoadOp == rhi::AttachmentLoadOp::CLEAR) {
            flags.stencilLoadOp = rhi::AttachmentLoadOp::LOAD;
        }
    }
}

} // namespace

ShadowCasterDraws::ShadowCasterDraws(const rhi::DrawCall& call, const ISceneRenderingManager& scene)
    : m_plain(call)
    , m_masked(call)
{
    m_masks = setSceneTextureMacros(m_masked.uberParams, scene) != 0;
    if (m_masks) {
        m_masked.uberParams.setEmptyMacro("MASK_TEXTURES", true);
        updateMaterialUniforms(m_masked, scene);
    }
}

void ShadowCasterDraws::drawCulled(ModelRenderManager& models, ShadowCullingId id,
                                   const std::vector<rhi::ShadowDrawType>& types,
                                   CullingParameters::CullingResultType result)
{
    for (const rhi::ShadowDrawType type : types) {
        for (const rhi::FaceOrientation side : {rhi::FaceOrientation::FRONT, rhi::FaceOrientation::BACK}) {
            if (models.getNumCommands(type, side) == 0) {
                continue;
            }
            const bool masked = masks(type);
            models.drawVisibleModels(type, result, side, id, casterStreams(masked, side), prepare(masked, side));
            drawn();
        }
    }
}

void ShadowCasterDraws::drawAll(ModelRenderManager& models)
{
    for (const rhi::DrawType type : drawgroups::AllOpaque) {
        for (const rhi::FaceOrientation side : {rhi::FaceOrientation::FRONT, rhi::FaceOrientation::BACK}) {
            if (models.getNumCommands(type, side) == 0) {
                continue;
            }
            models.drawAllModels(type, side, casterStreams(m_masks, side), prepare(m_masks, side));
            drawn();
        }
    }
}

rhi::DrawCall& ShadowCasterDraws::prepare(bool masked, rhi::FaceOrientation side)
{
    if (!masked) {
        return m_plain;
    }
    attachFrontBackside(m_masked, side == rhi::FaceOrientation::FRONT ? 0 : 1);
    return m_masked;
}

void ShadowCasterDraws::drawn()
{
    loadInsteadOfClear(m_plain);
    loadInsteadOfClear(m_masked);
}

} // namespace vistrel::renderer::rl
