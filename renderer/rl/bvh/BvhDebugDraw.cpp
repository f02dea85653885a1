/*
 * Turns a debug mode into shader macros, uniforms and one dispatch that writes the debug target.
 * The public draw picks the hardware or the software path from the updater's dynamic type. Both
 * paths then run the same steps: get the target, set the mode's macros and material bindings,
 * attach the camera block, and execute through the updater. Failures travel back as text, where an
 * empty string means success, and the draw overloads turn a failure into an empty target beside
 * that text.
 */
#include "rl/bvh/BvhDebugDraw.h"

#include "rl/bvh/BvhStrategy.h"
#include "rl/bvh/VulkanRaytracingAccelerationStructureUpdateManager.h"
#include "rl/scene/SceneRendering.h"
#include "rl/scene/SceneRenderingManager.h"

#include "cvars/CVarRegistry.h"
#include "foundation/Log.h"
#include "rhi/DrawCall.h"
#include "rhi/RenderExecutor.h"
#include "rhi/RenderTargetManager.h"
#include "rhi/RendererErrorState.h"
#include "rhi/Texture2D.h"

#include <glm/mat3x3.hpp>

#include <cmath>
#include <exception>

namespace vistrel::renderer::rl::bvh {

namespace {

// Both paths use this one source. The hardware path sets RTX_BVH_DEBUG_INTERFACE to tell them
// apart.
constexpr const char* DebugShader = "Vistrel/GI/BvhDebugDraw.glsl";
// The compute stage's work groups are 8 x 8.
constexpr uint32_t GroupSize = 8;

// The tree's root, beside the fixed parameter block.
struct BvhDebugTree {
    uint32_t root = 0;
    // Fills the block up to 16 bytes: 4 for the root and 12 here.
    uint32_t padding[3] = {0, 0, 0};
};

// The image format here has to agree with the RGBA_8 texture that debugTarget asks for. The
// binding refers to the target weakly, so the caller's RenderTarget must stay alive until the call
// has been executed.
rhi::TextureImageBinding outputImage(const rhi::RenderTarget& target)
{
    rhi::TextureImageBinding binding;
    binding.texture = rhi::WeakRenderTarget(target);
    binding.access = rhi::ImageAccessType::WRITE;
    binding.format = rhi::ImageUnitFormat::RGBA8;
    binding.mipLevelCount = 1;
    return binding;
}

// Modes listed here get the scene's material bindings in updateParamsBasedOnMode. A new mode that
// samples material textures has to be added.
bool usesSceneTextures(BvhDebugDraw::DebugMode mode) noexcept
{
    using Mode = BvhDebugDraw::DebugMode;
    return mode == Mode::TEXTURES || mode == Mode::UVS || mode == Mode::ALBEDO_MIPLEVELS;
}

bool usesLightmaps(BvhDebugDraw::DebugMode mode) noexcept
{
    // A range test on the enum values, 8 to 11 at present. It relies on the lightmap modes staying
    // contiguous, with LIGHTMAP_UVS first and LIGHTMAP_ID last.
    const auto value = int32_t(mode);
    return value >= int32_t(BvhDebugDraw::DebugMode::LIGHTMAP_UVS)
           && value <= int32_t(BvhDebugDraw::DebugMode::LIGHTMAP_ID);
}

} // namespace

namespace detail {

std::string getModeString(BvhDebugDraw::DebugMode mode)
{
    using Mode = BvhDebugDraw::DebugMode;
    // There is no default label, so a compiler that warns about unhandled enumerators can point
    // out a new mode. A number cast to the enum without matching a mode leaves the switch and
    // reaches the return below.
    switch (mode) {
    case Mode::WIREFRAME:
        return "WIREFRAME";
    case Mode::ALBEDO:
        return "ALBEDO";
    case Mode::NORMALS:
        return "NORMALS";
    case Mode::TEXTURES:
        return "TEXTURES";
    case Mode::UVS:
        return "UVS";
    case Mode::BARYCENTRIC:
        return "BARYCENTRIC";
    case Mode::ALBEDO_MIPLEVELS:
        return "ALBEDO_MIPLEVELS";
    case Mode::LIGHTMAP_UVS:
        return "LIGHTMAP_UVS";
    case Mode::LIGHTMAPS:
        return "LIGHTMAPS";
    case Mode::LIGHTMAPSIZES:
        return "LIGHTMAPSIZES";
    case Mode::LIGHTMAP_ID:
        return "LIGHTMAP_ID";
    case Mode::ALPHA_MATERIAL:
        return "ALPHA_MATERIAL";
    }
    return "<unknown>";
}

void updateParamsBasedOnMode(BvhDebugDraw::DebugMode mode, rhi::DrawCall& drawCall,
                             BVHDebugDrawShader::DebugDrawParameters& parameters, rhi::shader::UberParams& uberParams,
                             const SceneRenderingManager& scene)
{
    // The mode's own name is always defined as a macro. The two groups below exclude each other,
    // so a mode gets lightmaps, scene textures or neither.
    uberParams.setEmptyMacro(getModeString(mode), true);
    if (usesLightmaps(mode)) {
        uberParams.setEmptyMacro("USE_LIGHTMAPS", true);
    } else if (usesSceneTextures(mode)) {
        uberParams.setEmptyMacro("USE_SCENETEXTURES", true);
        updateMaterialUniforms(drawCall, scene);
        // The count goes out twice, in the parameter block and as a resource of its own. This
        // function must therefore run before updateUniformValues, which attaches the block.
        parameters.materialCount = uint32_t(scene.getMaterialDataManager().getNumberOfMaterials());
        drawCall.attachResource("MaterialCount", rhi::DataBlock<128>::fromValue(parameters.materialCount),
                                rhi::BindingFlags(rhi::BindingFlagBits::OPTIONAL));
        // This mode builds on the textured one: it ends up with ALBEDO_MIPLEVELS,
        // USE_SCENETEXTURES, TEXTURES and DEBUG_MIPLEVELS all defined.
        if (mode == BvhDebugDraw::DebugMode::ALBEDO_MIPLEVELS) {
            uberParams.setEmptyMacro("TEXTURES", true);
            uberParams.setEmptyMacro("DEBUG_MIPLEVELS", true);
        }
    }
}

} // namespace detail

// The registry and the scene are kept as references and must outlive this object.
BvhDebugDraw::BvhDebugDraw(rhi::RenderExecutor& executor, const CVarRegistry& registry,
                           const std::shared_ptr<rhi::RenderTargetManager>& targets, rhi::GpuMode gpuMode,
                           const SceneRenderingManager& scene)
    : RendererSubclass(executor, targets)
    , m_registry(registry)
    , m_gpuMode(gpuMode)
    , m_scene(scene)
{
}

BvhDebugDraw::~BvhDebugDraw() = default;

std::pair<rhi::RenderTarget, std::string>
BvhDebugDraw::draw(const std::shared_ptr<AccelerationStructureUpdaterBase>& updater, const world::Camera& camera,
                   const std::shared_ptr<rhi::Texture2D>& exposure, int instance, DebugMode mode)
{
    // A dynamic_cast of a null pointer yields null, so a missing updater falls through both tests
    // to the last return without a check of its own.
    if (auto* hardware = dynamic_cast<vulkan::VulkanRaytracingAccelerationStructureUpdateManager*>(updater.get())) {
        if (hardware->hasValidAccelerationStructure(instance)) {
            return draw(*hardware, camera, exposure, instance, mode);
        }
        return {};
    }
    if (auto* software = dynamic_cast<BvhStrategy*>(updater.get())) {
        // The instance is not passed on: the software path always traces the primary one.
        return draw(*software, camera, exposure, mode);
    }
    return {};
}

rhi::RenderTarget BvhDebugDraw::debugTarget()
{
    rhi::TextureDefinitionParameters texture;
    texture.texFormat = rhi::TextureFormat::RGBA_8;
    rhi::RenderTargetParameters parameters("BvhDebug", texture, rhi::ResolutionType::RelativeToShading,
                                           glm::vec2(1.0f));
    // The shaders write the target as a storage image, which needs this usage flag on top of the
    // default ones.
    parameters.usage |= rhi::TextureUsageFlagBits::STORAGE;
    return fboManager->getTextureForRenderTarget(parameters);
}

std::pair<rhi::RenderTarget, std::string> BvhDebugDraw::draw(BvhStrategy& strategy, const world::Camera& camera,
                                                             const std::shared_ptr<rhi::Texture2D>& exposure,
                                                             DebugMode mode)
{
    // Tested before the target is requested, so a strategy that is not ready costs no render
    // target.
    if (!strategy.isReadyForUse()) {
        return {rhi::RenderTarget(), "No BVH available"};
    }
    const rhi::RenderTarget target = debugTarget();
    const std::string failure = drawGPUCompute(strategy, camera, exposure, mode, target);
    if (!failure.empty()) {
        return {rhi::RenderTarget(), failure};
    }
    return {target, detail::getModeString(mode)};
}

// Builds the whole call before executing it: output image, then the mode's macros and uniforms
// through prepareDrawcall, then the tree root and the dispatch size. The strategy itself runs the
// call, and its refusal becomes the returned text.
std::string BvhDebugDraw::drawGPUCompute(BvhStrategy& strategy, const world::Camera& camera,
                                         const std::shared_ptr<rhi::Texture2D>& exposure, DebugMode mode,
                                         const rhi::RenderTarget& target)
{
    rhi::DrawCall call;
    call.uniformImageTexture("outputImage", outputImage(target), true);
    const glm::uvec2 size = target.getTargetTextureResolution();
    std::string shaderName;
    rhi::shader::UberParams uberParams;
    // Fills in the shader name and the macros as well as the call, so it has to come before the
    // execution below.
    const std::string failure = prepareDrawcall(strategy, camera, exposure, mode, call, shaderName, uberParams, size);
    if (!failure.empty()) {
        return failure;
    }
    BvhDebugTree tree;
    // The root must belong to the same instance whose buffers prepareDrawcall binds and which
    // executes the call, here Primary in all three places.
    tree.root = strategy.getNodeSet(BvhInstance::Primary).root;
    call.attachResource("BvhDebugTree", rhi::DataBlock<128>::fromValue(tree));
    // The size is given in pixels, not in groups: 1920 x 1080 pixels correspond to 240 x 135
    // groups of 8 x 8.
    call.setupComputeDispatchWorkItemsAndGroupSize(glm::uvec3(size, 1), glm::uvec3(GroupSize, GroupSize, 1));
    if (!strategy.executeRaytracingCall(call, shaderName, uberParams, 0, BvhInstance::Primary)) {
        return "No BVH available";
    }
    return {};
}

std::string BvhDebugDraw::prepareDrawcall(BvhStrategy& strategy, const world::Camera& camera,
                                          const std::shared_ptr<rhi::Texture2D>& exposure, DebugMode mode,
                                          rhi::DrawCall& drawCall, std::string& shaderName,
                                          rhi::shader::UberParams& uberParams, glm::uvec2 outputSize)
{
    // Only a warning; the draw goes on in the requested mode.
    if (mode == DebugMode::ALPHA_MATERIAL) {
        LOGW << "Alpha material (in reflections) not supported with SWRT";
    }
    // The mode is replaced before any macro is set, so the shader variant and the material
    // bindings below both follow ALBEDO.
    if (mode == DebugMode::UVS && m_registry.sys_gpu.value <= 1) {
        LOGW << "Resetting debug mode to ALBEDO due to the lack of textured BVH tracing support on AMD.";
        mode = DebugMode::ALBEDO;
    }
    // Value-initialised, so the material count stays 0 for modes that do not use scene textures.
    BVHDebugDrawShader::DebugDrawParameters parameters{};
    detail::updateParamsBasedOnMode(mode, drawCall, parameters, uberParams, m_scene);
    uberParams.setEmptyMacro("USE_SHARED_MEMORY", m_registry.r_bvhSharedMemory.value != 0);
    strategy.updateDrawcallUberParams(uberParams);
    shaderName = DebugShader;
    drawCall.pipelineState = rhi::PipelineState();
    const std::string failure = updateUniformValues(drawCall, parameters, camera, exposure, mode, outputSize);
    if (failure.empty()) {
        // The strategy's own uniforms are added last, and only to a call whose parameters were
        // filled without failure.
        strategy.updateDrawcallUniforms(drawCall, BvhInstance::Primary);
    }
    return failure;
}

// Fills the camera part of the block and attaches it. It returns an empty text on every path, and
// the material count must already be in the block when it is called.
std::string BvhDebugDraw::updateUniformValues(rhi::DrawCall& drawCall,
                                              BVHDebugDrawShader::DebugDrawParameters& parameters,
                                              const world::Camera& camera,
                                              const std::shared_ptr<rhi::Texture2D>& exposure, DebugMode mode,
                                              glm::uvec2 outputSize) const
{
    parameters.xyToPos = camera.getXYToPos();
    parameters.position = camera.getPosition();
    parameters.one = 1.0f;
    // Cutting the matrix to 3 x 3 drops the translation. The camera's position travels separately
    // in the block.
    parameters.inverseRotation = glm::mat4(glm::mat3(camera.getInverseViewMatrix()));
    const bool orthographic = camera.getProjectionType() == ProjectionType::Orthographic;
    if (orthographic) {
        // A window of (-10, 10, -5, 5) is sent as (20, 10, -10, -5): the size first, then the
        // lower left corner.
        const glm::vec4 window = camera.getOrthoWindow();
        // The window as left, right, bottom, top.
        parameters.orthoWindow = glm::vec4(window.y - window.x, window.w - window.z, window.x, window.z);
    }
    // At least one row, so an empty resolution cannot cause a division by zero in the next line.
    const float rows = float(std::max(camera.getResolution().y, 1u));
    // At distance 1 the view is 2 * tan(fov / 2) high. Dividing by the rows gives one pixel's
    // height and atan its angle: 90 degrees over 1080 rows gives about 0.00185 radians.
    parameters.pixelAngle = std::atan(2.0f * std::tan(camera.getVerticalFov() / 2.0f) / rows);
    parameters.projectionType = orthographic ? 1 : 0;
    parameters.lightBrightness = m_registry.r_lightBrightness.value;
    parameters.outputSize = outputSize;
    // Only the lightmap mode binds the exposure. The binding is optional, and a null texture is
    // simply left out.
    if (mode == DebugMode::LIGHTMAPS && exposure) {
        drawCall.uniformSampler("exposure", std::shared_ptr<rhi::TextureBase>(exposure), rhi::SamplerSpecification(),
                                rhi::BindingFlags(rhi::BindingFlagBits::OPTIONAL));
    }
    // Attached after every field has been written, because the block is made from the values as
    // they stand here.
    drawCall.attachResource("DebugDrawParams", rhi::DataBlock<128>::fromValue(parameters));
    return {};
}

// Unlike the dispatching overload, this one does not ask for a valid structure first. A call the
// manager cannot execute comes back as the "No BVH available" text.
std::pair<rhi::RenderTarget, std::string>
BvhDebugDraw::draw(vulkan::VulkanRaytracingAccelerationStructureUpdateManager& manager, const world::Camera& camera,
                   const std::shared_ptr<rhi::Texture2D>& exposure, int instance, DebugMode mode)
{
    const rhi::RenderTarget target = debugTarget();
    const std::string failure = drawWithVulkanRaytracing(manager, camera, exposure, instance, mode, target);
    if (!failure.empty()) {
        return {rhi::RenderTarget(), failure};
    }
    return {target, detail::getModeString(mode)};
}

std::string BvhDebugDraw::drawWithVulkanRaytracing(vulkan::VulkanRaytracingAccelerationStructureUpdateManager& manager,
                                                   const world::Camera& camera,
                                                   const std::shared_ptr<rhi::Texture2D>& exposure, int instance,
                                                   DebugMode mode, const rhi::RenderTarget& target)
{
    // Everything from the macros to the execution is inside the try, so a standard exception
    // thrown while preparing or running the call ends as a message and not in the caller's frame.
    try {
        rhi::shader::UberParams uberParams;
        uberParams.setEmptyMacro("RTX_BVH_DEBUG_INTERFACE", true);
        rhi::DrawCall call;
        call.uniformImageTexture("outputImage", outputImage(target), true);
        const glm::uvec2 size = target.getTargetTextureResolution();
        // One launch per pixel of the target, without the work groups of the compute path.
        call.setupRaytracingDispatch(glm::uvec3(size, 1), 1);
        BVHDebugDrawShader::DebugDrawParameters parameters{};
        detail::updateParamsBasedOnMode(mode, call, parameters, uberParams, m_scene);
        // The output size is sent as zero here; only the compute path passes the real one.
        updateUniformValues(call, parameters, camera, exposure, mode, glm::uvec2(0));
        if (!manager.executeRaytracingCall(call, DebugShader, uberParams, instance, BvhInstance::Primary)) {
            return "No BVH available";
        }
    } catch (const std::exception& error) {
        LOGE << "Exception occurred in BVH debug draw:" << error.what();
        return error.what();
    }
    return {};
}

} // namespace vistrel::renderer::rl::bvh
