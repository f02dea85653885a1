/*
 * Splits one prepared depth call into a plain, a masked and a swaying variant and sends a shadow
 * map's model draws through them. The constructor binds everything that stays the same for the
 * whole map; each draw then picks its variant and its vertex streams from the same two predicates,
 * so shader and streams agree. The load operations of the three calls are the state the draws
 * share: every issued draw changes them for the draws after it.
 */
#include "rl/scene/ShadowCasterDraws.h"

#include "rl/geometry/ModelsVertexData.h"
#include "rl/scene/ISceneRenderingManager.h"
#include "rl/scene/ModelRenderManager.h"
#include "rl/scene/SceneRendering.h"

#include "rhi/Texture2D.h"

#include <glm/vec4.hpp>

namespace vistrel::renderer::rl {

namespace {

using Bits = rhi::VertexAttributeBits;

// "VegetationWindParams": the wind vector and the scroll offsets of its noise.
struct VegetationWindParams {
    glm::vec4 wind{0.0f};
    glm::vec4 scroll{0.0f};
};

// A masked, swaying front face reads Position, Uv and Color; an opaque one reads Position alone.
// Back faces ask for the same set, translated to its backside counterparts.
rhi::VertexAttribute casterStreams(bool masked, bool sways, rhi::FaceOrientation side)
{
    rhi::VertexAttribute streams(Bits::Position);
    if (masked) {
        streams |= Bits::Uv;
    }
    if (sways) {
        streams |= Bits::Color;
    }
    return side == rhi::FaceOrientation::FRONT ? streams : ModelsVertexData::GetBacksideVertexAttributes(streams);
}

void loadInsteadOfClear(rhi::DrawCall& call)
{
    // Only CLEAR is rewritten, so other load operations keep their meaning and running this again
    // changes nothing.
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
    // A zero result leaves masks() false for every type, so types that do not sway all go through
    // the plain call.
    m_masks = setSceneTextureMacros(m_masked.uberParams, scene) != 0;
    if (m_masks) {
        m_masked.uberParams.setEmptyMacro("MASK_TEXTURES", true);
        updateMaterialUniforms(m_masked, scene);
    }
    const ISceneRenderingManager::VegetationWind wind = scene.getVegetationWind();
    // The noise texture is required as well as wind: without it vegetation falls back to the
    // masked or plain call.
    m_windBlows = ISceneRenderingManager::windBlows(scene.getWindVector()) && wind.noise;
    if (m_windBlows) {
        // The copy has to come after the masked call is complete, because it inherits that call's
        // macros and material uniforms.
        m_swaying = m_masks ? m_masked : m_plain;
        m_swaying.uberParams.setEmptyMacro("ANIMATE_VEGETATION", true);
        m_swaying.uniformSampler("NoiseTexture", std::static_pointer_cast<rhi::TextureBase>(wind.noise),
                                 rhi::SamplerSpecification(rhi::TextureFilter::LINEAR_MIPMAP_LINEAR,
                                                           rhi::TextureFilter::LINEAR, rhi::TextureWrapMode::REPEAT,
                                                           rhi::TextureWrapMode::REPEAT, rhi::TextureWrapMode::REPEAT));
        m_swaying.attachResource("VegetationWindParams", rhi::DataBlock<64>::fromValue(
                                                             VegetationWindParams{scene.getWindVector(), wind.scroll}));
    }
}

void ShadowCasterDraws::drawCulled(ModelRenderManager& models, ShadowCullingId id,
                                   const std::vector<rhi::ShadowDrawType>& types,
                                   CullingParameters::CullingResultType result)
{
    for (const rhi::ShadowDrawType type : types) {
        for (const rhi::FaceOrientation side : {rhi::FaceOrientation::FRONT, rhi::FaceOrientation::BACK}) {
            // Skipping here also skips drawn(), so a pending clear stays with the first draw that
            // has commands.
            if (models.getNumCommands(type, side) == 0) {
                continue;
            }
            models.drawVisibleModels(type, result, side, id, casterStreams(masks(type), sways(type), side),
                                     prepare(type, side));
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
            // These are geometry draw types, not shadow ones, so MASKED or OPAQUE stands in for
            // all of them. Neither sways, hence the false for the colour stream.
            models.drawAllModels(type, side, casterStreams(m_masks, false, side),
                                 prepare(m_masks ? rhi::ShadowDrawType::MASKED : rhi::ShadowDrawType::OPAQUE, side));
            drawn();
        }
    }
}

rhi::DrawCall& ShadowCasterDraws::prepare(rhi::ShadowDrawType type, rhi::FaceOrientation side)
{
    // Swaying is tested first because animated vegetation can satisfy both predicates; callFor()
    // keeps the same order.
    rhi::DrawCall& call = sways(type) ? m_swaying : masks(type) ? m_masked : m_plain;
    if (masks(type)) {
        // The call is reused for both orientations, so the side (0 front, 1 back) is attached anew
        // before each draw.
        attachFrontBackside(call, side == rhi::FaceOrientation::FRONT ? 0 : 1);
    }
    return call;
}

void ShadowCasterDraws::drawn()
{
    // All three change, whichever one drew: if opaque casters cleared the map through the plain
    // call, a masked call still set to CLEAR would erase them.
    loadInsteadOfClear(m_plain);
    loadInsteadOfClear(m_masked);
    loadInsteadOfClear(m_swaying);
}

} // namespace vistrel::renderer::rl
