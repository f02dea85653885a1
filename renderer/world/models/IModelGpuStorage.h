#pragma once

// What the world's model and model entity managers need of the GPU side of the models: the
// shared vertex and index storage (sized, then filled one model range at a time), the
// per-entity instance records, and the rebuild of the draw data after the models changed. The
// frame pipeline's model render manager implements it; the world names only this interface.
// Render thread only.

#include "foundation/math/PackedUnitVec3.h"

#include <glm/gtc/type_precision.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <memory>
#include <vector>

namespace vistrel::renderer::rhi {
class RenderExecutor;
}

namespace vistrel::renderer::world {

class ModelData;

class IModelGpuStorage {
public:
    virtual ~IModelGpuStorage() = default;

    // ---- Shared vertex and index storage --------------------------------------------------
    // Makes the storage large enough for the counts (always rebuilt when `force`); true when it
    // was rebuilt, which loses its contents: every model must be uploaded again.
    virtual bool reallocateModelDataResources(std::uint32_t vertexCount, std::uint32_t indexCount, bool force) = 0;
    virtual std::uint32_t getAllocatedVertexCount() const = 0;
    virtual std::uint32_t getAllocatedIndexCount() const = 0;

    // One stream of one model's range; `firstVertex`/`firstIndex` are offsets into the storage.
    virtual void uploadVertexData(rhi::RenderExecutor& executor, std::uint32_t firstVertex, std::uint32_t count,
                                  const glm::vec3* data) = 0;
    virtual void uploadNormalData(rhi::RenderExecutor& executor, std::uint32_t firstVertex, std::uint32_t count,
                                  const PackedUnitVec3* data) = 0;
    virtual void uploadTangentData(rhi::RenderExecutor& executor, std::uint32_t firstVertex, std::uint32_t count,
                                   const PackedUnitVec3* data) = 0;
    virtual void uploadUvData(rhi::RenderExecutor& executor, std::uint32_t firstVertex, std::uint32_t count,
                              const glm::vec2* data) = 0;
    virtual void uploadBacksideUvData(rhi::RenderExecutor& executor, std::uint32_t firstVertex, std::uint32_t count,
                                      const glm::vec2* data) = 0;
    virtual void uploadColorData(rhi::RenderExecutor& executor, std::uint32_t firstVertex, std::uint32_t count,
                                 const glm::u16vec4* data) = 0;
    virtual void uploadIndexData(rhi::RenderExecutor& executor, std::uint32_t firstIndex, std::uint32_t count,
                                 const std::uint32_t* data) = 0;

    // Rebuilds the draw data of every model's index collectors (null entries are free slots).
    virtual void updateIndexCollectors(const std::vector<std::shared_ptr<ModelData>>& models,
                                       rhi::RenderExecutor& executor) = 0;

    // ---- Per-entity instance records ------------------------------------------------------
    // True when the per-entity storage was (re)allocated, which makes all instance data invalid.
    virtual bool reallocateModelEntityResources(std::uint32_t slotCount, bool force) = 0;
    // Writes one entity's record into GPU slot `slot`: its transform and normal matrix, the
    // model's billboard flags (first component, bit for bit) and vegetation parameters.
    virtual void uploadInstanceData(rhi::RenderExecutor& executor, std::uint32_t slot, const glm::mat4& transform,
                                    const glm::mat4& normalMatrix, const glm::vec4& billboardParams,
                                    const glm::vec4& vegetationParams) = 0;
};

} // namespace vistrel::renderer::world
