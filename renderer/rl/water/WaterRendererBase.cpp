/*
 * Loads the two water images lazily and turns console variables and settings into what the water
 * shaders take. The images are cached on first request, so a scene without water never reads them
 * here. The wind vector and the macros are built anew at each call, so a changed console variable
 * shows in the next result.
 */
#include "rl/water/WaterRendererBase.h"

#include "rl/settings/RenderSettings.h"

#include "cvars/CVarRegistry.h"
#include "world/textures/TextureDataManager.h"

#include "rhi/Texture2D.h"

#include <algorithm>
#include <cmath>

namespace vistrel::renderer::rl {
namespace {

// Both images tile: REPEAT lets waves and caustics run on past the 0..1 range, and the mipmapped
// minification filter smooths them at a distance.
std::shared_ptr<rhi::Texture2D> loadRepeating(world::TextureDataManager& textures, const char* file)
{
    const rhi::SamplerSpecification sampler(rhi::TextureFilter::LINEAR_MIPMAP_LINEAR, rhi::TextureFilter::LINEAR,
                                            rhi::TextureWrapMode::REPEAT, rhi::TextureWrapMode::REPEAT,
                                            rhi::TextureWrapMode::REPEAT);
    return textures.getTextureFromFile(file, sampler, LoadTextureFlags(), true);
}

} // namespace

WaterRendererBase::WaterRendererBase(const CVarRegistry& registryToUse, rhi::RenderExecutor& executor,
                                     world::TextureDataManager& textures,
                                     const std::shared_ptr<rhi::RenderTargetManager>& fboManager,
                                     AnimationClock timerToUse)
    : RendererSubclass(executor, fboManager)
    , registry(registryToUse)
    , timer(std::move(timerToUse))
    , textureDataManager(textures)
{
}

WaterRendererBase::~WaterRendererBase() = default;

const std::shared_ptr<rhi::Texture2D>& WaterRendererBase::getCausticsTexture() const
{
    // The cache is mutable and filled without a lock, which is why these getters belong to one
    // thread.
    if (!causticsTexture) {
        causticsTexture = loadRepeating(textureDataManager, CausticsFile);
    }
    return causticsTexture;
}

const std::shared_ptr<rhi::Texture2D>& WaterRendererBase::getWaterNormalTexture() const
{
    if (!waterNormalTexture) {
        waterNormalTexture = loadRepeating(textureDataManager, WaterNormalFile);
    }
    return waterNormalTexture;
}

glm::vec4 WaterRendererBase::getGlobalWindParamsAnimationTime(const glm::vec4& wind) const
{
    // A negative strength would make the square root below NaN, so it counts as 0.
    const float strength = std::max(registry.g_windStrength.value, 0.0f);
    const double time = timer ? timer() : 0.0;
    // The vertical wind is dropped. Wind (8, 0, -4) with strength 4 gives (0.5, -0.25, 0.5, time).
    return glm::vec4(wind.x / MaxWindStrength, wind.z / MaxWindStrength, std::sqrt(strength / MaxWindStrength),
                     static_cast<float>(time));
}

WaterRendererBase::WaterReflectionMode WaterRendererBase::GetWaterReflectionMode(settings::ReflectionMode mode)
{
    // SPEC_REQUEST and SINGLE_SHADING never come from a setting; a caller names them itself.
    return mode == settings::ReflectionMode::MEDIUM || mode == settings::ReflectionMode::HIGH
               ? WaterReflectionMode::SPECULAR_RESULT
               : WaterReflectionMode::NO_SPECULAR_RESULT;
}

rhi::shader::UberParams WaterRendererBase::getCommonUberParams(bool sectionPlane, WaterReflectionMode mode,
                                                               bool alphaOcclusion) const
{
    rhi::shader::UberParams params;
    params.setEmptyMacro("SECTION_PLANE", sectionPlane);
    params.setEmptyMacro("VR", registry.vr_hmd.value);
    params.setEmptyMacro("USE_ALPHA_OCCLUSION", alphaOcclusion && settings::useAlphaOcclusion(registry));
    params.setConstant("WATER_REFLECTION_MODE", static_cast<int>(mode));
    return params;
}

} // namespace vistrel::renderer::rl
