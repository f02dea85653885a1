/*
 * Blurs an image in up to four kinds of screen pass, run strictly in order: velocities are
 * gathered into rows, the rows reduced to one texel per tile, the tiles dilated, and the colour
 * filtered with the result. The largest radius is computed once at the start of a render and kept
 * in a member, which the gathering, the number of dilations and the filter all rely on. The detail
 * setting picks shader variants, and the textures bound must follow the same choice. With nothing
 * to blur, the input is handed back before a target is requested.
 */
#include "rl/post/MotionBlurPost.h"

#include "rhi/RendererErrorState.h"
#include "rl/lighting/ScreenPassState.h"
#include "rl/post/PostPassTargets.h"
#include "rl/scene/ISceneRenderingManager.h"

#include "rhi/DrawCall.h"
#include "rhi/RenderExecutor.h"
#include "rhi/RenderTargetManager.h"
#include "rhi/Texture2D.h"

#include "control/camera/Camera.h"
#include "cvars/CVarRegistry.h"

#include <glm/matrix.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

namespace vistrel::renderer::rl::post {

namespace {

static_assert(sizeof(MotionBlurPost::ClassifyParameters) == 16);
// The matrix fills the first 64 bytes and the two floats follow without padding; a reordered
// member would shift what the shader reads.
static_assert(offsetof(MotionBlurPost::FilterParameters, maximumRadius) == 64
              && sizeof(MotionBlurPost::FilterParameters) == 72);

// Edge of a tile in output pixels, and also the distance that one dilation carries a velocity.
constexpr float TileSize = 20.0f;

// The rows of velocities gathered in each tile (MotionBlurTileRows.glsl).
constexpr uint32_t TileRows = 10;

// A target with one texel per tile: an output of 1920 x 1080 gives 96 x 54. Nearest sampling keeps
// the velocities of neighbouring tiles from being mixed.
rhi::RenderTarget velocityTiles(rhi::RenderTargetManager& manager, const char* name)
{
    rhi::TextureDefinitionParameters texture;
    texture.texFormat = rhi::TextureFormat::RGBA_8;
    texture.samplerSpec = rhi::SamplerSpecification::NearestClampToEdge;
    return manager.get(
        rhi::RenderTargetParameters(name, texture, rhi::ResolutionType::RelativeToOutput, glm::vec2(1.0f / TileSize)));
}

// Compares exactly, without a tolerance, so that even the slightest camera movement counts as
// motion.
bool sameMatrix(const glm::mat4& a, const glm::mat4& b)
{
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            if (a[c][r] != b[c][r]) {
                return false;
            }
        }
    }
    return true;
}

} // namespace

MotionBlurPost::MotionBlurPost(rhi::RenderExecutor& executorToUse, const CVarRegistry& registry,
                               const std::shared_ptr<rhi::RenderTargetManager>& manager,
                               const ISceneRenderingManager& scene)
    : RendererSubclass(executorToUse, manager)
    , m_registry(registry)
    , m_scene(scene)
{
}

MotionBlurPost::~MotionBlurPost() = default;

float MotionBlurPost::getExposureTime(double frameDuration) const
{
    // Velocities cover a whole frame, so the open time is divided by the frame's length. With a
    // shutter value of 0.5 and r_motionblur at 1, a frame of 1/60 s gives 0.5 and one of 1/30 s
    // gives 0.25. A frame of 1/120 s is raised to 0.0125 s and gives about 0.67 instead of 1. The
    // floor also rules out a division by zero.
    const float duration = float(std::max(0.0125, frameDuration));
    return m_registry.r_motionblurShutterAngle.value * 0.016666668f / duration * m_registry.r_motionblur.value;
}

bool MotionBlurPost::sampleDepthWeighting() const
{
    // Both the gathering and the filter ask this, so the hints written into the tiles and the
    // filter variant that uses them stay in step.
    return m_registry.sys_spec.value != 0 && m_registry.sys_gpu.value != static_cast<int>(rhi::GpuMode::WEB);
}

