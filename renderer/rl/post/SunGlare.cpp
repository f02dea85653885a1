/*
 * Turns the sun's direction into additive ghost draws over the bloom image. The ghost list and its
 * images are filled at construction; after that drawGlare runs a chain of early exits, projects
 * the sun, renders its visibility into a one-texel target kept for the object's lifetime, and
 * draws the ghosts, which sample that texel. The visibility pass therefore has to come before the
 * ghosts in the same frame. The static functions hold the arithmetic and touch no member state.
 */
#include "rl/post/SunGlare.h"

#include "rl/lighting/ScreenPassState.h"

#include "control/camera/Camera.h"
#include "cvars/CVarRegistry.h"
#include "foundation/filesystem/FilesystemBase.h"
#include "foundation/log/Logging.h"
#include "world/textures/TextureDataManager.h"

#include "rhi/DrawCall.h"
#include "rhi/RenderExecutor.h"
#include "rhi/RenderTargetManager.h"
#include "rhi/Texture2D.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

namespace vistrel::renderer::rl::post {
namespace {

// The sizes pin the layouts the shader blocks expect. Here the padding float moves subsampleRatio
// to offset 16: 8 + 4 + 4 bytes lie before it.
static_assert(sizeof(SunGlare::VisibilityParams) == 24);
// Two matrices (128), two vec4 (32), two vec3 each closed by a float (32) and three floats (12)
// make 204. Moving a float away from behind its vec3 would shift the fields that follow.
static_assert(sizeof(SunGlare::GlareParams) == 204);

rhi::SamplerSpecification clampSampler(rhi::TextureFilter minFilter, rhi::TextureFilter magFilter)
{
    return rhi::SamplerSpecification(minFilter, magFilter, rhi::TextureWrapMode::CLAMP_TO_EDGE,
                                     rhi::TextureWrapMode::CLAMP_TO_EDGE, rhi::TextureWrapMode::CLAMP_TO_EDGE);
}

// Smooth step from 0 to 1 with flat ends; input outside that range is clamped first. For example
// 0.25 gives 0.0625 * 2.5 = 0.156.
float smoothUnit(float t)
{
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// Keeps only the rotation of the view matrix. Without the translation, a direction can be
// transformed like a point around the camera, so the camera's position does not move the sun.
glm::mat4 viewRotationOf(const world::Camera& camera)
{
    const glm::mat3 rotation(camera.getViewMatrix());
    glm::mat4 result(1.0f);
    for (int column = 0; column < 3; ++column) {
        result[column] = glm::vec4(rotation[column], 0.0f);
    }
    return result;
}

// The projection with its third row set to (0, 0, 0, 0.5): every point lands at clip depth 0.5.
glm::mat4 flatProjectionOf(const world::Camera& camera)
{
    glm::mat4 projection = camera.getProjectionMatrix();
    for (int column = 0; column < 4; ++column) {
        // glm indexes the column first, so [column][2] walks the z row. The 0.5 sits in the last
        // column, where it is multiplied by the point's w of 1.
        projection[column][2] = column == 3 ? 0.5f : 0.0f;
    }
    return projection;
}

// The minifying filter blends between mip levels, so the mipmap flag has to stay with it.
std::shared_ptr<rhi::Texture2D> loadGhostImage(world::TextureDataManager& textures, int number)
{
    return textures.getTextureFromFile(
        SunGlareDefinition::TextureFile(number),
        clampSampler(rhi::TextureFilter::LINEAR_MIPMAP_LINEAR, rhi::TextureFilter::LINEAR),
        LoadTextureFlags(LoadTextureFlagBits::Mipmaps), false);
}

} // namespace

SunGlare::SunGlare(const std::shared_ptr<rhi::GPUResourceAllocator>& allocator, rhi::RenderExecutor& executorToUse,
                   const CVarRegistry& registryToUse, world::TextureDataManager& texturesToUse,
                   const std::shared_ptr<rhi::RenderTargetManager>& manager, const FilesystemBase& filesystemToUse)
    : rhi::GPUResourceAllocatorUser("SunGlare", allocator)
    , RendererSubclass(executorToUse, manager)
    , registry(registryToUse)
    , textures(texturesToUse)
    , filesystem(filesystemToUse)
{
    // One texel of absolute size, independent of the output resolution, holds the result of the
    // visibility pass.
    rhi::TextureDefinitionParameters texture;
    texture.texFormat = rhi::TextureFormat::RGBA_8;
    texture.resolution = glm::uvec3(1, 1, 0);
    texture.samplerSpec = clampSampler(rhi::TextureFilter::NEAREST, rhi::TextureFilter::NEAREST);
    glareVisibility = fboManager->getTextureForRenderTarget(rhi::RenderTargetParameters(
        "SunGlare::GlareVisibility", texture, rhi::ResolutionType::Absolute, glm::vec2(1.0f)));
    // Reads the filesystem and texture references, so it has to run after the initialiser list has
    // bound them.
    loadDefinition();
}

SunGlare::~SunGlare() = default;

// Replaces the whole list on either outcome: after a failure no ghost of an earlier load remains.
void SunGlare::loadDefinition()
{
    const std::filesystem::path path = filesystem.getFullPath(FileType::Root, DefinitionFile);
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    std::string error;
    std::optional<std::vector<SunGlareGhostDefinition>> parsed;
    // Inserting an empty stream buffer sets the fail bit, so an empty file takes the same path as
    // an unreadable one and leaves the result unset.
    if (file && (text << file.rdbuf())) {
        parsed = SunGlareDefinition::Parse(text.str(), &error);
    }
    if (!parsed) {
        LOGE << "SunGlare loading failed: " << path.string();
        ghosts.clear();
        return;
    }
    ghosts.clear();
    for (const SunGlareGhostDefinition& definition : *parsed) {
        GhostElement ghost;
        ghost.color = definition.color;
        ghost.positionOnAxis = definition.positionOnAxis;
        ghost.scale = definition.scale;
        ghost.visibilityDuration = definition.visibilityDuration;
        ghost.flareTexture = loadGhostImage(textures, definition.flareTexture);
        ghost.occluderScale = definition.occluderScale;
        ghost.occluderPositionOnAxis = definition.occluderPositionOnAxis;
        ghost.occluderTexture = loadGhostImage(textures, definition.occluderTexture);
        ghosts.push_back(std::move(ghost));
    }
}

// Projects the sun as a point in its direction from the camera, with the view's translation left
// out.
SunGlare::SunOnScreen SunGlare::ProjectSun(const world::Camera& camera, const glm::vec3& sunDirection)
{
    SunOnScreen sun;
    const glm::vec3 view = glm::mat3(camera.getViewMatrix()) * sunDirection;
    sun.clip = camera.getProjectionMatrix() * glm::vec4(view, 1.0f);
    // With w at 0 the sun is put at the middle of the screen merely to avoid the division; callers
    // have to check clip.w before they use the position.
    const glm::vec2 ndc = sun.clip.w != 0.0f ? glm::vec2(sun.clip) / sun.clip.w : glm::vec2(0.0f);
    sun.screen = ndc * 0.5f + 0.5f;
    // The distance past the nearest crossed edge in screen units, negative while the sun is
    // inside.
    const float outside = std::max({-sun.screen.x, -sun.screen.y, sun.screen.x - 1.0f, sun.screen.y - 1.0f});
    // Full strength up to the edge, none from 0.02 beyond it. At screen.x = 1.01 the distance is
    // 0.01, the ratio (0.01 - 0.02) / -0.02 = 0.5, and the fade 0.5.
    sun.fade = smoothUnit((outside - 0.02f) / -0.02f);
    sun.largestNdc = std::max(std::abs(ndc.x), std::abs(ndc.y));
    return sun;
}

// With a duration of 0.7 and a coordinate of 0.8 the ratio is (0.9 - 0.8) / 0.2 = 0.5, which gives
// half strength.
float SunGlare::GhostVisibility(float visibilityDuration, float largestNdc)
{
    return smoothUnit((visibilityDuration + 0.2f - largestNdc) / 0.2f);
}

SunGlare::GlareParams SunGlare::MakeGlareParams(const world::Camera& camera, const glm::vec3& sunDirection,
                                                const GhostElement& ghost, float visibility, float intensity,
                                                float depthAspect)
{
    GlareParams params;
    params.viewRotation = viewRotationOf(camera);
    params.flatProjection = flatProjectionOf(camera);
    // The view direction and the sun pass through the same matrices, so both points that define
    // the ghosts' axis lie in one clip space.
    params.centerClip = params.flatProjection * glm::vec4(glm::mat3(params.viewRotation) * camera.getView(), 1.0f);
    params.sunClip = params.flatProjection * glm::vec4(glm::mat3(params.viewRotation) * sunDirection, 1.0f);
    // The frame's intensity and the ghost's own visibility are folded into the colour; the block
    // has no separate field for them.
    params.color = ghost.color * intensity * visibility;
    params.positionOnAxis = ghost.positionOnAxis;
    params.sunDirection = sunDirection;
    params.scale = ghost.scale;
    params.inverseOccluderScale = 1.0f / ghost.occluderScale;
    params.occluderAxisOffset = 1.0f - ghost.occluderPositionOnAxis;
    params.depthAspect = depthAspect;
    return params;
}

void SunGlare::drawVisibility(const world::Camera& camera, const SunOnScreen& sun,
                              const std::shared_ptr<rhi::Texture2D>& depth)
{
    VisibilityParams params;
    params.subsampleRatio = camera.getSubsampleRatio(0);
    // Screen coordinates span the whole view, so they are scaled by the subsample ratio: at a
    // ratio of 0.5, a position of 0.8 becomes 0.4.
    params.sunPosition = sun.screen * params.subsampleRatio;
    // The radius is a share of the horizontal field of view, in the same scaled units as the
    // position's x. Halving the field of view doubles it.
    params.sunRadius = params.subsampleRatio.x * 0.0009250245f / camera.getHorizontalFov();
    rhi::DrawCall call;
    call.setShader("Vistrel/Post/SunGlareVisibility.glsl", {});
    rhi::AttachmentLoadStoreFlags discard;
    discard.loadOp = rhi::AttachmentLoadOp::DONT_CARE;
    call.setRenderTargets(rhi::RenderTargetWithFlags{glareVisibility, discard});
    lighting::setScreenPassState(call, rhi::BlendState());
    call.uniformSampler("Depth", std::static_pointer_cast<rhi::TextureBase>(depth), lighting::nearestClampSampler());
    call.attachResource("SunGlareVisibilityParams", rhi::DataBlock<64>::fromValue(params));
    executor.executeDrawCall(call);
}

// A valid bloom target is returned itself, so the ghosts are drawn into the caller's image in
// place.
rhi::RenderTarget SunGlare::glareTarget(const rhi::RenderTarget& bloom)
{
    if (bloom.isValid()) {
        return bloom;
    }
    rhi::TextureDefinitionParameters texture;
    texture.texFormat = rhi::TextureFormat::RGBA_16F;
    texture.samplerSpec = clampSampler(rhi::TextureFilter::LINEAR, rhi::TextureFilter::LINEAR);
    rhi::RenderTarget target = fboManager->getTextureForRenderTarget(rhi::RenderTargetParameters(
        "Bloom-Glare Texture (Glare only)", texture, rhi::ResolutionType::RelativeToOutput, glm::vec2(0.5f)));
    // The ghosts are blended onto what the target holds, so a fresh one must start at a known
    // content.
    executor.clearRenderTargets(target);
    return target;
}

rhi::RenderTarget SunGlare::drawGlare(const world::Camera& camera, const glm::vec3& sunDirection, bool fixedRotation,
                                      const std::shared_ptr<rhi::Texture2D>& depth,
                                      const std::shared_ptr<rhi::Texture2D>& sunOcclusion,
                                      const rhi::RenderTarget& bloom)
{
    // A sun exactly at right angles passes this test, since only a negative dot product is
    // rejected; the check of clip.w below catches it. The returned bloom may be an empty target,
    // which the caller has to expect.
    if (sunDirection.y < 0.0f || glm::dot(camera.getView(), sunDirection) < 0.0f || registry.r_lightView.value
        || camera.getProjectionType() == ProjectionType::Orthographic || registry.r_lensFlare.value == 0.0f || !depth) {
        return bloom;
    }
    const SunOnScreen sun = ProjectSun(camera, sunDirection);
    // A sun at right angles to the view has no place on the screen (its projection divides by 0).
    if (sun.clip.w <= 0.0f) {
        return bloom;
    }
    // With a fixed rotation neither this fade nor the per-ghost visibility below applies; both are
    // 1.
    const float fade = fixedRotation ? 1.0f : sun.fade;
    if (fade <= 0.0f) {
        return bloom;
    }
    // The setting acts squared: 0.5 gives a quarter of the strength.
    const float intensity = fade * registry.r_lensFlare.value * registry.r_lensFlare.value;
    drawVisibility(camera, sun, depth);
    // Fetched only after all early exits, so a frame without glare neither requests nor clears a
    // target.
    rhi::RenderTarget target = glareTarget(bloom);

    rhi::shader::UberParams macros;
    macros.setEmptyMacro("FIXED_ROTATION", fixedRotation);
    macros.setEmptyMacro("SUN_OCCLUSION", sunOcclusion != nullptr);
    rhi::DrawCall call;
    call.setShader("Vistrel/Post/SunGlare.glsl", macros);
    call.setRenderTargets(rhi::RenderTargetWithFlags{target, rhi::AttachmentLoadStoreFlags{}});
    // Source and destination both count fully, so overlapping ghosts sum with each other and with
    // the bloom.
    lighting::setScreenPassState(
        call, rhi::BlendState(rhi::ColorBlendAttachment(rhi::BlendOperation::ADD, rhi::BlendFactor::ONE,
                                                        rhi::BlendFactor::ONE, rhi::ColorChannel::ALL),
                              glm::vec4(0.0f)));
    // Bound under the same condition that defines SUN_OCCLUSION; the two must change together.
    if (sunOcclusion) {
        call.uniformSampler("SunOcclusion", std::static_pointer_cast<rhi::TextureBase>(sunOcclusion),
                            lighting::nearestClampSampler());
    }
    // The lower bound of 1 keeps the aspect's division defined for a zero-sized depth texture.
    const glm::uvec2 depthSize = glm::max(depth->getResolution(0), glm::uvec2(1));
    const float depthAspect = float(depthSize.x) / float(depthSize.y);
    // One draw call object serves all ghosts: shader, target and blending stay, while the images
    // and the parameter block are set anew for each.
    for (const GhostElement& ghost : ghosts) {
        // A ghost lacking either image is skipped without affecting the others.
        if (!ghost.flareTexture || !ghost.occluderTexture) {
            continue;
        }
        const float visibility = fixedRotation ? 1.0f : GhostVisibility(ghost.visibilityDuration, sun.largestNdc);
        const auto sampler = clampSampler(rhi::TextureFilter::LINEAR_MIPMAP_LINEAR, rhi::TextureFilter::LINEAR);
        call.uniformSampler("FlareTex", std::static_pointer_cast<rhi::TextureBase>(ghost.flareTexture), sampler);
        call.uniformSampler("OccluderTex", std::static_pointer_cast<rhi::TextureBase>(ghost.occluderTexture), sampler);
        call.uniformSampler("GlareVisibility", glareVisibility, lighting::nearestClampSampler());
        call.attachResource("SunGlareParams", rhi::DataBlock<128>::fromValue(MakeGlareParams(
                                                  camera, sunDirection, ghost, visibility, intensity, depthAspect)));
        executor.executeDrawCall(call);
    }
    return target;
}

} // namespace vistrel::renderer::rl::post
