/*
 * Draws up to two images of one chosen light along the top row of the target, for inspection. The
 * entry function looks the light up by its console index, draws the profile image at the left
 * edge, and passes the width it returned on as the start of the shadow map image. Each image is a
 * draw call of its own, whose viewport and scissor come from a shared helper, and a step that has
 * nothing to show returns zero, so the next image moves to the left edge.
 */
#include "rl/lighting/LightDebugViews.h"

#include "rl/lighting/ScreenPassState.h"

#include "cvars/CVarRegistry.h"
#include "rhi/DrawCall.h"
#include "rhi/RenderExecutor.h"
#include "rhi/Texture2DArray.h"
#include "rhi/TextureBase.h"
#include "rhi/shader/UberParams.h"
#include "world/lights/Light.h"
#include "world/lights/LightDataManagerBase.h"
#include "world/lights/LightManager.h"

namespace vistrel::renderer::rl::lighting {
namespace {

// The block of "Simple2D.glsl": rectangle, texture scale, opacity and the array layer.
struct Simple2DParams {
    // Rectangle, scale and opacity stay zero in this view; the profile draw fills in the layer
    // alone.
    glm::vec4 rectangle{0.0f};
    glm::vec2 scale{0.0f};
    float opacity = 0.0f;
    float layer = 0.0f;
};

// The image at `offset`, cut to the target where it would reach beyond it; false when none of
// it is on the target.
bool setViewport(rhi::DrawCall& call, const rhi::RenderTarget& colourTarget, glm::uvec2 offset, glm::uvec2 size)
{
    // The viewport keeps the full size and the scissor does the cutting, so an image at the border
    // is cropped, not squeezed: 256 wide at x 900 on a 1000 wide target shows its first 100
    // columns.
    call.viewportSize = size;
    call.viewportOffset = glm::ivec2(offset);
    const glm::uvec2 target = colourTarget.getTargetTextureResolution();
    const glm::uvec2 end = glm::min(offset + size, target);
    call.scissor.offset = glm::ivec2(offset);
    // The subtraction is unsigned. With offset 1200 on a 1000 wide target, end.x is 1000 and the
    // difference would wrap to a huge extent; the comparison makes it 0, and the caller skips the
    // draw.
    call.scissor.extent = glm::uvec2(end.x > offset.x ? end.x - offset.x : 0, end.y > offset.y ? end.y - offset.y : 0);
    return call.scissor.extent.x > 0 && call.scissor.extent.y > 0;
}

// Opaque, no depth, no culling.
void setOpaqueState(rhi::DrawCall& call)
{
    setScreenPassState(call, rhi::BlendState());
}

} // namespace

void debugDrawLocalLight(const rhi::RenderTarget& colourTarget, const rhi::RenderTarget& depthTarget,
                         const CVarRegistry& registry, const world::LightManager& lights, rhi::RenderExecutor& executor)
{
    // Must come before the cast below, which would turn -1 into an enormous index.
    if (registry.r_debugLocalLight.value < 0) {
        return;
    }
    const std::shared_ptr<world::Light> light =
        lights.getLocalLightByIndex(static_cast<std::size_t>(registry.r_debugLocalLight.value));
    if (!light) {
        return;
    }
    const glm::uvec2 position = debugDrawIesProfile(colourTarget, depthTarget, lights, executor, light);
    debugDrawShadowmap(colourTarget, depthTarget, lights, executor, light, position);
}

glm::uvec2 debugDrawIesProfile(const rhi::RenderTarget& colourTarget, const rhi::RenderTarget& depthTarget,
                               const world::LightManager& lights, rhi::RenderExecutor& executor,
                               const std::shared_ptr<world::Light>& light)
{
    const std::shared_ptr<rhi::TextureBase> lookup = lights.getIesLookupTexture();
    if (!light || light->getIesData().layer == world::IesProfileData::NO_LAYER || !lookup) {
        return glm::uvec2(0);
    }
    rhi::DrawCall call;
    call.setShader("Vistrel/Frame/Simple2D.glsl", rhi::shader::UberParams("ARRAY_TEXTURE"));
    setColourAndDepthTargets(call, colourTarget, depthTarget);
    setOpaqueState(call);
    const glm::uvec2 size = lookup->getResolution(0);
    if (!setViewport(call, colourTarget, glm::uvec2(0), size)) {
        return glm::uvec2(0);
    }
    call.uniformSampler("Sampler", lookup, rhi::SamplerSpecification());
    Simple2DParams block;
    block.layer = float(light->getIesData().layer);
    call.attachResource("Simple2DParams", rhi::DataBlock<64>::fromValue(block));
    executor.executeDrawCall(call);
    // The full width, even when the scissor cut the image; y stays 0 because the images share the
    // top row.
    return glm::uvec2(size.x, 0);
}

glm::uvec2 debugDrawShadowmap(const rhi::RenderTarget& colourTarget, const rhi::RenderTarget& depthTarget,
                              const world::LightManager& lights, rhi::RenderExecutor& executor,
                              const std::shared_ptr<world::Light>& light, const glm::uvec2& position)
{
    if (!light || light->getShadowMapIndex() == world::Light::NO_SHADOW_MAP) {
        return glm::uvec2(0);
    }
    const world::LightType type = light->getLightType();
    const std::shared_ptr<rhi::TextureBase> maps = lights.getShadowmapsTexture(type);
    if (!maps) {
        return glm::uvec2(0);
    }
    // One number sizes both axes: with maps 512 wide, a spot light's image is 512 by 512 and a
    // cube's 1024 by 512.
    const uint32_t width = maps->getResolution(0).x;
    const bool spot = type == world::LightType::Spot;
    rhi::DrawCall call;
    rhi::shader::UberParams params;
    params.setEmptyMacro(world::LightDataManagerBase::GetShaderMacroNameForLightType(type), true);
    call.setShader("Vistrel/Lighting/ShadowMapDebug.glsl", params);
    setColourAndDepthTargets(call, colourTarget, depthTarget);
    setOpaqueState(call);
    const glm::uvec2 size(spot ? width : 2 * width, width);
    if (!setViewport(call, colourTarget, glm::uvec2(position.x, 0), size)) {
        return glm::uvec2(0);
    }
    const rhi::SamplerSpecification linear(rhi::TextureFilter::LINEAR, rhi::TextureFilter::LINEAR,
                                           rhi::TextureWrapMode::CLAMP_TO_EDGE, rhi::TextureWrapMode::CLAMP_TO_EDGE,
                                           rhi::TextureWrapMode::CLAMP_TO_EDGE);
    call.uniformSampler(spot ? "ShadowMapArray" : "CubeShadowMapArray", maps, linear);
    // Hemispherical lights share a cube by pairs.
    const int32_t index =
        type == world::LightType::Hemispherical ? light->getShadowMapIndex() / 2 : light->getShadowMapIndex();
    // Halving the index finds the shared cube: hemispherical maps 6 and 7 both show cube 3, while
    // a point light's index 6 stays 6.
    call.attachResource("ShadowMapDebugParams", rhi::DataBlock<64>::fromValue(index));
    executor.executeDrawCall(call);
    return size;
}

} // namespace vistrel::renderer::rl::lighting
