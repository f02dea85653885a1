#pragma once

// All decals of all models as one instanced indexed multi-draw per draw type: for every draw type
// that has decals a group holds one indirect command per (decal, model entity) pair and three
// per-instance vertex buffers (model entity index, material pair, decal definition), addressed
// through each command's first instance, with a ready vertex input layout that adds them to the
// shared model streams. Built once from the models and never changed: the model render manager
// builds a new one whenever the index collectors change. Render thread only.

#include "rl/decals/DecalGpuDefinition.h"

#include "rhi/DrawCall.h"
#include "rhi/DrawElementsIndirectCommand.h"
#include "rhi/DrawType.h"
#include "rhi/GPUResourceAllocatorUser.h"
#include "rhi/TypedBuffers.h"

#include <glm/gtc/type_precision.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace vistrel::renderer::rhi {
class RenderExecutor;
}

namespace vistrel::renderer::world {
class ModelData;
}

namespace vistrel::renderer::rl {

class DecalRenderManager : public rhi::GPUResourceAllocatorUser {
public:
    // The decals of one draw type.
    struct DecalData {
        uint32_t decalCount = 0;
        std::shared_ptr<rhi::VBO> decalDefinitions;
        std::shared_ptr<rhi::VBO> transformIds;
        std::shared_ptr<rhi::VBO> materialIds;
        rhi::DrawCall::VertexInputInfo vertexInputInfo;
        std::shared_ptr<rhi::DrawIndirectBo> drawCommandBuffer;
    };

    // What the build gathers for one draw type before its buffers are made.
    struct DecalBuildData {
        uint32_t count = 0;
        std::vector<rhi::DrawElementsIndirectCommand> drawCommands;
        std::vector<meshes::DecalGpuDefinition> definitions;
        std::vector<uint32_t> transformIds;
        std::vector<glm::u16vec2> materialIds;
    };
    using BuildData = std::map<rhi::DrawType, DecalBuildData>;

    // `models` is indexed by model data slot; empty slots are skipped.
    DecalRenderManager(const rhi::GPUResourceAllocatorPtr& allocator,
                       const std::vector<std::shared_ptr<world::ModelData>>& models,
                       const std::shared_ptr<rhi::VBO>& vertices, const std::shared_ptr<rhi::VBO>& normals,
                       const std::shared_ptr<rhi::VBO>& uvs, const std::shared_ptr<rhi::IBO>& indices);
    ~DecalRenderManager() override;

    // The instances of every decal of every model, per draw type, in the order models, decals,
    // entities. A decal whose placement points lie on one line has no definition: it is skipped
    // with a warning.
    static BuildData GatherDecals(const std::vector<std::shared_ptr<world::ModelData>>& models);

    uint32_t getDecalCount(rhi::DrawType drawType) const;
    bool anyDecalsToDraw() const noexcept { return !m_decalData.empty(); }
    // Draws the group of the draw type with the caller's prepared draw call; nothing without one.
    void drawDecals(rhi::DrawType drawType, rhi::DrawCall& drawCall, rhi::RenderExecutor& executor) const;

    const DecalData* findGroup(rhi::DrawType drawType) const;

private:
    void initializeDecalDrawCommands(const std::vector<std::shared_ptr<world::ModelData>>& models);
    void initializeVAO(const std::shared_ptr<rhi::VBO>& vertices, const std::shared_ptr<rhi::VBO>& normals,
                       const std::shared_ptr<rhi::VBO>& uvs, const std::shared_ptr<rhi::IBO>& indices);

    std::map<rhi::DrawType, DecalData> m_decalData;
};

} // namespace vistrel::renderer::rl
