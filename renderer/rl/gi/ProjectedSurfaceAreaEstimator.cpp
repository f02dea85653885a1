#include "rl/gi/ProjectedSurfaceAreaEstimator.h"

#include "rl/bvh/BvhMeshlet.h"

#include "foundation/Log.h"
#include "foundation/math/MathUtils.h"
#include "foundation/progress/IProgressReport.h"
#include "rhi/DepthStencilState.h"
#include "rhi/RenderExecutor.h"
#include "rhi/ResourceBindings.h"
#include "rhi/TypedBuffers.h"
#include "rhi/shader/UberParams.h"
#include "world/models/ModelData.h"
#include "world/models/ModelEntity.h"

#include <glm/common.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/vector_relational.hpp>

#include <algorithm>
#include <array>
#include <cstring>

namespace vistrel::renderer::rl::gi {

namespace {

constexpr const char* Shader = "Vistrel/GI/SurfaceAreaEstimation.glsl";
constexpr const char* CounterName = "AtomicCtr";
constexpr const char* ParamsName = "SurfaceAreaEstimationParams";

struct SurfaceAreaEstimationParams {
    glm::mat4 viewProjection;
    int32_t pass = 0;
};
static_assert(sizeof(SurfaceAreaEstimationParams) == 68);

rhi::BufferUsageFlags counterUsage()
{
    return rhi::BufferUsageFlags(rhi::BufferUsageFlagBits::TRANSFER_SRC) | rhi::BufferUsageFlagBits::TRANSFER_DST
           | rhi::BufferUsageFlagBits::STORAGE;
}

bool hasInstance(const world::ModelData& model)
{
    return !model.getLinkedEntites().empty();
}

// The pixels of the target that the positions' triangles can cover in a view (a pixel of margin
// around their projected corners): the draws clear and raster only there. A meshlet is a small
// part of its model's box; clearing the whole target for each of its views cost more than
// drawing it.
rhi::DrawCall::Scissor footprint(const glm::mat4& viewProjection, const std::vector<glm::vec3>& positions, size_t count)
{
    const auto size = int32_t(ProjectedSurfaceAreaEstimator::TargetSize);
    glm::vec2 low(static_cast<float>(size));
    glm::vec2 high(0.0f);
    for (size_t k = 0; k < count; ++k) {
        const glm::vec4 clip = viewProjection * glm::vec4(positions[k], 1.0f);
        // Orthographic: w is 1. Pixel rows follow the normalised y upwards, as the viewport maps it.
        const glm::vec2 pixel = (glm::vec2(clip) / clip.w * 0.5f + 0.5f) * float(size);
        low = glm::min(low, pixel);
        high = glm::max(high, pixel);
    }
    const glm::ivec2 first = glm::clamp(glm::ivec2(glm::floor(low)) - 1, glm::ivec2(0), glm::ivec2(size));
    const glm::ivec2 last = glm::clamp(glm::ivec2(glm::ceil(high)) + 1, glm::ivec2(0), glm::ivec2(size));
    rhi::DrawCall::Scissor scissor;
    if (glm::all(glm::lessThan(first, last))) {
        scissor.offset = first;
        scissor.extent = glm::uvec2(last - first);
    } else {
        // Nothing of it inside (not for a meshlet of the model): one pixel, not the whole target.
        scissor.extent = glm::uvec2(1);
    }
    return scissor;
}

const rhi::BufferAccessDirectionFlags ReadWrite =
    rhi::BufferAccessDirectionFlags(rhi::BufferAccessDirectionFlagBits::READ)
    | rhi::BufferAccessDirectionFlagBits::WRITE;

} // namespace

ProjectedSurfaceAreaEstimator::ProjectedSurfaceAreaEstimator(const rhi::GPUResourceAllocatorPtr& allocator)
    : rhi::GPUResourceAllocatorUser("ProjectedSurfaceAreaEstimator", allocator, 0,
                                    rhi::GpuMemoryTrackerBase::AllocationGroup::GI)
{
}

ProjectedSurfaceAreaEstimator::~ProjectedSurfaceAreaEstimator() = default;

float ProjectedSurfaceAreaEstimator::PixelArea(float largest) noexcept
{
    return largest * largest * (1.0f / float(TargetSize * TargetSize));
}

glm::mat4 ProjectedSurfaceAreaEstimator::ViewProjection(int view, const glm::vec3& centre, float largest) noexcept
{
    static const std::array<glm::vec3, 3> directions{glm::vec3(1, 0, 0), glm::vec3(0, 1, 0), glm::vec3(0, 0, 1)};
    static const std::array<glm::vec3, 3> ups{glm::vec3(0, 1, 0), glm::vec3(0, 0, 1), glm::vec3(0, 1, 0)};
    const float h = 0.5f * largest;
    const glm::mat4 projection = util::math::OrthoProjection(-h, h, -h, h, glm::vec2(-h, h));
    const auto k = static_cast<size_t>(std::clamp(view, 0, 2));
    return projection * glm::lookAtRH(centre, centre + directions[k], ups[k]);
}

bool ProjectedSurfaceAreaEstimator::initBuffers(const Models& models)
{
    if (models.empty()) {
        return false;
    }
    int64_t groups = 0;
    int64_t meshlets = 0;
    for (const std::shared_ptr<world::ModelData>& model : models) {
        if (model) {
            groups += int64_t(model->getIndexCollectors().size());
            meshlets += int64_t(model->getMeshlets().size());
        }
    }
    if (groups <= 0 || meshlets <= 0) {
        return false;
    }
    m_slots = uint32_t(meshlets);
    m_surfaceAreaPerMeshlet =
        allocateBufferPtr<rhi::SSBO>("ProjectedSurfaceAreaEstimator::SurfaceAreaPerMeshlet", unsigned(4 * meshlets),
                                     nullptr, counterUsage(), rhi::MemoryPropertyFlagBits::DEVICE_LOCAL_PREFERRED);
    if (!m_fragmentCounter) {
        m_fragmentCounter =
            allocateBufferPtr<rhi::SSBO>("ProjectedSurfaceAreaEstimator::FragmentCounter", 4, nullptr, counterUsage(),
                                         rhi::MemoryPropertyFlagBits::DEVICE_LOCAL_PREFERRED);
    }
    return m_surfaceAreaPerMeshlet && m_fragmentCounter;
}

void ProjectedSurfaceAreaEstimator::setupMeshletVertexIndexBuffer(const Models& models,
                                                                  MeshletVertexIndexBuffers& buffers)
{
    size_t vertices = 0;
    size_t indices = 0;
    for (const std::shared_ptr<world::ModelData>& model : models) {
        if (!model || !hasInstance(*model)) {
            continue;
        }
        for (const std::shared_ptr<bvh::BvhMeshlet>& meshlet : model->getMeshlets()) {
            if (meshlet) {
                vertices = std::max(vertices, meshlet->vertices.size());
                indices = std::max(indices, meshlet->indices.size());
            }
        }
    }
    buffers.positions.resize(vertices);
    if (vertices == 0 || indices == 0) {
        return;
    }
    buffers.indices = allocateBufferPtr<rhi::IBO>("MeshletData::Indices", unsigned(4 * indices), nullptr,
                                                  rhi::BufferUsageFlags(rhi::BufferUsageFlagBits::TRANSFER_DST)
                                                      | rhi::BufferUsageFlagBits::INDEX,
                                                  rhi::MemoryPropertyFlagBits::DEVICE_LOCAL_PREFERRED);
    buffers.vertices = allocateBufferPtr<rhi::VBO>("MeshletData::Vertices", unsigned(12 * vertices), nullptr,
                                                   rhi::BufferUsageFlags(rhi::BufferUsageFlagBits::TRANSFER_DST)
                                                       | rhi::BufferUsageFlagBits::VERTEX,
                                                   rhi::MemoryPropertyFlagBits::DEVICE_LOCAL_PREFERRED);
    buffers.vertexInputInfo = {};
    buffers.vertexInputInfo.bindings[0] = {buffers.vertices, 2, rhi::VertexFormat::RGB32_SFLOAT, 12, 0, 0, 0};
    buffers.vertexInputInfo.numBindings = 1;
    buffers.vertexInputInfo.indexBuffer = buffers.indices;
}

void ProjectedSurfaceAreaEstimator::executeAreaProjectionMeshlet(rhi::RenderExecutor& executor, rhi::DrawCall& drawCall,
                                                                 const std::shared_ptr<world::ModelEntity>& instance,
                                                                 int meshletIndex, MeshletVertexIndexBuffers& buffers)
{
    const std::shared_ptr<world::ModelData> model = instance ? instance->getModelData() : nullptr;
    if (!model || !m_fragmentCounter) {
        return;
    }
    const auto& meshlets = model->getMeshlets();
    if (meshletIndex < 0 || size_t(meshletIndex) >= meshlets.size() || !meshlets[size_t(meshletIndex)]) {
        return;
    }
    const bvh::BvhMeshlet& meshlet = *meshlets[size_t(meshletIndex)];
    // A meshlet larger than the buffers (they are sized to the largest of the update) is left at 0.
    if (meshlet.vertices.empty() || meshlet.indices.empty() || !buffers.vertices || !buffers.indices
        || meshlet.vertices.size() > buffers.positions.size()
        || meshlet.indices.size() * 4 > buffers.indices->getSize()) {
        return;
    }
    for (size_t k = 0; k < meshlet.vertices.size(); ++k) {
        buffers.positions[k] = meshlet.vertices[k].position;
    }
    executor.updateBufferData(*buffers.vertices, buffers.positions.data(), meshlet.vertices.size() * 12, 0);
    executor.updateBufferData(*buffers.indices, meshlet.indices.data(), meshlet.indices.size() * 4, 0);

    const Aabb& box = model->getAabb();
    const float largest = box.getLargestDimension();
    const glm::vec3 centre = box.getCenter();
    const int count = int(meshlet.indices.size());
    for (int view = 0; view < 3; ++view) {
        SurfaceAreaEstimationParams params;
        params.viewProjection = ViewProjection(view, centre, largest);
        drawCall.scissor = footprint(params.viewProjection, buffers.positions, meshlet.vertices.size());
        // The first draw lays down the nearest depth.
        drawCall.storageBuffer(CounterName, m_fragmentCounter, ReadWrite, false, {});
        rhi::AttachmentLoadStoreFlags clearColour;
        clearColour.loadOp = rhi::AttachmentLoadOp::CLEAR;
        clearColour.clearValue = glm::vec4(0.0f);
        rhi::AttachmentLoadStoreFlags clearDepth;
        clearDepth.loadOp = rhi::AttachmentLoadOp::CLEAR;
        clearDepth.stencilLoadOp = rhi::AttachmentLoadOp::CLEAR;
        clearDepth.clearValue = std::pair<float, int>(0.0f, 0);
        drawCall.targetFlags[0] = clearColour;
        drawCall.targetFlags[1] = clearDepth;
        drawCall.attachResource(ParamsName, rhi::DataBlock<64>::fromValue(params));
        drawCall.setVertexInputInfo(buffers.vertexInputInfo);
        drawCall.setupDrawElements(rhi::PrimitiveType::TRIANGLES, rhi::IndexBufferType::UINT32, count, 0);
        executor.executeDrawCall(drawCall);
        // The second counts the fragments that are still the nearest.
        drawCall.storageBuffer(CounterName, m_fragmentCounter, ReadWrite, view == 2, {});
        drawCall.targetFlags[0] = {};
        drawCall.targetFlags[1] = {};
        params.pass = 1;
        drawCall.attachResource(ParamsName, rhi::DataBlock<64>::fromValue(params));
        executor.executeDrawCall(drawCall);
    }
}

void ProjectedSurfaceAreaEstimator::updateModelSurfaceAreas(rhi::RenderExecutor& executor, Models& models,
                                                            IProgressReport* progress)
{
    if (!initBuffers(models)) {
        return;
    }
    const rhi::TextureUsageFlags attachment(rhi::TextureUsageFlagBits::ATTACHMENT);
    const glm::uvec2 size(TargetSize);
    const rhi::RenderTarget depth = allocatePrivateRenderTarget(
        "ProjectedSurfaceArea::Depth", rhi::TextureFormat::DEPTH_32_STENCIL_8, size, rhi::SamplerSpecification(),
        rhi::InitialClearState::NONE, attachment, rhi::MipMapLevels(1),
        rhi::MemoryPropertyFlagBits::DEVICE_LOCAL_PREFERRED, rhi::Multisample::SAMPLES_1);
    const rhi::RenderTarget colour = allocatePrivateRenderTarget(
        "ProjectedSurfaceArea::Color", rhi::TextureFormat::R_8, size, rhi::SamplerSpecification(),
        rhi::InitialClearState::NONE, attachment, rhi::MipMapLevels(1),
        rhi::MemoryPropertyFlagBits::DEVICE_LOCAL_PREFERRED, rhi::Multisample::SAMPLES_1);
    if (!depth.isValid() || !colour.isValid()) {
        PLOG_ERROR << "Projected surface areas: the measuring targets could not be allocated.";
        return;
    }

    rhi::DrawCall drawCall;
    drawCall.setShader(Shader, rhi::shader::UberParams());
    drawCall.pipelineState.blend = rhi::BlendState(rhi::ColorBlendAttachment(rhi::ColorChannel::ALL), glm::vec4(0.0f));
    drawCall.pipelineState.depthStencil =
        rhi::DepthStencilState(rhi::GetGeometryWriteDepthState(true), rhi::StencilState());
    drawCall.pipelineState.rasterizer.cullFaceMode = rhi::CullFaceMode::NONE;
    drawCall.setRenderTargets(rhi::RenderTargetWithFlags{colour, {}}, rhi::RenderTargetWithFlags{depth, {}});

    MeshletVertexIndexBuffers buffers;
    setupMeshletVertexIndexBuffer(models, buffers);
    // The counter runs on over the whole update, each measured meshlet's slot receiving the running
    // total: a clear between the meshlets could reach a host-visible counter at once, ahead of
    // the draws recorded before it.
    executor.clearBuffer(*m_fragmentCounter);

    uint32_t updated = 0;
    uint32_t firstSlot = 0;
    for (size_t i = 0; i < models.size(); ++i) {
        const std::shared_ptr<world::ModelData>& model = models[i];
        if (!model) {
            continue;
        }
        const auto& meshlets = model->getMeshlets();
        if (hasInstance(*model)) {
            const std::shared_ptr<world::ModelEntity> instance = model->getLinkedEntites().begin()->second;
            for (size_t j = 0; j < meshlets.size(); ++j) {
                if (!meshlets[j] || meshlets[j]->projectedArea >= 0.0f) {
                    continue;
                }
                executeAreaProjectionMeshlet(executor, drawCall, instance, int(j), buffers);
                executor.copyBuffer(*m_fragmentCounter, *m_surfaceAreaPerMeshlet, 0, 4 * uint64_t(firstSlot + j), 4);
                ++updated;
            }
            if (progress) {
                progress->reportProgress(float(i + 1) / float(models.size()));
            }
        }
        firstSlot += uint32_t(meshlets.size());
    }

    std::vector<uint32_t> counts(m_slots, 0u);
    executor.downloadBufferContents(*m_surfaceAreaPerMeshlet, counts.data(), uint64_t(m_slots) * 4, 0);
    firstSlot = 0;
    uint32_t runningTotal = 0;
    for (const std::shared_ptr<world::ModelData>& model : models) {
        if (!model) {
            continue;
        }
        const auto& meshlets = model->getMeshlets();
        if (hasInstance(*model)) {
            const float pixel = PixelArea(model->getAabb().getLargestDimension());
            for (size_t j = 0; j < meshlets.size(); ++j) {
                if (meshlets[j] && meshlets[j]->projectedArea < 0.0f && firstSlot + j < counts.size()) {
                    // Wrapping subtraction: the total may pass 2^32 over a large update.
                    const uint32_t fragments = counts[firstSlot + j] - runningTotal;
                    runningTotal = counts[firstSlot + j];
                    meshlets[j]->projectedArea = float(fragments) * pixel;
                }
            }
        }
        firstSlot += uint32_t(meshlets.size());
    }
    PLOG_INFO << "Updated " << updated << " meshlet surface areas.";
}

} // namespace vistrel::renderer::rl::gi
