/*
 * Blends a view's transparent surfaces over its scene colour without sorting them. drawAlpha
 * checks its inputs, then runs two geometry draws and a screen pass; their order counts, because
 * assembleFinal samples the buffers that drawAccumulationBuffer and drawModulationBuffer fill.
 * Both geometry draws take program, uniforms and depth state from geometryCall and issue the
 * surfaces through drawGeometry. The constructor's casts decide which scene side is used, and
 * drawGeometry and hasTransparentDraws branch on the two pointers it leaves. The caller's target
 * is sampled as the background and then replaced by the result.
 */
#include "rl/transparency/AlphapassWeb.h"

#include "rl/geometry/VertexAttribute.h"
#include "rl/lighting/ScreenPassState.h"
#include "rl/scene/ModelRenderManager.h"
#include "rl/scene/SceneRendering.h"
#include "rl/scene/SceneRenderingManager.h"
#include "rl/scene/SceneRenderingManagerWeb.h"
#include "rl/scene/WebMaterialUniforms.h"
#include "rl/settings/RenderSettings.h"
#include "rl/shadows/ShadowGeneratorDirectional.h"

#include "cvars/CVarRegistry.h"
#include "rhi/ClearInfo.h"
#include "rhi/DrawCall.h"
#include "rhi/RenderExecutor.h"
#include "rhi/RenderTargetManager.h"
#include "rhi/Texture2D.h"
#include "world/materials/Material.h"
#include "world/time/TimeOfDay.h"

#include <glm/geometric.hpp>

#include <cstring>
#include <numbers>