rhi::RenderTarget MotionBlurPost::render(const rhi::RenderTarget& colour, const rhi::RenderTarget& depth,
                                         const rhi::RenderTarget& velocity,
                                         const world::CameraUbo::CameraBuffer& camera, double frameDuration,
                                         const world::Camera& lastCamera)
{
    const world::Camera& current = *camera.camera;
    // The projections are compared without jitter, since a jitter that differs between frames
    // would make a resting camera look as if it moved. Wind above the float epsilon keeps the blur
    // running even then, as it can move things in front of a still camera.
    const bool still = sameMatrix(current.getViewMatrix(), lastCamera.getViewMatrix())
                       && sameMatrix(current.getUnjitteredProjectionMat4(), lastCamera.getUnjitteredProjectionMat4())
                       && m_scene.getWindVector().w <= 1.1920929e-7f;
    if (frameDuration == 0.0 || still) {
        return colour;
    }
    // In pixels of the camera's width: a fraction of 0.02 at 1920 gives 38.4. It has to be set
    // before the gathering, which passes it to the shader.
    m_maximumRadius = m_registry.r_motionBlurScreenFraction.value * float(current.getResolution().x);
    rhi::RenderTarget tiles = gatherMaxVelocities(velocity, depth, camera, frameDuration, colour);
    rhi::RenderTarget other = velocityTiles(*fboManager, "VelocityTex1");
    // Rounded up so that the spread covers the whole radius: 38.4 / 20 gives 2 dilations, and a
    // radius of 0 gives none.
    const int dilations = int(std::ceil(m_maximumRadius / TileSize));
    for (int i = 0; i < dilations; ++i) {
        dilateVelocities(tiles, other);
        // The swap leaves the newest result in tiles, whatever the number of passes, and keeps a
        // pass from reading the target it writes. Two dilations go from VelocityTex0 to
        // VelocityTex1 and back.
        std::swap(tiles, other);
    }
    return filterAndGenerateFinalImage(colour, velocity, tiles, depth, camera, lastCamera, frameDuration);
}

rhi::RenderTarget MotionBlurPost::gatherMaxVelocities(const rhi::RenderTarget& velocity, const rhi::RenderTarget& depth,
                                                      const world::CameraUbo::CameraBuffer& camera,
                                                      double frameDuration, const rhi::RenderTarget& colour)
{
    const rhi::RenderTarget tiles = velocityTiles(*fboManager, "VelocityTex0");
    const glm::uvec2 tileCount = tiles.getTargetTextureResolution();
    // The filter weighting by depth skips the depth reads where no surface is within reach.
    const bool surfaces = sampleDepthWeighting() && depth.isTexture();
    const glm::uvec2 resolution = camera.camera->getResolution();
    // ... and the speed reads where every speed within reach is the largest radius, found on the
    // filter's own scale: the image's size, which the camera's and the velocities' then are.
    const bool fastSpeeds = sampleDepthWeighting() && velocity.getTargetTextureResolution() == resolution
                            && colour.getTargetTextureResolution() == resolution;
    const ClassifyParameters block{m_maximumRadius, getExposureTime(frameDuration), float(resolution.x),
                                   float(resolution.y)};

    // Each tile's rows on a target ten times as wide: the device runs a thread for each of its
    // 64-texel-wide tiles, and a target of the tiles alone would run on one.
    rhi::TextureDefinitionParameters texture;
    // Full floats hold the intermediate rows, so precision is first given up when the tiles are
    // written as RGBA_8.
    texture.texFormat = rhi::TextureFormat::RGBA_32F;
    texture.samplerSpec = rhi::SamplerSpecification::NearestClampToEdge;
    // 96 x 54 tiles become 960 x 54 texels, ten side by side for each tile.
    texture.resolution = glm::uvec3(tileCount.x * TileRows, tileCount.y, 0);
    const rhi::RenderTarget rows = fboManager->get(
        rhi::RenderTargetParameters("MotionBlurTileRows", texture, rhi::ResolutionType::Absolute, glm::vec2(1.0f)));
    rhi::shader::UberParams params;
    // These macros decide which inputs the shader variant uses, so the bindings below are made
    // under the same conditions.
    params.setEmptyMacro("SURFACES", surfaces);
    params.setEmptyMacro("FAST_SPEEDS", fastSpeeds);
    rhi::DrawCall call;
    call.setShader("Vistrel/Post/MotionBlurTileRows.glsl", params);
    call.setRenderTargets(rhi::RenderTargetWithFlags{rows, rhi::AttachmentLoadStoreFlags{}});
    lighting::setScreenPassState(call, rhi::BlendState());
    call.uniformSampler("VelocityTex", velocity, lighting::nearestClampSampler());
    if (surfaces) {
        call.uniformSampler("DepthTex", depth, lighting::nearestClampSampler());
    }
    if (surfaces || fastSpeeds) {
        call.attachResource("MotionBlurTileRowsParameters", rhi::DataBlock<64>::fromValue(glm::vec2(tileCount)));
    }
    call.attachResource("MotionBlurClassifyParameters", rhi::DataBlock<64>::fromValue(block));
    call.uniformBuffer("CameraDataUbo", camera.buffer);
    executor.executeDrawCall(call);

    // The second pass brings the ten row texels of a tile down to one. It gets the same parameter
    // block, so both passes work with the same radius and exposure, and it must follow the first,
    // whose output it samples.
    rhi::DrawCall gather;
    gather.setShader("Vistrel/Post/MotionblurClassify.glsl", rhi::shader::UberParams());
    gather.setRenderTargets(rhi::RenderTargetWithFlags{tiles, rhi::AttachmentLoadStoreFlags{}});
    lighting::setScreenPassState(gather, rhi::BlendState());
    gather.uniformSampler("TileRows", rows, lighting::nearestClampSampler());
    gather.attachResource("MotionBlurClassifyParameters", rhi::DataBlock<64>::fromValue(block));
    executor.executeDrawCall(gather);
    return tiles;
}

