#include "vulkan/raytracing/AccelerationStructureHierarchy.h"

#include "vulkan/memory/BufferResource.h"
#include "vulkan/pipelines/UsageMapping.h"

#include "foundation/Log.h"

#include <glm/mat3x4.hpp>

#include <cstring>
#include <stdexcept>

namespace vistrel::renderer::vulkan {

AccelerationStructureHierarchy::AccelerationStructureHierarchy(const StructurePtr& topLevel,
                                                               const StructurePtr& bottomLevel)
{
    m_topLevelStructures.push_back(topLevel);
    m_bottomLevelStructures.push_back(bottomLevel);
}

AccelerationStructureHierarchy::AccelerationStructureHierarchy(AccelerationStructureHierarchy&& other) noexcept
    : m_device(std::exchange(other.m_device, nullptr))
    , m_topLevelStructures(std::move(other.m_topLevelStructures))
    , m_bottomLevelStructures(std::move(other.m_bottomLevelStructures))
{
    other.m_bottomLevelStructures.clear();
}

AccelerationStructureHierarchy&
AccelerationStructureHierarchy::operator=(AccelerationStructureHierarchy&& other) noexcept
{
    if (this != &other) {
        destroy();
        m_device = std::exchange(other.m_device, nullptr);
        m_topLevelStructures = std::move(other.m_topLevelStructures);
        m_bottomLevelStructures = std::move(other.m_bottomLevelStructures);
        other.m_bottomLevelStructures.clear();
    }
    return *this;
}

AccelerationStructureHierarchy::~AccelerationStructureHierarchy()
{
    destroy();
}

void AccelerationStructureHierarchy::addBottomLevelStructure(StructurePtr bottomLevel)
{
    if (bottomLevel) {
        m_device = bottomLevel->device();
    }
    m_bottomLevelStructures.push_back(std::move(bottomLevel));
}

void AccelerationStructureHierarchy::addTopLevelStructure(StructurePtr topLevel)
{
    m_topLevelStructures.push_back(std::move(topLevel));
}

void AccelerationStructureHierarchy::destroy() noexcept
{
    while (!m_topLevelStructures.empty()) {
        m_topLevelStructures.pop_back();
    }
    // Back to the inline storage: the heap block (if any) goes with the moved-to vector.
    {
        SmallVector<StructurePtr, 4, 8> released(std::move(m_topLevelStructures));
    }
    while (!m_bottomLevelStructures.empty()) {
        m_bottomLevelStructures.pop_back();
    }
}

uint64_t AccelerationStructureHierarchy::getMemorySizeForInstanceBuffer() const noexcept
{
    return AccelerationStructureResource::InstanceRecordSize * m_bottomLevelStructures.size();
}

void AccelerationStructureHierarchy::buildInstanceBufferToMemory(void* destination, uint64_t size) const
{
    if (size < getMemorySizeForInstanceBuffer()) {
        throw std::length_error("Instance buffer of " + std::to_string(size) + " bytes is too small for "
                                + std::to_string(m_bottomLevelStructures.size()) + " instances");
    }
    for (const StructurePtr& bottomLevel : m_bottomLevelStructures) {
        if (!bottomLevel) {
            throw std::length_error("Instance buffer cannot be built while a bottom level is missing");
        }
    }
    auto* bytes = static_cast<uint8_t*>(destination);
    const vk::TransformMatrixKHR identity = toTransformMatrix(glm::mat3x4(1.0f));
    uint64_t firstIndex = 0;
    for (size_t j = 0; j < m_bottomLevelStructures.size(); ++j) {
        const AccelerationStructureResource& bottomLevel = *m_bottomLevelStructures[j];
        if (firstIndex > 0xFFFFFFu) {
            PLOG_WARNING << "Instance " << j << " starts at index " << firstIndex
                         << ", beyond the 24 bits of an instance's custom index";
        }
        const vk::AccelerationStructureInstanceKHR record(
            identity, static_cast<uint32_t>(firstIndex & 0xFFFFFFu), 0xFF, 0,
            vk::GeometryInstanceFlagBitsKHR::eTriangleFacingCullDisable, bottomLevel.getDeviceAddress());
        static_assert(sizeof(record) == AccelerationStructureResource::InstanceRecordSize);
        std::memcpy(bytes + AccelerationStructureResource::InstanceRecordSize * j, &record, sizeof(record));
        firstIndex += bottomLevel.numIndices();
    }
}

void AccelerationStructureHierarchy::addAllSubResourcesToList(std::vector<std::shared_ptr<Resource>>& list) const
{
    for (const StructurePtr& topLevel : m_topLevelStructures) {
        list.push_back(topLevel);
    }
    for (const StructurePtr& bottomLevel : m_bottomLevelStructures) {
        list.push_back(bottomLevel);
    }
}

template <typename Visit>
void AccelerationStructureHierarchy::forEachTrackedBuffer(Visit&& visit) const
{
    for (const StructurePtr& bottomLevel : m_bottomLevelStructures) {
        if (bottomLevel && bottomLevel->buffer()) {
            visit(*bottomLevel->buffer());
        }
    }
    for (const StructurePtr& topLevel : m_topLevelStructures) {
        if (topLevel && topLevel->valid() && topLevel->buffer()) {
            visit(*topLevel->buffer());
        }
    }
}

std::pair<vk::PipelineStageFlags, vk::AccessFlags> AccelerationStructureHierarchy::lastStageAndAccess() const noexcept
{
    std::pair<vk::PipelineStageFlags, vk::AccessFlags> result;
    forEachTrackedBuffer([&result](BufferResource& buffer) {
        const auto [stage, access] = buffer.lastStageAndAccess();
        result.first |= stage;
        result.second |= access;
    });
    return result;
}

void AccelerationStructureHierarchy::setLastStageAndAccess(vk::PipelineStageFlags stage,
                                                           vk::AccessFlags access) noexcept
{
    forEachTrackedBuffer([stage, access](BufferResource& buffer) { buffer.setLastStageAndAccess(stage, access); });
}

} // namespace vistrel::renderer::vulkan
