/*
 * Renders water in two steps: the surfaces go into a separate buffer, which a screen pass then
 * blends over the scene. The constructor resolves the scene once into a web or a desktop pointer,
 * and hasWater and drawGeometry branch on which of them is set. drawWater clears the buffer, picks
 * the shader variant from the inputs present, binds the packed parameter block and the images, and
 * hands the finished call to drawGeometry. The separate buffer is what lets the shader sample the
 * scene colour while water is being drawn. drawWaterBlending has to come last, since it reads what
 * the geometry draws left behind.
 */
#include "rl/water/WaterRendererWeb.h"

#include "rl/geometry/ModelsVertexData.h"
#include "rl/geometry/VertexAttribute.h"
#include "rl/lighting/ScreenPassState.h"
#include "rl/scene/ModelRenderManager.h"
#include "rl/scene/SceneRendering.h"
#include "rl/scene/SceneRenderingManager.h"
#include "rl/scene/SceneRenderingManagerWeb.h"
#include "rl/settings/RenderSettings.h"
#include "rl/shadows/ShadowGeneratorDirectional.h"

#include "cvars/CVarRegistry.h"
#include "rhi/ClearInfo.h"
#include "rhi/Cubemap.h"
#include "rhi/DrawCall.h"
#include "rhi/RenderExecutor.h"
#include "rhi/RenderTargetManager.h"
#include "rhi/Texture2D.h"
#include "world/materials/Material.h"
#include "world/materials/MaterialGpuStruct.h"
#include "world/time/TimeOfDay.h"

#include <glm/geometric.hpp>

#include <cstring>
#include <numbers>
#include <typeinfo>

