/*
 * Builds the bloom image of a lit scene by walking down a chain of five shrinking targets and back
 * up again. renderIntoRT checks whether bloom is wanted, fetches one downsampled and one upsampled
 * target per level, then runs downscaleSceneBuffer and upscaleBloom over the two arrays. The order
 * matters, because the upward passes read the levels that the downward ones wrote. The static
 * functions derive the shader parameters from settings and camera alone. Besides what its base
 * holds, the object keeps just the settings reference and the lens star image, so this code
 * carries no image from one frame to the next.
 */
#include "rl/post/Bloom.h"

#include "rl/lighting/ScreenPassState.h"

#include "control/camera/Camera.h"
#include "cvars/CVarRegistry.h"
#include "world/textures/TextureDataManager.h"

#include "rhi/DrawCall.h"
#include "rhi/RenderExecutor.h"
#include "rhi/RenderTargetManager.h"
#include "rhi/Texture2D.h"

#include <cmath>
#include <string>

namespace vistrel::renderer::rl::post {
namespace {

// Both structs go to the shaders as raw bytes, so padding or a new member would shift what they
// read: 8 + 4 = 12 bytes here, 64 + 3 * 4 = 76 below.
static_assert(sizeof(Bloom::BlurDownsampleParams) == 12);
static_assert(sizeof(Bloom::BlurUpsampleParams) == 76);

// Clamping keeps taps beyond the border on the edge texels; wrapping would bring in light from the
// opposite side of the picture.
rhi::SamplerSpecification linearClamp()
{
    return rhi::SamplerSpecification(rhi::TextureFilter::LINEAR, rhi::TextureFilter::LINEAR,
                                     rhi::TextureWrapMode::CLAMP_TO_EDGE, rhi::TextureWrapMode::CLAMP_TO_EDGE,
                                     rhi::TextureWrapMode::CLAMP_TO_EDGE);
}

// Level i of the chain: FirstLevelHeight / 2^i texels high, with the scene's aspect, whatever the
// scene's size. Each level's texel, and so the bloom's spread, is the same share of the picture at
// every size (a lens's bloom); a picture of twice FirstLevelHeight lines keeps half its size per level.
glm::uvec2 chainLevelSize(glm::uvec2 scene, unsigned level)
{
    // The lower bound of 1 keeps the division below from meeting a height of 0. A 2560 x 1440
    // scene gives a scale of 0.25 and a first level of 640 x 360; at level 4 the scale is 0.015625
    // and 40 x 22.5 rounds up to 40 x 23. A scene under 360 lines gets a first level larger than
    // itself.
    const glm::vec2 size = glm::vec2(glm::max(scene, glm::uvec2(1)));
    const float scale = std::ldexp(Bloom::FirstLevelHeight / size.y, -int(level));
    return glm::max(glm::uvec2(glm::ceil(size * scale)), glm::uvec2(1));
}

rhi::RenderTarget chainTarget(rhi::RenderTargetManager& manager, const rhi::RenderTarget& scene, const char* prefix,
                              unsigned level)
{
    rhi::TextureDefinitionParameters texture;
    texture.texFormat = rhi::TextureFormat::RGBA_16F;
    texture.samplerSpec = linearClamp();
    texture.resolution = glm::uvec3(chainLevelSize(scene.getTargetTextureResolution(), level), 0);
    // The size is absolute because chainLevelSize has already worked it out; a ratio to the view
    // would undo the fixed height. The level in the name tells the five targets of a prefix apart.
    return manager.getTextureForRenderTarget(rhi::RenderTargetParameters(
        std::string(prefix) + std::to_string(level), texture, rhi::ResolutionType::Absolute, glm::vec2(1.0f)));
}

// The old contents are undefined after this load operation, so it suits only passes that write
// every texel of the target.
rhi::RenderTargetWithFlags discardInto(const rhi::RenderTarget& target)
{
    rhi::AttachmentLoadStoreFlags discard;
    discard.loadOp = rhi::AttachmentLoadOp::DONT_CARE;
    return rhi::RenderTargetWithFlags{target, discard};
}

} // namespace

Bloom::Bloom(rhi::RenderExecutor& executorToUse, const CVarRegistry& registryToUse, world::TextureDataManager& textures,
             const std::shared_ptr<rhi::RenderTargetManager>& manager)
    : RendererSubclass(executorToUse, manager)
    , registry(registryToUse)
{
    // Clamped because the turned star coordinates leave the 0 to 1 range near the corners of the
    // image.
    lensStar = textures.getTextureFromFile(LensStarFile, linearClamp(), LoadTextureFlags(), false);
}

Bloom::~Bloom() = default;

float Bloom::getBloomBlendingFactor(const CVarRegistry& registry)
{
    if (registry.vr_hmd.value) {
        return 0.0f;
    }
    // An intensity of 1 gives 0.7, and 0.25 gives 0.125 * 0.7 = 0.0875, so low settings fade
    // faster than linearly.
    return std::pow(registry.r_bloomIntensity.value, 1.5f) * 0.7f;
}

glm::mat4 Bloom::LensStarMatrix(float angle)
{
    const float s = std::sin(angle);
    const float c = std::cos(angle);
    glm::mat4 matrix(1.0f);
    // Each glm column holds the factors of one output coordinate, its third entry being the shift
    // that keeps the middle in place. At a quarter turn (s = 1, c = 0) the point (1, 0.5) goes to
    // (0.5, 1), while (0.5, 0.5) stays where it is.
    matrix[0] = glm::vec4(c, -s, 0.5f + (s - c) * 0.5f, 0.0f);
    matrix[1] = glm::vec4(s, c, 0.5f - (s + c) * 0.5f, 0.0f);
    matrix[2] = glm::vec4(0.0f, 0.0f, 1.0f, 0.0f);
    matrix[3] = glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
    return matrix;
}

float Bloom::LensStarAngle(const world::Camera& camera)
{
    // The sum of the two vector components is used directly as radians, with no arc function in
    // between.
    return camera.getViewWithTwoPointPitch().y + camera.getRight().z;
}

Bloom::BlurUpsampleParams Bloom::UpsampleParams(const CVarRegistry& registry, unsigned pass, float angle,
                                                BloomFlags flags)
{
    BlurUpsampleParams params;
    params.lensStarMatrix = LensStarMatrix(angle);
    const float lensFlare = registry.r_lensFlare.value;
    // The flag is compared as a whole value, not tested as a bit, so a combination with another
    // flag would not switch the flare off. A setting of 0.5 gives 0.25 * 0.4 = 0.1.
    params.lensFlareAmount = flags == BloomFlags::NoLensFlare ? 0.0f : lensFlare * lensFlare * 0.4f;
    params.passWeight = 1.0f / float(pass + 1);
    // Only the last pass carries the bloom weight; the four before it pass 1, so the weight is not
    // applied again at every level.
    params.bloomFactor = pass + 1 == Levels ? getBloomBlendingFactor(registry) : 1.0f;
    return params;
}

rhi::RenderTarget Bloom::renderIntoRT(const world::Camera& camera, const std::shared_ptr<rhi::Texture2D>& depth,
                                      const rhi::RenderTarget& scene, BloomFlags flags) const
{
    // The first pass samples the scene, hence the demand for a texture. Leaving here comes before
    // any target is requested, and callers have to expect the empty result.
    if (registry.vr_hmd.value || getBloomBlendingFactor(registry) == 0.0f || registry.r_lightView.value
        || !scene.isTexture()) {
        return {};
    }
    std::array<rhi::RenderTarget, Levels> downsampled;
    std::array<rhi::RenderTarget, Levels> upsampled;
    for (unsigned level = 0; level < Levels; ++level) {
        downsampled[level] = chainTarget(*fboManager, scene, "BloomDownsampled", level);
        upsampled[level] = chainTarget(*fboManager, scene, "BloomUpsampled", level);
    }
    downscaleSceneBuffer(camera, depth, scene, downsampled);
    upscaleBloom(camera, downsampled, upsampled, flags);
    return upsampled[0];
}

void Bloom::downscaleSceneBuffer(const world::Camera& camera, const std::shared_ptr<rhi::Texture2D>& depth,
                                 const rhi::RenderTarget& scene,
                                 std::array<rhi::RenderTarget, Levels>& downsampled) const
{
    // Without a depth texture the macro stays off, since the shader variant that skips the
    // background needs DepthTex.
    const bool skipBackground =
        (registry.r_whiteBackground.value || camera.getProjectionType() == ProjectionType::Orthographic)
        && depth != nullptr;
    rhi::shader::UberParams params;
    params.setEmptyMacro("SKIP_BACKGROUND", skipBackground);
    params.setEmptyMacro("FIX_INFINITE_FLOATS", true);
    // One call serves all five levels: the loop swaps the target, the source and the block, while
    // DepthTex is bound at level 0 alone.
    rhi::DrawCall call;
    call.setShader("Vistrel/Post/BlurDownsample.glsl", params);
    lighting::setScreenPassState(call, rhi::BlendState());

    BlurDownsampleParams block;
    for (unsigned level = 0; level < Levels; ++level) {
        // The four bilinear taps lie at the corners of the target texel, half of one from its middle.
        block.texelSize = 0.5f / glm::vec2(downsampled[level].getTargetTextureResolution());
        call.setRenderTargets(discardInto(downsampled[level]));
        if (level == 0) {
            call.uniformSampler("SourceTexture", scene, linearClamp());
            if (skipBackground) {
                call.uniformSampler("DepthTex", std::static_pointer_cast<rhi::TextureBase>(depth),
                                    rhi::SamplerSpecification());
            }
        } else {
            call.uniformSampler("SourceTexture", downsampled[level - 1], rhi::SamplerSpecification());
        }
        block.level = float(level);
        call.attachResource("BlurDownsampleParams", rhi::DataBlock<64>::fromValue(block));
        executor.executeDrawCall(call);
    }
}

void Bloom::upscaleBloom(const world::Camera& camera, const std::array<rhi::RenderTarget, Levels>& downsampled,
                         std::array<rhi::RenderTarget, Levels>& upsampled, BloomFlags flags) const
{
    const float angle = LensStarAngle(camera);
    for (unsigned pass = 0; pass < Levels; ++pass) {
        // Passes 0 to 4 write levels 4 to 0, so pass 1 writes level 3 and reads level 4, which
        // pass 0 has just finished.
        const unsigned level = Levels - 1 - pass;
        const bool lastPass = pass + 1 == Levels;
        rhi::shader::UberParams params;
        params.setEmptyMacro("ADD_LENSFLARE", lastPass);
        rhi::DrawCall call;
        call.setShader("Vistrel/Post/BlurUpsample.glsl", params);
        lighting::setScreenPassState(call, rhi::BlendState());
        call.setRenderTargets(discardInto(upsampled[level]));
        call.uniformSampler("BlendSource", downsampled[level], rhi::SamplerSpecification());
        // The smallest level has nothing below it: it blurs the first downsampled level instead.
        call.uniformSampler("BlurSource", pass == 0 ? downsampled[0] : upsampled[level + 1],
                            rhi::SamplerSpecification());
        if (lastPass) {
            if (lensStar) {
                call.uniformSampler("LensStar", std::static_pointer_cast<rhi::TextureBase>(lensStar), linearClamp());
            }
            // This is the output of pass 0, the smallest level, already complete by the time the
            // last pass runs.
            call.uniformSampler("LensFlareSource", upsampled[Levels - 1], rhi::SamplerSpecification());
        }
        call.attachResource("BlurUpsampleParams",
                            rhi::DataBlock<128>::fromValue(UpsampleParams(registry, pass, angle, flags)));
        executor.executeDrawCall(call);
    }
}

} // namespace vistrel::renderer::rl::post
