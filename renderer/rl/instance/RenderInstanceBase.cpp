#include "rl/instance/RenderInstanceBase.h"

#include "rhi/RendererErrorState.h"
#include "rl/scene/ISceneRenderingManager.h"
#include "rl/scene/SceneRendering.h"
#include "rl/frame/RenderingMode.h"
#include "rl/post/TemporalAA.h"
#include "rl/targets/AttachStencilOnly.h"
#include "rl/targets/GBuffer.h"

#include "rhi/ClearInfo.h"
#include "rhi/RenderExecutor.h"
#include "rhi/RenderTargetManager.h"
#include "rhi/Texture2D.h"
#include "rhi/TypedBuffers.h"

#include <glm/matrix.hpp>

#include <algorithm>
#include <cstring>

namespace vistrel::renderer::rl {

namespace {

world::Camera defaultCamera()
{
    return world::Camera(1.5707964f, CameraParams::HORIZONTAL, {1, 1}, {0.05f, 2000.0f});
}

constexpr rhi::MemoryPropertyFlags UniformMemory = rhi::MemoryPropertyFlags(
    int(rhi::MemoryPropertyFlagBits::DEVICE_LOCAL_PREFERRED) | int(rhi::MemoryPropertyFlagBits::DYNAMIC));
constexpr rhi::BufferUsageFlags UniformUsage =
    rhi::BufferUsageFlags(int(rhi::BufferUsageFlagBits::TRANSFER_DST) | int(rhi::BufferUsageFlagBits::UNIFORM));

rhi::TextureImageBinding storageWord(const rhi::RenderTarget& target)
{
    rhi::TextureImageBinding binding;
    // By target, so that a fresh pooled word is cleared before its first write.
    binding.texture = rhi::WeakRenderTarget(target);
    binding.access = rhi::ImageAccessType::WRITE;
    binding.format = rhi::ImageUnitFormat::R32UI;
    return binding;
}

void setMacros(rhi::shader::UberParams& params, const CVarRegistry& registry, RenderStyle style, GeometryPassType pass,
               GeometryType geometry, GeometryPassZTest zTest, bool animated, bool sectionPlane, bool imageStore)
{
    const bool white =
        style == RenderStyle::PAPER_MODEL || style == RenderStyle::POLYSTYROL || style == RenderStyle::DEPTH_PREPASS;
    params.setEmptyMacro("EMISSIVE", pass == GeometryPassType::EMISSIVE);
    params.setEmptyMacro("DECAL", geometry == GeometryType::DECAL);
    params.setEmptyMacro("ANIMATE_VEGETATION", animated);
    params.setEmptyMacro("LIGHTVIEW", style == RenderStyle::LIGHT_VIEW);
    params.setEmptyMacro("WHITEMODE", white);
    params.setEmptyMacro("SECTION_PLANE", sectionPlane && zTest != GeometryPassZTest::EQUAL_NO_WRITE);
    params.setConstant("FORCE_MATERIAL_TYPE", registry.r_forceMaterialType.value);
    params.setEmptyMacro("OPACITY_DITHER_Z_SEED", registry.r_opacityDitherZSeed.value);
    params.setEmptyMacro("FORCE_ROUGHNESS", registry.r_forceRoughness.value != -1.0f);
    params.setConstant("FORCE_ROUGHNESS_VALUE", registry.r_forceRoughness.value);
    params.setEmptyMacro("TEXTURE_LOD_BIAS", !white);
    params.setEmptyMacro("DEPTH_WRITE_ONLY",
                         pass == GeometryPassType::DEPTH_ONLY || pass == GeometryPassType::DEPTH_AND_VELOCITY);
    params.setEmptyMacro("IMAGE_STORE_GBUFFER", imageStore);
    params.setEmptyMacro("VELOCITY", pass == GeometryPassType::DEPTH_AND_VELOCITY
                                         || pass == GeometryPassType::GBUFFER_AND_VELOCITY);
    params.setEmptyMacro("ZTEST_COMPARE_EQUAL", zTest == GeometryPassZTest::EQUAL_NO_WRITE);
    params.setEmptyMacro("TEXTURE_CLASSIFICATION_BUCKETS", registry.r_textureClassificationDebug.value == 1);
    params.setEmptyMacro("TEXTURE_CLASSIFICATION_DENSITY", registry.r_textureClassificationDebug.value == 2);
    params.setEmptyMacro("DISPLACEMENT", geometry == GeometryType::DISPLACEMENT && registry.r_displacement.value);
}

} // namespace

RenderInstanceBase::RenderInstanceBase(rhi::RenderExecutor& executorToUse,
                                       const std::shared_ptr<rhi::RenderTargetManager>& manager,
                                       ISceneRenderingManager& scene, const rhi::GPUResourceAllocatorPtr& allocator,
                                       const CVarRegistry& registryToUse)
    : GPUResourceAllocatorUser("RenderInstanceBase", allocator)
    , RendererSubclass(executorToUse, manager)
    , registry(registryToUse)
    , sceneRenderingManager(scene)
    , currentCamera(defaultCamera())
    , lastCamera(defaultCamera())
    , cameraBuffer(currentCamera)
{
    using rhi::DrawType;
    cullingId = sceneRenderingManager.registerForCulling(
        {DrawType::OPAQUE_DRAW_STD, DrawType::OPAQUE_DRAW_DOUBLESIDED, DrawType::OPAQUE_DRAW_DISPLACED,
         DrawType::OPAQUE_DRAW_DISPLACED_DOUBLESIDED, DrawType::TRANSPARENT_DRAW, DrawType::EMISSIVE_DRAW,
         DrawType::EMISSIVE_DRAW_DISPLACED, DrawType::WATER_DRAW, DrawType::GRASS_DRAW,
         DrawType::ANIM_VEGETATION_DRAW});
}

RenderInstanceBase::~RenderInstanceBase()
{
    sceneRenderingManager.unregisterFromCulling(cullingId);
}

void RenderInstanceBase::setCamera(const world::Camera& camera, IWatchdog* watchdog, float subsampleFactor,
                                   float upscaleFactor)
{
    currentCamera = camera;
    currentCamera.setSubsampleOrUpscaleFactor(subsampleFactor, upscaleFactor);
    if (fboManager) {
        fboManager->resizeRelativeFramebufferTextures(currentCamera.getResolution(), subsampleFactor, upscaleFactor,
                                                      watchdog);
    }
}

glm::uvec2 RenderInstanceBase::getResolution() const
{
    return currentCamera.getResolution();
}

void RenderInstanceBase::initializeCameraBuffer()
{
    cameraBuffer.buffer.reset();
    const world::CameraUbo::Record data = world::CameraUbo::GetCameraData(currentCamera, lastCamera, 0, 0);
    cameraBuffer.buffer = allocateBufferPtr<rhi::UniformBuffer>("RenderInstanceBase::CameraUBO", world::CameraUbo::SIZE,
                                                                data.data(), UniformUsage, UniformMemory);
}

void RenderInstanceBase::updateCameraBuffer(unsigned randomSeed, unsigned frameSampleIndex)
{
    if (!cameraBuffer.buffer) {
        initializeCameraBuffer();
    }
    const world::CameraUbo::Record data =
        world::CameraUbo::GetCameraData(currentCamera, lastCamera, randomSeed, frameSampleIndex);
    executor.updateBufferData(*cameraBuffer.buffer, data.data(), MemoryAmount(data.size()), MemoryOffset(0));
}

void RenderInstanceBase::setCurrentCameraAsLastCamera()
{
    if (!registry.r_freezeLastCamera.value) {
        lastCamera = currentCamera;
    }
}

std::array<uint8_t, RenderInstanceBase::GBufferUboSize>
RenderInstanceBase::makeGBufferParams(const glm::vec4& sectionPlane, std::optional<float> textureLodBias) const
{
    std::array<uint8_t, GBufferUboSize> block{};
    const auto put = [&block](size_t offset, const auto& value) {
        std::memcpy(block.data() + offset, &value, sizeof(value));
    };
    put(0, glm::mat4(lastCamera.getUnjitteredProjectionMat4() * lastCamera.getViewMatrix()));
    const glm::vec3 normal(sectionPlane);
    put(64, glm::vec4(normal, sectionPlane.w - glm::dot(normal, currentCamera.getPosition())));
    // The wind that sways vegetation and grass, now and one frame ago.
    const ISceneRenderingManager::VegetationWind wind = sceneRenderingManager.getVegetationWind();
    put(80, wind.scroll);
    put(96, sceneRenderingManager.getWindVector());
    put(112, wind.previousScroll);
    put(128, wind.previousWind);
    put(144, currentCamera.getScaledJitterOffset());
    put(152, textureLodBias.value_or(registry.r_textureLodBias.value));
    return block;
}

void RenderInstanceBase::updateGBufferUbo(const glm::vec4& sectionPlane, std::optional<float> textureLodBias)
{
    const std::array<uint8_t, GBufferUboSize> block = makeGBufferParams(sectionPlane, textureLodBias);
    if (!gBufferUbo) {
        gBufferUbo = allocateBufferPtr<rhi::UniformBuffer>("RenderInstance::GBufferUbo", GBufferUboSize, block.data(),
                                                           UniformUsage, UniformMemory);
        return;
    }
    executor.updateBufferData(*gBufferUbo, block.data(), MemoryAmount(block.size()), MemoryOffset(0));
}

bool RenderInstanceBase::isAnimatedVegetation(GeometryType geometry) const
{
    return geometry == GeometryType::VEGETATION
           && ISceneRenderingManager::windBlows(sceneRenderingManager.getWindVector())
           && sceneRenderingManager.getVegetationWind().noise;
}

rhi::DrawCall RenderInstanceBase::prepareGBufferShaderDrawCall(
    const GBuffer* gBuffer, const rhi::RenderTarget& target, RenderStyle style, GeometryPassType pass,
    GeometryType geometry, GeometryPassZTest zTest, const world::CameraUbo::CameraBuffer& buffer, bool /*wireframe*/,
    std::optional<glm::vec4> sectionPlane, std::optional<float> /*lodBias*/, bool writeStencil) const
{
    const bool web = registry.sys_gpu.value == static_cast<int>(rhi::GpuMode::WEB);
    const bool animated = isAnimatedVegetation(geometry);
    const bool imageStore = !web && pass == GeometryPassType::GBUFFER && zTest == GeometryPassZTest::EQUAL_NO_WRITE
                            && registry.r_gBufferImageStore.value;
    rhi::shader::UberParams params;
    setMacros(params, registry, style, pass, geometry, zTest, animated, sectionPlane.has_value(), imageStore);
    if (!web) {
        setSceneTextureMacros(params, sceneRenderingManager);
    }

    rhi::DrawCall call;
    call.setShader(getGBufferShader(), params);

    // Attachments: depth first, then the colour words.
    const bool depthPass = pass == GeometryPassType::DEPTH_ONLY || pass == GeometryPassType::DEPTH_AND_VELOCITY;
    if (gBuffer != nullptr) {
        const GBuffer& g = *gBuffer;
        if (pass == GeometryPassType::DEPTH_AND_VELOCITY && animated) {
            call.setRenderTargets(g[GBufferTarget::DEPTH], g[GBufferTarget::VELOCITY]);
        } else if (imageStore) {
            call.setRenderTargets(target);
            call.uniformImageTexture("GBufferAlbedo", storageWord(g[GBufferTarget::ALBEDO_MATERIAL]), true);
            call.uniformImageTexture("GBufferNormals", storageWord(g[GBufferTarget::NORMAL]), true);
            call.uniformImageTexture("GBuffeNormalsGeometric", storageWord(g[GBufferTarget::GEOMETRIC_NORMAL]), true);
        } else if (depthPass) {
            call.setRenderTargets(target);
        } else if (pass == GeometryPassType::GBUFFER) {
            call.setRenderTargets(g[GBufferTarget::DEPTH], g[GBufferTarget::ALBEDO_MATERIAL], g[GBufferTarget::NORMAL],
                                  g[GBufferTarget::GEOMETRIC_NORMAL]);
        } else if (pass == GeometryPassType::GBUFFER_AND_VELOCITY) {
            call.setRenderTargets(g[GBufferTarget::DEPTH], g[GBufferTarget::ALBEDO_MATERIAL], g[GBufferTarget::NORMAL],
                                  g[GBufferTarget::GEOMETRIC_NORMAL], g[GBufferTarget::VELOCITY]);
        }
    } else if (depthPass || imageStore) {
        call.setRenderTargets(target);
    }

    // Pipeline state.
    rhi::PipelineState& state = call.pipelineState;
    state.rasterizer.cullFaceMode = rhi::CullFaceMode::BACK;
    if (pass == GeometryPassType::EMISSIVE) {
        state.blend = rhi::BlendState(rhi::ColorBlendAttachment(rhi::BlendOperation::ADD, rhi::BlendFactor::ONE,
                                                                rhi::BlendFactor::ONE, rhi::ColorChannel::ALL),
                                      glm::vec4(0.0f));
        state.depthStencil =
            rhi::DepthStencilState(rhi::DepthState(true, rhi::CompareOperator::EQUAL, false), rhi::StencilState());
    } else {
        state.blend = rhi::BlendState();
        state.depthStencil = rhi::DepthStencilState(rhi::GetGeometryWriteDepthState(true), rhi::StencilState());
    }
    if (writeStencil) {
        const bool ownVelocity =
            animated
            && (zTest == GeometryPassZTest::EQUAL_NO_WRITE || pass == GeometryPassType::DEPTH_AND_VELOCITY
                || pass == GeometryPassType::GBUFFER_AND_VELOCITY);
        state.depthStencil.stencil = rhi::StencilState(
            true, rhi::StencilOperationState(rhi::StencilOperation::KEEP, rhi::StencilOperation::REPLACE,
                                             rhi::StencilOperation::KEEP, rhi::CompareOperator::ALWAYS, 0xFF, 0xFF,
                                             ownVelocity ? 192u : 128u));
    }
    if (pass == GeometryPassType::DEPTH_ONLY) {
        for (rhi::ColorBlendAttachment& attachment : state.blend.attachments) {
            attachment.colorWriteMask = rhi::ColorChannel::NONE;
        }
    }
    if (zTest == GeometryPassZTest::EQUAL_NO_WRITE) {
        state.depthStencil.depth = rhi::DepthState(true, rhi::CompareOperator::EQUAL, false);
    }
    if (geometry == GeometryType::DECAL) {
        state.depthStencil.depth = rhi::GetGeometryWriteDepthState(false);
        state.rasterizer.cullFaceMode = rhi::CullFaceMode::NONE;
    }

    // Resources.
    if (buffer.buffer) {
        call.uniformBuffer("CameraDataUbo", buffer.buffer);
    }
    if (animated) {
        call.uniformSampler("NoiseTexture",
                            std::static_pointer_cast<rhi::TextureBase>(sceneRenderingManager.getVegetationWind().noise),
                            rhi::SamplerSpecification(rhi::TextureFilter::LINEAR_MIPMAP_LINEAR,
                                                      rhi::TextureFilter::LINEAR, rhi::TextureWrapMode::REPEAT,
                                                      rhi::TextureWrapMode::REPEAT, rhi::TextureWrapMode::REPEAT));
    }
    if (!web) {
        if (const std::shared_ptr<rhi::BufferObject> instances = sceneRenderingManager.getModelInstanceBuffer()) {
            call.storageBuffer("InstanceDataBuffer", instances,
                               rhi::BufferAccessDirectionFlags(rhi::BufferAccessDirectionFlagBits::READ), false, {});
        }
        sceneRenderingManager.updateMaterialUniforms(call);
        // Front faces until the scene draws tell the side per draw.
        call.attachResource("FrontBacksideMaterial", rhi::DataBlock<64>::fromValue(int32_t(0)),
                            rhi::BindingFlags(rhi::BindingFlagBits::OPTIONAL));
    }
    // The web scene binds its own model records and materials, but the pass parameters are the
    // view's on both paths.
    const bool needsParams = pass >= GeometryPassType::GBUFFER
                             || (sectionPlane.has_value() && zTest != GeometryPassZTest::EQUAL_NO_WRITE) || animated;
    if (needsParams && gBufferUbo) {
        call.uniformBuffer("GBufferParams", gBufferUbo);
    }
    return call;
}

RenderStyle determineRenderStyle(const CVarRegistry& registry)
{
    if (registry.r_polystyrolMode.value) {
        return RenderStyle::POLYSTYROL;
    }
    if (registry.r_paperModelMode.value) {
        return RenderStyle::PAPER_MODEL;
    }
    if (registry.r_lightView.value) {
        return RenderStyle::LIGHT_VIEW;
    }
    return RenderStyle::STANDARD;
}

void RenderInstanceBase::gBufferStaticVelocitiesPass(GBuffer& gBuffer)
{
    const rhi::RenderTarget& depth = gBuffer[GBufferTarget::DEPTH];
    if (depth.needsClear()) {
        rhi::ClearInfo clear;
        clear.aspectMask = rhi::ClearInfo::DEPTH | rhi::ClearInfo::STENCIL;
        rhi::RenderTarget target = depth;
        executor.clearRenderTargets(clear, &target, 1);
    }
    rhi::DrawCall call;
    call.setShader("Vistrel/Frame/FillStaticVelocities.glsl", {});
    call.setRenderTargets(gBuffer[GBufferTarget::VELOCITY], rhi::attachStencilOnly(depth));
    rhi::PipelineState& state = call.pipelineState;
    state.blend = rhi::BlendState();
    // Depth writes stay off: the depth is attached read-only while the pass samples it.
    state.depthStencil = rhi::DepthStencilState(
        rhi::DepthState(false, rhi::CompareOperator::LESS, false),
        rhi::StencilState(true, rhi::StencilOperationState(rhi::StencilOperation::KEEP, rhi::StencilOperation::KEEP,
                                                           rhi::StencilOperation::KEEP, rhi::CompareOperator::NOT_EQUAL,
                                                           0x40, 0xFF, 0x40)));
    state.rasterizer.cullFaceMode = rhi::CullFaceMode::NONE;
    call.uniformBuffer("CameraDataUbo", cameraBuffer.buffer);
    call.uniformSampler("DepthTex", depth, depth.getTextureSamplingParameters());
    // Inverted once here rather than for every pixel.
    call.attachResource("FillStaticVelocitiesParameters",
                        rhi::DataBlock<64>::fromValue(glm::inverse(currentCamera.getUnjitteredProjectionMat4())));
    executor.executeDrawCall(call);
}

rhi::RenderTargetParameters RenderInstanceBase::FinalImageParameters(const char* name, glm::uvec2 size)
{
    rhi::TextureDefinitionParameters texture;
    texture.texFormat = rhi::TextureFormat::RGBA_8;
    texture.resolution = glm::uvec3(size, 0);
    rhi::RenderTargetParameters parameters(name, texture, rhi::ResolutionType::Absolute, glm::vec2(1.0f));
    parameters.usage |= rhi::TextureUsageFlagBits::TRANSFER_SOURCE;
    return parameters;
}

void RenderInstanceBase::jitterCameraAndUpdateBuffer(const RenderingMode& renderingMode,
                                                     const post::TemporalAA& temporalAA, bool jitter)
{
    const unsigned sampleIndex = renderingMode.currentFrameSampleIndex();
    if (jitter && registry.r_tempAa.value) {
        const bool accumulating =
            renderingMode.getFrameAccumulationState() == RenderingMode::FrameAccumulationState::CONVERGING;
        currentCamera.jitterFrustum(
            temporalAA.getJitter(accumulating, currentCamera.getUpsampleFactor().x, sampleIndex));
    }
    updateCameraBuffer(unsigned(RenderingMode::GeneratePerFrameRandomNumberGenerationSeed(sampleIndex)), sampleIndex);
}

} // namespace vistrel::renderer::rl