void MotionBlurPost::dilateVelocities(const rhi::RenderTarget& source, const rhi::RenderTarget& destination)
{
    rhi::DrawCall call;
    call.setShader("Vistrel/Post/MotionBlurDilate.glsl", rhi::shader::UberParams());
    call.setRenderTargets(attachWithLoad(destination));
    lighting::setScreenPassState(call, rhi::BlendState());
    call.uniformSampler("velocity", source, lighting::nearestClampSampler());
    executor.executeDrawCall(call);
}

rhi::RenderTarget MotionBlurPost::filterAndGenerateFinalImage(const rhi::RenderTarget& colour,
                                                              const rhi::RenderTarget& velocity,
                                                              const rhi::RenderTarget& tiles,
                                                              const rhi::RenderTarget& depth,
                                                              const world::CameraUbo::CameraBuffer& camera,
                                                              const world::Camera& lastCamera, double frameDuration)
{
    // Modelled on the colour and keeping its usage flags, so callers can treat the blurred image
    // like the unblurred one that an early return gives them. Transfer destination is added on
    // top.
    const rhi::RenderTarget output = fboManager->get(rhi::SameAs(
        colour, "MotionBlurred", colour.getTexture()->getUsageFlags() | rhi::TextureUsageFlagBits::TRANSFER_DEST));
    const bool weighted = sampleDepthWeighting();
    rhi::shader::UberParams params;
    params.setEmptyMacro("SAMPLE_DEPTH_WEIGHTING", weighted);
    rhi::DrawCall call;
    call.setShader("Vistrel/Post/MotionBlurFilter.glsl", params);
    call.setRenderTargets(attachWithLoad(output));
    lighting::setScreenPassState(call, rhi::BlendState());
    call.uniformSampler("VelocityDilated", tiles, lighting::nearestClampSampler());
    // Blur samples fall between texels, so the colour is filtered linearly. Velocities and depth
    // stay on nearest, because a mix across an edge would belong to neither surface.
    call.uniformSampler("LdrSource", colour, rhi::SamplerSpecification::LinearClampToEdge);
    call.uniformBuffer("CameraDataUbo", camera.buffer);
    FilterParameters block;
    block.maximumRadius = m_maximumRadius;
    // The unweighted variant gets neither texture, and its block keeps the identity matrix and an
    // exposure of 0.
    if (weighted) {
        const world::Camera& current = *camera.camera;
        // Read from right to left: from the current view space to the world, into the last
        // camera's view space, then through the current projection to texture coordinates. A point
        // fixed in the world thus lands where the last camera's position and direction would have
        // shown it.
        block.reprojection =
            current.getUvProjectionMat4() * lastCamera.getViewMatrix() * glm::inverse(current.getViewMatrix());
        block.exposureFraction = getExposureTime(frameDuration);
        call.uniformSampler("VelocityTex", velocity, lighting::nearestClampSampler());
        call.uniformSampler("DepthTex", depth, lighting::nearestClampSampler());
    }
    call.attachResource("MotionBlurFilterParameters", rhi::DataBlock<128>::fromValue(block));
    executor.executeDrawCall(call);
    return output;
}

} // namespace vistrel::renderer::rl::post
