#include "rl/bvh/SunShadowBoxCulling.h"

#include "rl/culling/CullingBindings.h"
#include "rl/shadows/ShadowBias.h"

#include "cvars/CVarRegistry.h"
#include "foundation/Log.h"
#include "rhi/BufferObject.h"
#include "rhi/DrawCall.h"
#include "rhi/RenderExecutor.h"
#include "rhi/Texture2D.h"
#include "rhi/TransferOperation.h"

#include <array>
#include <chrono>
#include <future>

namespace vistrel::renderer::rl::bvh {

namespace {

constexpr std::string_view AllocateJob = "[BvhGlobalCulling::cullModels] Allocate GPU data";
constexpr std::string_view CullJob = "[BvhGlobalCulling::cullModels] Cull Bounding Boxes";
constexpr std::string_view ReleaseJob = "[BvhGlobalCulling::cullModels] Release GPU data";
constexpr std::string_view ReadSunJob = "[BvhGlobalCulling::cullModels] Read the sun's shadow map";

// The culling shaders' parameter block (std140, 200 bytes): only the view-projection, the view
// direction and the box count are read by the box test.
struct BoxTestParams {
    glm::mat4 viewProjection{1.0f};
    std::array<glm::vec4, 6> planes{};
    glm::vec3 view{0.0f};
    float farClip = 0.0f;
    glm::vec3 position{0.0f};
    float yProjectionFactor = 0.0f;
    std::uint32_t forceLod = 0;
    std::uint32_t boxCount = 0;
};
static_assert(sizeof(BoxTestParams) == 200);

} // namespace

struct SunShadowBoxCulling::GpuData {
    std::shared_ptr<rhi::VBO> instanceIndicesBuf;
    std::shared_ptr<rhi::VBO> boundingBoxesBuf;
    std::shared_ptr<rhi::VBO> modelInstancesBuf;
    std::shared_ptr<rhi::Texture2D> visibilityTexture;
};

SunShadowBoxCulling::SunShadowBoxCulling(rhi::RenderExecutor& executor, const rhi::GPUResourceAllocatorPtr& allocator,
                                         rhi::IJobScheduler& scheduler, unsigned long tag, const CVarRegistry& registry,
                                         const ShadowGeneratorDirectional& sunShadowGenerator,
                                         ISceneRenderingManager& scene)
    : rhi::GPUResourceAllocatorUser("BVH CULL", allocator)
    , m_executor(executor)
    , m_scheduler(scheduler, tag)
    , m_registry(registry)
    , m_sunShadowGenerator(sunShadowGenerator)
    , m_tileShadowGenerator(executor, scene, allocator)
{
}

SunShadowBoxCulling::~SunShadowBoxCulling() = default;

glm::uvec2 SunShadowBoxCulling::tileCount(const glm::vec2& frustumExtents, const glm::uvec2& resolution)
{
    if (resolution.x == 0 || resolution.y == 0) {
        return glm::uvec2(0);
    }
    const auto tiles = [](float extent, unsigned resolution) {
        return (unsigned(int(4.0f * extent)) + resolution - 1) / resolution;
    };
    return {tiles(frustumExtents.x, resolution.x), tiles(frustumExtents.y, resolution.y)};
}

const nextgen::detail::ShadowMapParams& SunShadowBoxCulling::readSun()
{
    m_scheduler.executeUntimedJob(
        [this](rhi::RenderExecutor&) {
            const std::shared_ptr<rhi::Texture2D> map = m_sunShadowGenerator.getShadowMap();
            m_sun.camera = m_sunShadowGenerator.getShadowCamera();
            m_sun.sceneBox = m_sunShadowGenerator.getSceneBox();
            m_sun.resolution = map ? map->getResolution(0) : glm::uvec2(0);
            m_sun.params = nextgen::detail::ShadowMapParams(m_registry, m_sunShadowGenerator);
            return false;
        },
        ReadSunJob, 0);
    m_sun.params.sceneBounds = &m_sun.sceneBox;
    return m_sun.params;
}

std::vector<std::uint8_t> SunShadowBoxCulling::test(const nextgen::detail::SunShadowCullingData& data,
                                                    const nextgen::detail::ShadowMapParams& params)
{
    const std::size_t count = data.boundingBoxData.size();
    const std::size_t pages = (count + VisibilityWidth - 1) / VisibilityWidth;
    std::vector<std::uint8_t> visibility(pages * VisibilityWidth, 0);
    if (count == 0) {
        return visibility;
    }
    // More boxes than the visibility texture holds cannot be told apart either.
    if (count > MaxBoxes) {
        LOGE << "Sun shadow culling: " << count << " boxes exceed the " << MaxBoxes
             << " one test holds; every one is kept";
        std::fill(visibility.begin(), visibility.end(), std::uint8_t(255));
        return visibility;
    }
    const glm::uvec2 resolution = m_sun.resolution;
    const glm::uvec2 tiles = tileCount(params.frustumExtents, resolution);
    // Without a map of the sun nothing can be told apart: every box stays, as when the tiles
    // are too many.
    if (resolution.x == 0 || resolution.y == 0 || uint64_t(tiles.x) * tiles.y > MaxTiles) {
        std::fill(visibility.begin(), visibility.end(), std::uint8_t(255));
        return visibility;
    }

    auto gpu = std::make_shared<GpuData>();
    m_scheduler.executeUntimedJob(
        [this, &data, gpu, pages](rhi::RenderExecutor&) {
            const auto memory = rhi::MemoryPropertyFlags(rhi::MemoryPropertyFlagBits::DEVICE_LOCAL_PREFERRED);
            const auto vertex =
                rhi::BufferUsageFlags(rhi::BufferUsageFlagBits::VERTEX) | rhi::BufferUsageFlagBits::TRANSFER_DST;
            const auto storage =
                rhi::BufferUsageFlags(rhi::BufferUsageFlagBits::STORAGE) | rhi::BufferUsageFlagBits::TRANSFER_DST;
            std::vector<std::uint32_t> indices(data.boundingBoxData.size());
            for (std::size_t i = 0; i < indices.size(); ++i) {
                indices[i] = std::uint32_t(i);
            }
            gpu->instanceIndicesBuf = allocateBufferPtr<rhi::VBO>(
                "BvhGlobalCulling::instanceIndicesBuf", unsigned(indices.size() * 4), indices.data(), vertex, memory);
            gpu->modelInstancesBuf = allocateBufferPtr<rhi::VBO>(
                "BvhGlobalCulling::modelInstancesBuf",
                unsigned(data.instanceData.size() * sizeof(nextgen::detail::CullingInstanceData)),
                data.instanceData.data(), storage, memory);
            gpu->boundingBoxesBuf = allocateBufferPtr<rhi::VBO>(
                "BvhGlobalCulling::boundingBoxesBuf",
                unsigned(data.boundingBoxData.size() * sizeof(nextgen::detail::BoundingBoxInstanceData)),
                data.boundingBoxData.data(), vertex | rhi::BufferUsageFlagBits::STORAGE, memory);
            gpu->visibilityTexture = allocate2DTexture(
                "BvhGlobalCulling::visibilityTexture", rhi::TextureFormat::R_8UI, glm::uvec2(VisibilityWidth, pages),
                culling::nearestSampler(), rhi::InitialClearState::CLEAR,
                rhi::TextureUsageFlags(rhi::TextureUsageFlagBits::STORAGE) | rhi::TextureUsageFlagBits::SAMPLED
                    | rhi::TextureUsageFlagBits::TRANSFER_SOURCE | rhi::TextureUsageFlagBits::TRANSFER_DEST
                    | rhi::TextureUsageFlagBits::BLIT_SOURCE | rhi::TextureUsageFlagBits::BLIT_DEST,
                rhi::MipMapLevels(1), memory, rhi::Multisample::SAMPLES_1, false);
            return false;
        },
        AllocateJob, 0);

    const auto boxCount = std::uint32_t(count);
    if (tiles.x == 1 && tiles.y == 1) {
        m_scheduler.executeUntimedJob(
            [this, gpu, boxCount, &visibility](rhi::RenderExecutor&) {
                // The map may have gone since it was read: then every box stays.
                const std::shared_ptr<rhi::Texture2D> map = m_sunShadowGenerator.getShadowMap();
                if (map) {
                    drawBoxes(*gpu, m_sunShadowGenerator.getShadowMapTarget(), m_sunShadowGenerator.getShadowCamera(),
                              map->getResolution(0), boxCount, visibility);
                } else {
                    std::fill(visibility.begin(), visibility.end(), std::uint8_t(255));
                }
                *gpu = GpuData();
                return false;
            },
            CullJob, 0);
        return visibility;
    }

    std::vector<std::uint8_t> scratch(visibility.size(), 0);
    std::vector<std::future<rhi::IJobScheduler::Microseconds>> tileJobs;
    const world::Camera& sun = m_sun.camera;
    for (unsigned j = 0; j < tiles.y; ++j) {
        for (unsigned k = 0; k < tiles.x; ++k) {
            const glm::vec3 centre =
                sun.getPosition()
                + sun.getRight() * (params.frustumExtents.x / float(resolution.x)) * (float(k) / float(tiles.x) - 0.5f)
                + sun.getUp() * (params.frustumExtents.y / float(resolution.y)) * (float(j) / float(tiles.y) - 0.5f);
            tileJobs.push_back(m_scheduler.enqueueUntimedJob(
                [this, gpu, boxCount, centre, resolution, &visibility, &scratch](rhi::RenderExecutor&) {
                    if (!m_tileShadowGenerator.getShadowMap()) {
                        m_tileShadowGenerator.initialize(resolution);
                    }
                    m_tileShadowGenerator.setLightSource(m_sun.sceneBox, m_sun.camera.getView(), centre,
                                                         m_sun.camera.getUp(), true);
                    m_tileShadowGenerator.drawShadowmap(ShadowBias{m_registry.r_sunShadowOffsetFactor.value,
                                                                   m_registry.r_sunShadowOffsetUnits.value, 0.0f});
                    drawBoxes(*gpu, m_tileShadowGenerator.getShadowMapTarget(), m_tileShadowGenerator.getShadowCamera(),
                              resolution, boxCount, scratch);
                    for (std::size_t i = 0; i < visibility.size(); ++i) {
                        visibility[i] |= scratch[i];
                    }
                    return false;
                },
                CullJob, 0));
        }
    }
    // The tile jobs use this call's bytes: none may be left queued or running when it returns,
    // also when the jobs are aborted.
    const auto waitForTiles = [&tileJobs] {
        for (auto& job : tileJobs) {
            job.wait();
        }
    };
    try {
        m_scheduler.executeUntimedJob(
            [this, gpu](rhi::RenderExecutor&) {
                *gpu = GpuData();
                m_tileShadowGenerator.uninitialize();
                return false;
            },
            ReleaseJob, 0);
    } catch (...) {
        waitForTiles();
        throw;
    }
    waitForTiles();
    for (auto& job : tileJobs) {
        job.get();
    }
    return visibility;
}

void SunShadowBoxCulling::drawBoxes(const GpuData& gpu, const rhi::RenderTarget& target, const world::Camera& camera,
                                    glm::uvec2 size, std::uint32_t boxCount, std::vector<std::uint8_t>& visibility)
{
    m_executor.clearTextureGpuData(gpu.visibilityTexture, glm::uvec4(0), 0);
    BoxTestParams block;
    block.viewProjection = camera.getViewProjMatrix();
    block.view = camera.getView();
    block.boxCount = boxCount;

    rhi::shader::UberParams params;
    params.setEmptyMacro("ORTHO", true);
    params.setConstant("FORCE_LOD", 0);
    rhi::DrawCall call;
    call.setShader("Vistrel/Culling/BoundingBoxCullTest.glsl", params);
    rhi::DrawCall::VertexInputInfo input;
    input.bindings[0] = {gpu.instanceIndicesBuf, 0, rhi::VertexFormat::R32_UINT, 4, 0, 1, 0};
    input.numBindings = 1;
    call.setVertexInputInfo(input);
    call.setRenderTargets(rhi::RenderTargetWithFlags{target, rhi::AttachmentLoadStoreFlags{}});
    call.viewportSize = size;
    call.attachResource("CullingParamsBuffer", rhi::DataBlock<128>::fromValue(block));
    call.storageBuffer("InstanceDataBuffer", gpu.modelInstancesBuf, culling::readOnly(), false, {});
    call.storageBuffer("BoundingBoxDataBuffer", gpu.boundingBoxesBuf, culling::readOnly(), false, {});
    call.uniformImageTexture(
        "CurrentVisibility",
        rhi::TextureImageBinding{gpu.visibilityTexture, rhi::ImageAccessType::READ_WRITE, rhi::ImageUnitFormat::R8UI},
        true);
    call.pipelineState.blend = rhi::BlendState(rhi::ColorBlendAttachment(rhi::ColorChannel::NONE), glm::vec4(0.0f));
    call.pipelineState.depthStencil = rhi::DepthStencilState(
        rhi::DepthState(true, rhi::CompareOperator::GREATER_OR_EQUAL, false), rhi::StencilState());
    call.pipelineState.rasterizer.cullFaceMode = rhi::CullFaceMode::BACK;
    call.pipelineState.rasterizer.discardState = rhi::DiscardState::RASTERIZE;
    call.setupDrawArraysInstancedBaseInstance(rhi::PrimitiveType::TRIANGLES, 0, 18, int(boxCount), 0);
    m_executor.executeDrawCall(call);

    rhi::TransferOperation readback(std::static_pointer_cast<rhi::TextureBase>(gpu.visibilityTexture),
                                    visibility.data(), MemoryAmount(visibility.size()), rhi::TextureFormat::R_8UI, 0u);
    readback.setWaitable(true);
    m_executor.executeTransferOperation(readback);
    readback.wait(std::chrono::seconds(20));
}

} // namespace vistrel::renderer::rl::bvh