namespace vistrel::renderer::rl {

namespace waterrendererweb {

// Writes the raw bytes of a value at a byte offset. Nothing checks the range: offset plus size
// must stay within the 304 bytes, and the type must be the one the shader reads there.
template <typename T>
void put(std::array<std::uint8_t, WaterRendererWeb::CommonParametersSize>& block, std::size_t offset, const T& value)
{
    std::memcpy(block.data() + offset, &value, sizeof(T));
}

// The scene side's kind; std::bad_cast for any other.
ISceneRenderingManager& drawableScene(ISceneRenderingManager& scene)
{
    // Runs while the members are being initialised, so a constructed renderer has at least one of
    // m_web and m_desktop set, and later code needs no third case.
    if (dynamic_cast<SceneRenderingManagerWeb*>(&scene) == nullptr
        && dynamic_cast<SceneRenderingManager*>(&scene) == nullptr) {
        throw std::bad_cast();
    }
    return scene;
}

rhi::SamplerSpecification linearSampler(rhi::TextureWrapMode wrap)
{
    return rhi::SamplerSpecification(rhi::TextureFilter::LINEAR, rhi::TextureFilter::LINEAR, wrap, wrap, wrap);
}

} // namespace waterrendererweb

WaterRendererWeb::WaterRendererWeb(const CVarRegistry& registry, rhi::RenderExecutor& executor,
                                   ISceneRenderingManager& scene, world::TextureDataManager& textures,
                                   const std::shared_ptr<rhi::RenderTargetManager>& fboManager, AnimationClock timer)
    : WaterRendererBase(registry, executor, textures, fboManager, std::move(timer))
    , m_scene(waterrendererweb::drawableScene(scene))
    , m_web(dynamic_cast<SceneRenderingManagerWeb*>(&scene))
    , m_desktop(dynamic_cast<SceneRenderingManager*>(&scene))
{
}

bool WaterRendererWeb::hasWater() const
{
    // Without a web scene side the desktop pointer is not null, as the constructor refused
    // anything else.
    if (m_web) {
        return m_web->getModelRenderManagerWeb().getNumCommands(rhi::DrawType::WATER_DRAW, std::nullopt) != 0;
    }
    return m_desktop->getModelRenderManager().getNumCommands(rhi::DrawType::WATER_DRAW, std::nullopt) != 0;
}

// Packs the block by fixed byte offsets, which have to agree with the layout declared in the
// shader. The vectors of three floats are each followed by a scalar in their fourth slot: the sun
// direction fills 208 to 219 and the texture bias starts at 220, the sun colour fills 224 to 235
// and the ambient amount starts at 236.
std::array<std::uint8_t, WaterRendererWeb::CommonParametersSize>
WaterRendererWeb::commonParameters(const Parameters& parameters) const
{
    // Zero-filled, so the ranges not written below, the matrix without a shadow map among them,
    // hold zeros instead of leftover memory.
    std::array<std::uint8_t, CommonParametersSize> block{};
    if (parameters.sunShadowMap) {
        waterrendererweb::put(block, 64, parameters.sunShadowMap->getShadowMatrix());
    }
    // Without a section plane this is zero, and drawWater leaves the SECTION_PLANE macro unset by
    // the same test.
    waterrendererweb::put(block, 192, parameters.sectionPlane.value_or(glm::vec4(0.0f)));
    const float sunLength = glm::length(parameters.sunDirection);
    // A zero direction cannot be normalised: the division would give NaN, so straight up stands in
    // for it.
    waterrendererweb::put(block, 208,
                          sunLength > 0.0f ? parameters.sunDirection / sunLength : glm::vec3(0.0f, 1.0f, 0.0f));
    waterrendererweb::put(block, 220, registry.r_textureLodBias.value);
    // A colour component of 1 arrives in the shader as about 0.0104.
    waterrendererweb::put(block, 224, parameters.sunColor / std::numbers::pi_v<float> / 30.6f);
    waterrendererweb::put(block, 236, settings::getAlphaIblAmbientAmount(registry));
    waterrendererweb::put(block, 256, getGlobalWindParamsAnimationTime(m_scene.getWindVector()));
    const glm::vec2 size =
        parameters.depth.isValid() ? glm::vec2(parameters.depth.getTargetTextureResolution()) : glm::vec2(1.0f);
    // The size of one depth texel in texture coordinates, about (0.00052, 0.00093) for 1920 x
    // 1080. A size of 0 is raised to 1 to keep the division finite, and an invalid depth target
    // gives (1, 1).
    waterrendererweb::put(block, 280, glm::vec2(1.0f) / glm::max(size, glm::vec2(1.0f)));
    return block;
}

// Needs a non-null camera buffer, which is dereferenced unchecked, and a depth target of a size
// that can be attached together with the water buffer.
void WaterRendererWeb::drawWater(const Parameters& parameters, const rhi::RenderTarget& scene)
{
    rhi::TextureDefinitionParameters texture;
    texture.texFormat = rhi::TextureFormat::RGBA_16F;
    texture.samplerSpec = lighting::nearestClampSampler();
    rhi::RenderTarget water = fboManager->getTextureForRenderTarget(
        rhi::RenderTargetParameters("WaterBuffer", texture, rhi::ResolutionType::RelativeToShading, glm::vec2(1.0f)));
    // Where no water is drawn, the buffer weighs nothing.
    rhi::ClearInfo clear;
    clear.aspectMask = rhi::ClearInfo::COLOR;
    clear.color = glm::vec4(0.0f);
    executor.clearRenderTargets(clear, water);

    // A shadow generator may exist without a map. This one flag governs both the macro and the
    // sampler binding below, so the variant that reads the map is chosen exactly when a map is
    // bound.
    const bool shadowed = parameters.sunShadowMap && parameters.sunShadowMap->getShadowMap();
    rhi::shader::UberParams params;
    params.setEmptyMacro("SUN_SHADOWS", shadowed);
    params.setEmptyMacro("SKY_CUBE", parameters.skybox != nullptr);
    params.setEmptyMacro("SECTION_PLANE", parameters.sectionPlane.has_value());
    rhi::DrawCall call;
    call.setShader("Vistrel/Web/Water.web.glsl", params);
    const rhi::AttachmentLoadStoreFlags keep{};
    // The water buffer must keep its cleared contents and the depth must keep the scene's, or
    // water behind solid geometry would pass the depth test.
    call.setRenderTargets(rhi::RenderTargetWithFlags{water, keep}, rhi::RenderTargetWithFlags{parameters.depth, keep});
    call.uniformBuffer("CameraDataUbo", parameters.cameraBuffer->buffer);
    call.attachResource("AlphaPassCommonParams", rhi::DataBlock<64>::fromValue(commonParameters(parameters)));
    // Refraction shifts the lookup, so it can leave the screen; clamping repeats the edge pixel
    // instead of wrapping round to the opposite side.
    call.uniformSampler("SceneCurrentTex", scene, waterrendererweb::linearSampler(rhi::TextureWrapMode::CLAMP_TO_EDGE));
    call.uniformSampler("WaterNormalTex", std::static_pointer_cast<rhi::TextureBase>(getWaterNormalTexture()),
                        waterrendererweb::linearSampler(rhi::TextureWrapMode::REPEAT));
    call.uniformSampler("CausticsTex", std::static_pointer_cast<rhi::TextureBase>(getCausticsTexture()),
                        waterrendererweb::linearSampler(rhi::TextureWrapMode::REPEAT));
    // Bound under the same condition that sets SKY_CUBE; the two must change together.
    if (parameters.skybox) {
        call.uniformSampler("SkyCubeMap", std::static_pointer_cast<rhi::TextureBase>(parameters.skybox),
                            waterrendererweb::linearSampler(rhi::TextureWrapMode::CLAMP_TO_EDGE));
    }
    if (shadowed) {
        call.uniformSampler("GlobalShadowMap",
                            std::static_pointer_cast<rhi::TextureBase>(parameters.sunShadowMap->getShadowMap()),
                            lighting::shadowCompareSampler());
    }
    // Blending off; the view's depth tested (reversed: nearer is greater) and written.
    call.pipelineState.blend = rhi::BlendState();
    // With blending off and depth written, overlapping water surfaces do not mix: the nearest one
    // replaces the others in colour and alpha. A fragment at depth 0.4 wins over one at 0.3,
    // whichever is drawn first.
    call.pipelineState.depthStencil =
        rhi::DepthStencilState(rhi::GetGeometryWriteDepthState(true), rhi::StencilState());
    drawGeometry(call);
    drawWaterBlending(scene, water);
}

// Takes the prepared call by const reference and works on copies, so the scene bindings and cull
// modes set here do not reach the caller's call.
void WaterRendererWeb::drawGeometry(const rhi::DrawCall& call)
{
    const rhi::VertexAttribute attributes = rhi::VertexAttribute(rhi::VertexAttributeBits::Position)
                                            | rhi::VertexAttributeBits::Normal | rhi::VertexAttributeBits::Uv;
    if (m_desktop) {
        // The desktop variant reads each instance's record and water words from the scene's tables.
        rhi::DrawCall desktop = call;
        // Bound once before both draws, as the front and back passes share the same copied call.
        desktop.storageBuffer("InstanceDataBuffer", m_desktop->getModelInstanceBuffer(),
                              rhi::BufferAccessDirectionFlags(rhi::BufferAccessDirectionFlagBits::READ), false, {});
        updateMaterialUniforms(desktop, *m_desktop);
        ModelRenderManager& models = m_desktop->getModelRenderManager();
        desktop.pipelineState.rasterizer.cullFaceMode = rhi::CullFaceMode::NONE;
        models.drawAllModels(rhi::DrawType::WATER_DRAW, rhi::FaceOrientation::FRONT, attributes, desktop);
        desktop.pipelineState.rasterizer.cullFaceMode = rhi::CullFaceMode::FRONT;
        // The back sides get their own attribute set here, derived from the front one, whereas the
        // web branch passes the same attributes for both orientations.
        models.drawAllModels(rhi::DrawType::WATER_DRAW, rhi::FaceOrientation::BACK,
                             ModelsVertexData::GetBacksideVertexAttributes(attributes), desktop);
        return;
    }
    // Attaches the water words of the material to the draw call it is given. Both drawModels calls
    // below receive its address, so it has to live until the second has returned.
    const ModelRenderManagerWeb::MaterialCallback waterParameters = [](const std::shared_ptr<world::Material>& material,
                                                                       rhi::DrawCall& drawCall) {
        const std::array<std::uint32_t, 4> words =
            world::MaterialGpuStruct::packWaterParams(material->getParams().waterParams);
        drawCall.attachResource("waterAbsorptionColor", rhi::DataBlock<64>::fromValue(words[0]));
        drawCall.attachResource("waterWindDeltaWaveHeightScale", rhi::DataBlock<64>::fromValue(words[1]));
        drawCall.attachResource("waterCausticIntensity", rhi::DataBlock<64>::fromValue(words[2]));
        // The fourth packed word holds the bits of a float. Copying the bytes keeps the value,
        // where a numeric conversion would turn the bit pattern of 1.0 into 1065353216.
        float overrideWind = 0.0f;
        std::memcpy(&overrideWind, &words[3], sizeof(float));
        drawCall.attachResource("overrideWindParams", rhi::DataBlock<64>::fromValue(overrideWind));
    };
    rhi::DrawCall web = m_web->webModelCall(call);
    web.pipelineState.rasterizer.cullFaceMode = rhi::CullFaceMode::NONE;
    m_web->drawModels(web, rhi::DrawType::WATER_DRAW, rhi::FaceOrientation::FRONT, attributes, std::nullopt,
                      &waterParameters);
    web.pipelineState.rasterizer.cullFaceMode = rhi::CullFaceMode::FRONT;
    m_web->drawModels(web, rhi::DrawType::WATER_DRAW, rhi::FaceOrientation::BACK, attributes, std::nullopt,
                      &waterParameters);
}

// Public, and so usable with a water buffer from elsewhere; an invalid one leaves the scene
// untouched.
void WaterRendererWeb::drawWaterBlending(const rhi::RenderTarget& scene, const rhi::RenderTarget& water)
{
    if (!water.isValid()) {
        return;
    }
    rhi::DrawCall call;
    call.setShader("Vistrel/Web/WaterBlend.web.glsl", rhi::shader::UberParams());
    call.setRenderTargets(rhi::RenderTargetWithFlags{scene, rhi::AttachmentLoadStoreFlags{}});
    // Colour is water times alpha plus scene times (1 - alpha). With alpha 0.25 a pixel is a
    // quarter water and three quarters scene; with the cleared alpha of 0 the scene stays as it
    // was.
    lighting::setScreenPassState(
        call, rhi::BlendState(rhi::ColorBlendAttachment(rhi::BlendOperation::ADD, rhi::BlendFactor::SRC_ALPHA,
                                                        rhi::BlendFactor::ONE_MINUS_SRC_ALPHA, rhi::ColorChannel::ALL),
                              glm::vec4(0.0f)));
    // Nearest sampling keeps the cleared black around the water from bleeding into its edge
    // pixels.
    call.uniformSampler("Sampler", water, lighting::nearestClampSampler());
    executor.executeDrawCall(call);
}

} // namespace vistrel::renderer::rl
