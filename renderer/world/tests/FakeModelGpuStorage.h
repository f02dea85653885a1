#pragma once

// A GPU model storage stand-in for the model managers: it records every call as one line of
// text ("vertices 0 4", "instance 1", ...) and sizes its storage as the tests tell it to.

#include "world/models/IModelGpuStorage.h"

#include <algorithm>
#include <string>
#include <vector>

namespace vistrel::renderer::world::testing {

class FakeModelGpuStorage : public IModelGpuStorage {
public:
    // ---- Shared vertex and index storage --------------------------------------------------
    // Grows to what is asked when it is too small or forced; never grows beyond `maxVertices`.
    bool reallocateModelDataResources(std::uint32_t vertexCount, std::uint32_t indexCount, bool force) override
    {
        calls.push_back("reallocate " + std::to_string(vertexCount) + " " + std::to_string(indexCount)
                        + (force ? " force" : ""));
        if (!force && vertexCount <= allocatedVertices && indexCount <= allocatedIndices) {
            return false;
        }
        allocatedVertices = std::min(std::max(vertexCount, allocatedVertices), maxVertices);
        allocatedIndices = std::max(indexCount, allocatedIndices);
        return true;
    }
    std::uint32_t getAllocatedVertexCount() const override { return allocatedVertices; }
    std::uint32_t getAllocatedIndexCount() const override { return allocatedIndices; }

    void uploadVertexData(rhi::RenderExecutor&, std::uint32_t first, std::uint32_t count, const glm::vec3*) override
    {
        record("vertices", first, count);
    }
    void uploadNormalData(rhi::RenderExecutor&, std::uint32_t first, std::uint32_t count,
                          const PackedUnitVec3*) override
    {
        record("normals", first, count);
    }
    void uploadTangentData(rhi::RenderExecutor&, std::uint32_t first, std::uint32_t count,
                           const PackedUnitVec3*) override
    {
        record("tangents", first, count);
    }
    void uploadUvData(rhi::RenderExecutor&, std::uint32_t first, std::uint32_t count, const glm::vec2*) override
    {
        record("uvs", first, count);
    }
    void uploadBacksideUvData(rhi::RenderExecutor&, std::uint32_t first, std::uint32_t count, const glm::vec2*) override
    {
        record("backsideUvs", first, count);
    }
    void uploadColorData(rhi::RenderExecutor&, std::uint32_t first, std::uint32_t count, const glm::u16vec4*) override
    {
        record("colors", first, count);
    }
    void uploadIndexData(rhi::RenderExecutor&, std::uint32_t first, std::uint32_t count, const std::uint32_t*) override
    {
        record("indices", first, count);
    }
    void updateIndexCollectors(const std::vector<std::shared_ptr<ModelData>>& models, rhi::RenderExecutor&) override
    {
        calls.push_back("indexCollectors " + std::to_string(models.size()));
    }

    // ---- Per-entity instance records ------------------------------------------------------
    bool reallocateModelEntityResources(std::uint32_t slotCount, bool force) override
    {
        calls.push_back("reallocateInstances " + std::to_string(slotCount) + (force ? " force" : ""));
        if (!force && slotCount <= allocatedInstances) {
            return false;
        }
        allocatedInstances = std::max(slotCount, allocatedInstances);
        return true;
    }
    void uploadInstanceData(rhi::RenderExecutor&, std::uint32_t slot, const glm::mat4& transform, const glm::mat4&,
                            const glm::vec4& billboardParams, const glm::vec4& vegetationParams) override
    {
        calls.push_back("instance " + std::to_string(slot));
        instances.push_back({slot, transform, billboardParams, vegetationParams});
    }

    // Drops the recorded calls (the storage keeps its size).
    void forget()
    {
        calls.clear();
        instances.clear();
    }
    std::vector<std::string> callsStartingWith(const std::string& prefix) const
    {
        std::vector<std::string> found;
        std::copy_if(calls.begin(), calls.end(), std::back_inserter(found),
                     [&](const std::string& call) { return call.rfind(prefix, 0) == 0; });
        return found;
    }

    struct Instance {
        std::uint32_t slot;
        glm::mat4 transform;
        glm::vec4 billboardParams;
        glm::vec4 vegetationParams;
    };

    std::uint32_t allocatedVertices = 0;
    std::uint32_t allocatedIndices = 0;
    std::uint32_t allocatedInstances = 0;
    std::uint32_t maxVertices = 0xFFFFFFFFu;
    std::vector<std::string> calls;
    std::vector<Instance> instances;

private:
    void record(const char* stream, std::uint32_t first, std::uint32_t count)
    {
        calls.push_back(std::string(stream) + " " + std::to_string(first) + " " + std::to_string(count));
    }
};

} // namespace vistrel::renderer::world::testing