namespace vistrel::renderer::rl {

namespace alphapassweb {

// The type of the argument decides how many bytes are written: a float fills 4, a glm::vec3 12.
// Nothing checks the range, so the caller has to keep offset plus sizeof(T) within
// CommonParametersSize.
template <typename T>
void put(std::array<uint8_t, AlphapassWeb::CommonParametersSize>& block, size_t offset, const T& value)
{
    std::memcpy(block.data() + offset, &value, sizeof(T));
}

// The factor of 1 on the shading resolution gives the buffers of this pass the same size, so
// assembleFinal can fetch matching texels with nearest sampling.
rhi::RenderTargetParameters alphaTarget(const char* name, rhi::TextureFormat format)
{
    rhi::TextureDefinitionParameters texture;
    texture.texFormat = format;
    texture.samplerSpec = lighting::nearestClampSampler();
    return rhi::RenderTargetParameters(name, texture, rhi::ResolutionType::RelativeToShading, glm::vec2(1.0f));
}

void clearTo(rhi::RenderExecutor& executor, const glm::vec4& colour, rhi::RenderTarget target)
{
    rhi::ClearInfo info;
    info.aspectMask = rhi::ClearInfo::COLOR;
    info.color = colour;
    executor.clearRenderTargets(info, target);
}

// The same blending on the first `count` colour targets.
rhi::BlendState blendOn(std::size_t count, const rhi::ColorBlendAttachment& attachment)
{
    rhi::BlendState blend(attachment, glm::vec4(0.0f));
    blend.setNumColorBlendAttachments(count);
    return blend;
}

} // namespace alphapassweb

// A pointer dynamic_cast gives null for a side the scene is not. If neither matches,
// hasTransparentDraws returns false and drawGeometry draws nothing. Scene and registry are held by
// pointer and reference, so both must outlive the pass.
AlphapassWeb::AlphapassWeb(rhi::RenderExecutor& executorToUse, const CVarRegistry& registry,
                           const std::shared_ptr<rhi::RenderTargetManager>& manager, ISceneRenderingManager& scene)
    : RendererSubclass(executorToUse, manager)
    , m_registry(registry)
    , m_web(dynamic_cast<SceneRenderingManagerWeb*>(&scene))
    , m_desktop(dynamic_cast<SceneRenderingManager*>(&scene))
{
}

bool AlphapassWeb::hasTransparentDraws() const
{
    if (m_web) {
        return m_web->getModelRenderManagerWeb().getNumCommands(rhi::DrawType::TRANSPARENT_DRAW, std::nullopt) != 0;
    }
    return m_desktop
           && m_desktop->getModelRenderManager().getNumCommands(rhi::DrawType::TRANSPARENT_DRAW, std::nullopt) != 0;
}

// On the web side a callback sets the uniforms of each material, as `shaded` and `tint` ask. On
// the desktop side neither flag has an effect, since the programs look the material up in the
// scene's tables.
void AlphapassWeb::drawGeometry(const rhi::DrawCall& call, bool shaded, CullingId id, bool tint)
{
    using Bits = rhi::VertexAttributeBits;
    if (m_web) {
        // The unshaded modulation draw needs positions only; normals and texture coordinates serve
        // the shading.
        const rhi::VertexAttribute streams = shaded ? rhi::VertexAttribute(Bits::Position) | Bits::Normal | Bits::Uv
                                                    : rhi::VertexAttribute(Bits::Position);
        // Each material's tint; in the white-model modes its grey of the same luminance.
        const bool white = m_registry.r_polystyrolMode.value || m_registry.r_paperModelMode.value;
        const ModelRenderManagerWeb::MaterialCallback setMaterial =
            [white, shaded, tint](const std::shared_ptr<world::Material>& material, rhi::DrawCall& drawCall) {
                if (shaded) {
                    setMaterialLinearOpacityUniform(drawCall, *material);
                    if (white) {
                        setWhiteModelBaseColorUniform(drawCall, *material);
                    }
                }
                if (tint) {
                    setMaterialTintUniform(drawCall, *material, white);
                }
            };
        m_web->drawTransparentGeometry(call, streams, id, &setMaterial);
        return;
    }
    if (!m_desktop) {
        return;
    }
    // The desktop variants read each instance's record and material from the scene's tables; the
    // instances come with their material, beside the shaded streams.
    rhi::DrawCall desktop = call;
    desktop.storageBuffer("InstanceDataBuffer", m_desktop->getModelInstanceBuffer(),
                          rhi::BufferAccessDirectionFlags(rhi::BufferAccessDirectionFlagBits::READ), false, {});
    updateMaterialUniforms(desktop, *m_desktop);
    drawSceneGeometry(CullingParameters::CullingResultType::Previous, id, desktop, {rhi::DrawType::TRANSPARENT_DRAW},
                      standardStreams(), m_desktop->getModelRenderManager(), executor,
                      MaterialRenderingFlags(MaterialRenderingFlagBits::CULL_STATE_PER_DRAW_TYPE)
                          | MaterialRenderingFlagBits::FRONT_BACKSIDE_MATERIAL);
}

// The offsets are a fixed layout shared with the shaders, and bytes not written here stay zero. A
// three-component vector and a scalar share 16 bytes: the sun direction takes 208 to 219 and the
// texture bias starts at 220. Changing the type of a value passed to put can therefore overwrite
// its neighbour.
std::array<uint8_t, AlphapassWeb::CommonParametersSize>
AlphapassWeb::commonParameters(const Parameters& parameters) const
{
    std::array<uint8_t, CommonParametersSize> block{};
    if (parameters.sunShadowMap) {
        alphapassweb::put(block, 64, parameters.sunShadowMap->getShadowMatrix());
    }
    alphapassweb::put(block, 192, parameters.sectionPlane.value_or(glm::vec4(0.0f)));
    // The direction need not come in normalized: (0, 3, 4) has length 5 and is stored as (0, 0.6,
    // 0.8). A zero vector would divide by zero, so straight up stands in for it.
    const float sunLength = glm::length(parameters.sunDirection);
    alphapassweb::put(block, 208, sunLength > 0.0f ? parameters.sunDirection / sunLength : glm::vec3(0.0f, 1.0f, 0.0f));
    alphapassweb::put(block, 220, m_registry.r_textureLodBias.value);
    const glm::vec3 sun(world::TimeOfDay::GetSunIntensity(m_registry));
    alphapassweb::put(block, 224, sun / std::numbers::pi_v<float> / 30.6f);
    alphapassweb::put(block, 236, settings::getAlphaIblAmbientAmount(m_registry));
    return block;
}

// Reads cameraBuffer without a check. drawAlpha tests it first; a caller that runs the public
// steps on its own must do the same.
rhi::DrawCall AlphapassWeb::geometryCall(const char* shader, const Parameters& parameters) const
{
    // A generator may exist without a map. The macro and the sampler binding below hang on this
    // one flag, so the shadowed variant is chosen exactly when there is a map to bind.
    const bool shadowed = parameters.sunShadowMap && parameters.sunShadowMap->getShadowMap();
    rhi::shader::UberParams params;
    params.setEmptyMacro("SUN_SHADOWS", shadowed);
    params.setEmptyMacro("WHITE_MODE", m_registry.r_polystyrolMode.value || m_registry.r_paperModelMode.value);
    rhi::DrawCall call;
    call.setShader(shader, params);
    call.uniformBuffer("CameraDataUbo", parameters.cameraBuffer->buffer);
    call.attachResource("AlphaPassCommonParams", rhi::DataBlock<64>::fromValue(commonParameters(parameters)));
    if (shadowed) {
        call.uniformSampler("GlobalShadowMap",
                            std::static_pointer_cast<rhi::TextureBase>(parameters.sunShadowMap->getShadowMap()),
                            lighting::shadowCompareSampler());
    }
    // Tested against the view's depth (reversed: nearer is greater), never written.
    call.pipelineState.depthStencil = rhi::DepthStencilState(
        rhi::DepthState(true, rhi::CompareOperator::GREATER_OR_EQUAL, false), rhi::StencilState());
    return call;
}

// The result does not depend on draw order, because sums and products can be taken in any order.
// Sums may pass 1, hence the floating-point formats.
std::pair<rhi::RenderTarget, rhi::RenderTarget> AlphapassWeb::drawAccumulationBuffer(const Parameters& parameters)
{
    rhi::RenderTarget accumulation = fboManager->getTextureForRenderTarget(
        alphapassweb::alphaTarget("AlphaWebAccumulation", rhi::TextureFormat::RGBA_16F));
    rhi::RenderTarget coverage =
        fboManager->getTextureForRenderTarget(alphapassweb::alphaTarget("AlphaWebBuffer", rhi::TextureFormat::R_16F));
    // Alpha starts at 1, the neutral value of a product, and the colours at 0. Two layers with
    // alpha 0.5 and 0.25 take alpha from 1 to 0.5 and then to 0.375, the share of the background
    // that still shows.
    alphapassweb::clearTo(executor, glm::vec4(0.0f, 0.0f, 0.0f, 1.0f), accumulation);
    alphapassweb::clearTo(executor, glm::vec4(0.0f, 0.0f, 0.0f, 1.0f), coverage);

    rhi::DrawCall call = geometryCall("Vistrel/Web/AlphapassAccumulate.web.glsl", parameters);
    const rhi::AttachmentLoadStoreFlags keep{};
    call.setRenderTargets(rhi::RenderTargetWithFlags{accumulation, keep}, rhi::RenderTargetWithFlags{coverage, keep},
                          rhi::RenderTargetWithFlags{parameters.depth, keep});
    // Colours add up; alpha keeps the product of one minus each fragment's alpha.
    call.pipelineState.blend = alphapassweb::blendOn(
        2, rhi::ColorBlendAttachment(rhi::BlendOperation::ADD, rhi::BlendOperation::ADD, rhi::BlendFactor::ONE,
                                     rhi::BlendFactor::ONE, rhi::BlendFactor::ZERO,
                                     rhi::BlendFactor::ONE_MINUS_SRC_ALPHA, rhi::ColorChannel::ALL));
    call.attachResource("OitParams",
                        rhi::DataBlock<64>::fromValue(
                            glm::vec4(m_registry.r_alphaWebScale.value, m_registry.r_alphaWebPower.value, 0.0f, 0.0f)));
    drawGeometry(call, true, parameters.cullingId, false);
    return {accumulation, coverage};
}

// Each draw leaves source + target * (1 - source), so it is the complements that multiply. Two
// outputs of 0.5 give 0.5 and then 0.75, and 1 - 0.75 is 0.5 * 0.5. The value stays between 0 and
// 1, so 8 bits per channel can hold it.
rhi::RenderTarget AlphapassWeb::drawModulationBuffer(const Parameters& parameters)
{
    rhi::RenderTarget modulation = fboManager->getTextureForRenderTarget(
        alphapassweb::alphaTarget("AlphaWebModulation", rhi::TextureFormat::RGBA_8));
    alphapassweb::clearTo(executor, glm::vec4(0.0f, 0.0f, 0.0f, 1.0f), modulation);
    // The tints need no light: the program has no shadow map to bind.
    Parameters unlit = parameters;
    // With the pointer null, geometryCall leaves SUN_SHADOWS off and binds no shadow sampler.
    unlit.sunShadowMap = nullptr;
    rhi::DrawCall call = geometryCall("Vistrel/Web/AlphapassModulate.web.glsl", unlit);
    const rhi::AttachmentLoadStoreFlags keep{};
    call.setRenderTargets(rhi::RenderTargetWithFlags{modulation, keep},
                          rhi::RenderTargetWithFlags{parameters.depth, keep});
    call.pipelineState.blend = alphapassweb::blendOn(
        1, rhi::ColorBlendAttachment(rhi::BlendOperation::ADD, rhi::BlendFactor::ONE,
                                     rhi::BlendFactor::ONE_MINUS_SRC_COLOR, rhi::ColorChannel::ALL));
    drawGeometry(call, false, parameters.cullingId, true);
    return modulation;
}

void AlphapassWeb::assembleFinal(const rhi::RenderTarget& coverage, const rhi::RenderTarget& accumulation,
                                 const rhi::RenderTarget& modulation, rhi::RenderTarget& target)
{
    // A separate texture is needed because `target` is sampled as the background in the same draw
    // that writes the result.
    rhi::RenderTarget result =
        fboManager->getTextureForRenderTarget(alphapassweb::alphaTarget("AlphaTempA", rhi::TextureFormat::RGBA_16F));
    // The blend state below keeps none of what the target held, but nothing undefined either.
    alphapassweb::clearTo(executor, glm::vec4(0.0f), result);
    rhi::DrawCall call;
    call.setShader("Vistrel/Web/AlphapassAssemble.web.glsl", rhi::shader::UberParams());
    call.setRenderTargets(rhi::RenderTargetWithFlags{result, rhi::AttachmentLoadStoreFlags{}});
    // With the destination cleared to zero its term drops out, and what is stored is the source
    // times one minus its alpha: an alpha of 0.25 stores 0.75 of the colour.
    lighting::setScreenPassState(
        call, alphapassweb::blendOn(1, rhi::ColorBlendAttachment(rhi::BlendOperation::ADD,
                                                                 rhi::BlendFactor::ONE_MINUS_SRC_ALPHA,
                                                                 rhi::BlendFactor::SRC_ALPHA, rhi::ColorChannel::ALL)));
    const rhi::SamplerSpecification nearest = lighting::nearestClampSampler();
    call.uniformSampler("Accumulate", accumulation, nearest);
    call.uniformSampler("AccumulateAlpha", coverage, nearest);
    call.uniformSampler("Modulate", modulation, nearest);
    call.uniformSampler("BackgroundTexture", target,
                        rhi::SamplerSpecification(
                            rhi::TextureFilter::LINEAR, rhi::TextureFilter::LINEAR, rhi::TextureWrapMode::CLAMP_TO_EDGE,
                            rhi::TextureWrapMode::CLAMP_TO_EDGE, rhi::TextureWrapMode::CLAMP_TO_EDGE));
    executor.executeDrawCall(call);
    // Only the caller's handle changes; the texture it named before keeps its contents.
    target = result;
}

// Without a camera buffer or a depth texture, `target` is left as it was. hasTransparentDraws is
// not asked here, so with nothing to draw the clears and the assembly still run; a caller can ask
// first to spare them.
void AlphapassWeb::drawAlpha(const Parameters& parameters, rhi::RenderTarget& target)
{
    if (!parameters.cameraBuffer || !parameters.cameraBuffer->buffer || !parameters.depth.isTexture()) {
        return;
    }
    const auto [accumulation, coverage] = drawAccumulationBuffer(parameters);
    const rhi::RenderTarget modulation = drawModulationBuffer(parameters);
    assembleFinal(coverage, accumulation, modulation, target);
}

} // namespace vistrel::renderer::rl
