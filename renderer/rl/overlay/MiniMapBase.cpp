/*
 * Follows the viewer and decides in update() when the map picture has to be drawn again. Each call
 * first smooths the speed, derives the zoom and size factors and signals their changes, then
 * redraws if the viewer moved enough, the size factor changed, the textures need a new size or a
 * refresh is pending. Setters merely store values and raise the refresh flag, so their effect
 * appears at the next update() that has a user. The drawing itself is left to
 * renderImplementation(), which ends with finalizeUpdate() to fill the final target. initialize()
 * has to come before the first update(), as it creates that target and the culling id.
 */
#include "rl/overlay/MiniMapBase.h"

#include "rl/post/FXAA.h"
#include "rl/scene/SceneRenderingManager.h"

#include "cvars/CVarRegistry.h"
#include "foundation/math/MathUtils.h"
#include "rhi/DrawCall.h"
#include "rhi/RenderExecutor.h"
#include "rhi/RenderTargetManager.h"
#include "rhi/Texture2D.h"

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include <cmath>
#include <limits>
#include <utility>

namespace vistrel::renderer::rl::overlay {
namespace {

// Differences below this leave the size and zoom factors as they are.
constexpr float FactorTolerance = 0.001f;

// Rejects NaN, infinity, zero and denormals; negative values pass. It matters for
// calculateSizeMultiplier(), which yields infinity for a viewer outside the model while the
// current size is still 0.
bool usable(float value)
{
    return std::isfinite(value) && std::abs(value) >= std::numeric_limits<float>::min();
}

} // namespace

// The bounds and the scene are kept by reference, so both must outlive the map. The render target
// manager belongs to this map, and its 256 x 256 output matches the initial m_textureSize.
MiniMapBase::MiniMapBase(rhi::RenderExecutor& executor, rhi::RendererErrorState& errorState,
                         const CVarRegistry& registry, ISceneRenderingManager& scene, const Aabb& bounds, Viewer viewer,
                         const std::shared_ptr<rhi::GPUResourceAllocator>& allocator)
    : RendererSubclass(executor, std::make_shared<rhi::RenderTargetManager>(registry, errorState, allocator, executor,
                                                                            glm::uvec2(256, 256)))
    , m_registry(registry)
    , m_scene(scene)
    , m_sceneBounds(bounds)
    , m_viewer(std::move(viewer))
{
}

MiniMapBase::MiniMapBase(rhi::RenderExecutor& executor, rhi::RendererErrorState& errorState,
                         const CVarRegistry& registry, SceneRenderingManager& scene, Viewer viewer,
                         const std::shared_ptr<rhi::GPUResourceAllocator>& allocator)
    : MiniMapBase(executor, errorState, registry, scene, scene.getGlobalGeometricBoundingBox(), std::move(viewer),
                  allocator)
{
}

// Calls into the scene, which therefore has to be alive still when the map is destroyed.
MiniMapBase::~MiniMapBase()
{
    m_scene.unregisterFromCulling(m_cullingId);
}

rhi::DrawCall MiniMapBase::PrepareMapCall(const rhi::RenderTarget& colour, const rhi::RenderTarget& depth)
{
    rhi::DrawCall call;
    call.setShader("Vistrel/Overlay/MiniMap.glsl", {});
    rhi::AttachmentLoadStoreFlags clearColour;
    clearColour.loadOp = rhi::AttachmentLoadOp::CLEAR;
    clearColour.clearValue = glm::vec4(0.1f, 0.1f, 0.1f, 0.4f);
    rhi::AttachmentLoadStoreFlags clearDepth;
    clearDepth.loadOp = rhi::AttachmentLoadOp::CLEAR;
    // The depth target is DEPTH_32F, which has no stencil part to clear or keep.
    clearDepth.stencilLoadOp = rhi::AttachmentLoadOp::DONT_CARE;
    // Reversed depth: 0 is farthest.
    clearDepth.clearValue = std::pair<float, int>(0.0f, 0);
    call.setRenderTargets(rhi::RenderTargetWithFlags{colour, clearColour},
                          rhi::RenderTargetWithFlags{depth, clearDepth});
    call.pipelineState.blend = rhi::BlendState();
    call.pipelineState.depthStencil =
        rhi::DepthStencilState(rhi::GetGeometryWriteDepthState(true), rhi::StencilState());
    return call;
}

void MiniMapBase::SetMapParams(rhi::DrawCall& call, const glm::mat4& viewProjection, uint32_t pass,
                               rhi::FaceOrientation orientation)
{
    // The field order and sizes are the shader's layout: 64 bytes of matrix and two 4 byte
    // integers, well within the 128 byte block.
    Params params;
    params.viewProjection = viewProjection;
    params.pass = pass;
    params.faceOrientation = static_cast<uint32_t>(orientation);
    call.attachResource("MiniMapParams", rhi::DataBlock<128>::fromValue(params));
}

rhi::RenderTargetParameters MiniMapBase::TargetParameters(const char* name, bool depth)
{
    rhi::TextureDefinitionParameters texture;
    if (depth) {
        texture.texFormat = rhi::TextureFormat::DEPTH_32F;
        texture.samplerSpec = rhi::SamplerSpecification(
            rhi::TextureFilter::NEAREST, rhi::TextureFilter::NEAREST, rhi::TextureWrapMode::CLAMP_TO_EDGE,
            rhi::TextureWrapMode::CLAMP_TO_EDGE, rhi::TextureWrapMode::CLAMP_TO_EDGE);
    } else {
        texture.texFormat = rhi::TextureFormat::RGBA_8;
        // At 256 x 256 the four levels are 256, 128, 64 and 32 pixels wide.
        texture.mipmapLevels = 4;
        texture.samplerSpec = rhi::SamplerSpecification(
            rhi::TextureFilter::LINEAR_MIPMAP_LINEAR, rhi::TextureFilter::LINEAR, rhi::TextureWrapMode::CLAMP_TO_EDGE,
            rhi::TextureWrapMode::CLAMP_TO_EDGE, rhi::TextureWrapMode::CLAMP_TO_EDGE);
    }
    // Zero here because the size comes from the manager's output, at a scale of 1. That is what
    // lets resizeRelativeFramebufferTextures() change the map's targets together.
    texture.resolution = glm::uvec3(0, 0, 0);
    rhi::RenderTargetParameters parameters(name, texture, rhi::ResolutionType::RelativeToOutput, glm::vec2(1.0f));
    if (!depth) {
        parameters.usage = rhi::TextureUsageFlags(rhi::TextureUsageFlagBits::SAMPLED)
                           | rhi::TextureUsageFlagBits::ATTACHMENT | rhi::TextureUsageFlagBits::TRANSFER_SOURCE
                           | rhi::TextureUsageFlagBits::TRANSFER_DEST | rhi::TextureUsageFlagBits::BLIT_SOURCE
                           | rhi::TextureUsageFlagBits::BLIT_DEST;
    }
    return parameters;
}

void MiniMapBase::initialize()
{
    // The list must stay the same as CulledTypes, which the drawing loop walks with this id.
    m_cullingId = m_scene.registerForCulling({rhi::DrawType::OPAQUE_DRAW_STD, rhi::DrawType::OPAQUE_DRAW_DOUBLESIDED,
                                              rhi::DrawType::OPAQUE_DRAW_DISPLACED,
                                              rhi::DrawType::OPAQUE_DRAW_DISPLACED_DOUBLESIDED,
                                              rhi::DrawType::GRASS_DRAW, rhi::DrawType::ANIM_VEGETATION_DRAW});
    m_finalTarget = fboManager->get(TargetParameters("MinimapFinal", false));
    m_textureSize = glm::uvec2(256, 256);
    // Turning north changes the camera's up direction without moving the viewer, so needRedraw()
    // would not notice it by distance.
    m_registry.g_trueNorthRotationOffset.getChangedSignal().create_connection([this] { requestRefresh(); },
                                                                              obtainSlot());
}

// The size is the ground area covered at a size factor of 1, in world units. Both components have
// to be above zero by the time a map is drawn, since setupOrthoFrustum() divides by them.
void MiniMapBase::setCurrentSize(const glm::vec2& size)
{
    m_currentSize = size;
    m_refreshRequested = true;
}

// Stores the wish only; update() compares it with the final target's resolution and reallocates
// there.
void MiniMapBase::resizeTextures(const glm::uvec2& size)
{
    m_textureSize = size;
    m_refreshRequested = true;
}

// Returns whether the factor was taken over. The value is stored before the signal fires, so
// listeners that ask the map see the new one. The next update() with a user computes its own
// factor and replaces this one if they differ by the tolerance or more.
bool MiniMapBase::setMiniMapSizeMultiplier(float multiplier)
{
    if (!usable(multiplier) || std::abs(multiplier - m_sizeMultiplier) < FactorTolerance) {
        return false;
    }
    m_sizeMultiplier = multiplier;
    onSizeMultiplierChanged(multiplier);
    return true;
}

const Aabb& MiniMapBase::sceneBounds() const
{
    return m_sceneBounds;
}

float MiniMapBase::getDistToBb2d(const glm::vec3& position) const
{
    const glm::vec3 closest = sceneBounds().getClosestVertex(position);
    // Height is left out: an offset of (3, 50, 4) from the box counts as 5.
    return std::hypot(position.x - closest.x, position.z - closest.z);
}

float MiniMapBase::calculateSizeMultiplier(const glm::vec3& position) const
{
    const float d = getDistToBb2d(position);
    // Written as a negation so that NaN also ends in the neutral factor 1.
    if (!(d > 0.0f)) {
        return 1.0f;
    }
    const float r = 2.0f * sceneBounds().getRadiusMax();
    // Adds the distance to itself, the first share capped at r: v is 2d up to d = r and d + r
    // beyond. With a size of 100 x 100, r = 200 and d = 50, v is 100, u is (3, 3) and the factor
    // about 4.24. The test on r avoids dividing by zero for a box without extent.
    const float v = (r > 0.0f ? std::min(d / r, 1.0f) * r : 0.0f) + d;
    const glm::vec2 u(1.0f + 2.0f * v / m_currentSize.x, 1.0f + 2.0f * v / m_currentSize.y);
    return glm::length(u);
}

bool MiniMapBase::needRedraw(const glm::vec3& a, const glm::vec3& b) const
{
    // 15 % of the smaller extent, allowing for the float rounding of a move of exactly that much.
    constexpr float Rounding = 1e-4f;
    // For a size of 200 x 100 a move of 15 units is enough. Height has its own limit of 1 unit,
    // because a small climb changes which parts lie below the camera long before it reaches 15 %
    // of the extent.
    return glm::distance(a, b) + Rounding >= 0.15f * std::min(m_currentSize.x, m_currentSize.y)
           || std::abs(a.y - b.y) + Rounding >= 1.0f || m_refreshRequested;
}

glm::vec3 MiniMapBase::adjustMiniMapYPos(const glm::vec3& position) const
{
    const Aabb& box = sceneBounds();
    const float s = std::exp(-0.2f * box.getDistance(position));
    // Keeps the camera at least 1 unit above the model's floor and not above its top; for a box
    // lower than 1 unit the top wins. The next line blends this towards the top with growing
    // distance: 10 units away, s is about 0.14, so the camera sits near the top and looks down on
    // the whole model.
    const float kept = std::min(box.getMax().y, std::max(box.getMin().y + 1.0f, position.y));
    return glm::vec3(position.x, kept * s + (1.0f - s) * box.getMax().y, position.z);
}

world::Camera MiniMapBase::setupOrthoFrustum(const glm::vec3& position) const
{
    const Aabb& box = sceneBounds();
    const float t = std::exp(-0.1f * box.getDistance(position));
    // At the model the view reaches 15 units down, far away twice the model's height. For a height
    // of 20 at distance 10, t is about 0.37 and far about 30.8.
    const float far = 15.0f * t + (1.0f - t) * 2.0f * box.getDimensions().y;
    const glm::vec2 extent = m_currentSize * m_sizeMultiplier;
    glm::mat4 projection = util::math::OrthoProjection(-extent.x / 2.0f, extent.x / 2.0f, -extent.y / 2.0f,
                                                       extent.y / 2.0f, glm::vec2(0.0f, far));
    // Oblique: 0.2 units of shift per unit of depth along both picture axes, so walls show.
    projection[2][0] += 0.4f / extent.x;
    // Column 2 multiplies the view-space depth. Clip space is 2 wide for extent units, so a shift
    // of 0.2 units becomes 0.2 * 2 / extent.
    projection[2][1] += 0.4f / extent.y;
    // The range is given as far, then near, in keeping with the reversed depth the map's targets
    // are cleared for.
    world::Camera camera(projection, glm::vec2(far, 0.0f));
    const float theta = m_registry.g_trueNorthRotationOffset.value;
    // Looking straight down rules out the y axis as the up direction, so north serves: an offset
    // of 0 puts -z at the top of the picture, a quarter turn puts +x there.
    camera.setupViewMatrix(adjustMiniMapYPos(position), MINIMAP_LOOKAT,
                           glm::vec3(std::sin(theta), 0.0f, -std::cos(theta)));
    return camera;
}

glm::quat MiniMapBase::getNorthRotation() const
{
    // A quaternion takes half the angle. The result turns about y by minus the offset plus half a
    // turn; an offset of 0 gives (0, 0, -1, 0) in w, x, y, z order.
    const float h = (m_registry.g_trueNorthRotationOffset.value + glm::pi<float>()) / 2.0f;
    return glm::quat(std::cos(h), 0.0f, -std::sin(h), 0.0f);
}

// Null before initialize() has created the target. A resize replaces the target, so holders should
// ask again when onTexturesResized fires.
std::shared_ptr<rhi::Texture2D> MiniMapBase::getTexture() const
{
    return m_finalTarget.isTexture() ? std::dynamic_pointer_cast<rhi::Texture2D>(m_finalTarget.getTexture()) : nullptr;
}

glm::vec2 MiniMapBase::getMapCoordinates(const glm::vec3& position) const
{
    const glm::vec4 clip = setupOrthoFrustum(m_lastRedrawPosition).getViewProjMatrix() * glm::vec4(position, 1.0f);
    // Clip y points up and texture y down, hence the sign: clip (-1, 1) becomes (0, 0) and the
    // centre (0.5, 0.5). Positions off the map fall outside 0 to 1.
    return glm::vec2(clip.x, -clip.y) / clip.w * 0.5f + 0.5f;
}

void MiniMapBase::update(const OverlayClock& timer)
{
    // Without a user nothing is consumed: a pending refresh stays set until the map is used again.
    if (m_usageCounter == 0) {
        return;
    }
    const glm::vec3 p = m_viewer.position ? m_viewer.position() : glm::vec3(0.0f);
    // Speed and zoom: closer in near the model, less so at speed.
    const double dt = timer.getLastFrameDurationWithDefault(0.0);
    // Rises at once with the viewer but decays to 40 % per second, so a stop from 25 reads 10
    // after one second and the zoom does not jump.
    m_cameraSpeed =
        std::max(m_cameraSpeed * float(std::pow(0.4, dt)), m_viewer.movementSpeed ? m_viewer.movementSpeed() : 0.0f);
    const float k = std::min(m_cameraSpeed / 25.0f, 1.0f);
    // f goes from 0.56 at rest to 0.7 at speed 25 and above, which at the model means a zoom of
    // about 1.79 down to 1.43. Far away t nears 0 and the zoom 1.
    const float f = ((1.0f - k) * 0.8f + k) * 0.7f;
    const float t = std::exp(-0.1f * getDistToBb2d(p));
    const float zoom = 1.0f / (f * t + (1.0f - t));
    // A zoom change is only signalled and asks for no redraw, as the camera does not use it. The
    // size factor below does scale the camera's extent and therefore forces one.
    if (std::abs(m_zoomMultiplier - zoom) >= FactorTolerance) {
        m_zoomMultiplier = zoom;
        onZoomMultiplierChanged(zoom);
    }
    const float multiplier = calculateSizeMultiplier(p);
    bool sizeChanged = false;
    if (usable(multiplier) && std::abs(multiplier - m_sizeMultiplier) >= FactorTolerance) {
        m_sizeMultiplier = multiplier;
        onSizeMultiplierChanged(multiplier);
        sizeChanged = true;
    }
    const bool resize = m_finalTarget.isValid() && m_finalTarget.getTextureResolution(0) != m_textureSize;
    if (!needRedraw(p, m_lastRedrawPosition) && !sizeChanged && !resize) {
        return;
    }
    if (resize) {
        // Lets go of the old target before the manager reallocates, then fetches the new one under
        // the same name. The signal comes after that, when getTexture() already returns the new,
        // still undrawn texture.
        m_finalTarget = rhi::RenderTarget();
        fboManager->resizeRelativeFramebufferTextures(m_textureSize, nullptr);
        m_finalTarget = fboManager->get(TargetParameters("MinimapFinal", false));
        onTexturesResized();
    }
    // Stored before the drawing, because renderImplementation() builds its camera from it.
    // onRedrawn also fires ahead of the drawing, so its listeners run before the new picture
    // exists.
    m_lastRedrawPosition = p;
    onRedrawn(p);
    renderImplementation();
}

void MiniMapBase::finalizeUpdate(const rhi::RenderTarget& rendered)
{
    // The target is sampled with a mipmapped filter, so its lower levels have to match the new
    // picture before the anti-aliasing reads it. The final target's own levels can be made only
    // after that pass has written it.
    executor.generateMipMaps(rendered.getTexture(), rhi::MipMapLevels::FULL_CHAIN, std::nullopt);
    post::FXAA::render(m_finalTarget, rendered, executor);
    executor.generateMipMaps(m_finalTarget.getTexture(), rhi::MipMapLevels::FULL_CHAIN, std::nullopt);
    m_refreshRequested = false;
}

} // namespace vistrel::renderer::rl::overlay
