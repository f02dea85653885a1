#pragma once

// Turns the index collectors of all loaded models into a fixed list of indexed indirect draw
// commands of one draw type (front commands, then back commands) and into the per-slot lookup
// tables the culling shaders read. A slot is one instance of one index collector drawn with one
// face orientation; slots are numbered front first, then back, and each command owns a
// contiguous run of them starting at its firstInstance. The GPU slot table is padded with
// 0xFFFFFFFF to a multiple of 32 entries, one culling thread per entry.
//
// Built once from the models present at construction and never changed; the culling manager
// builds new managers when the models change. A manager without slots creates no buffers and its
// draws, culls and resolves do nothing. Render thread only; GPU work is recorded through the
// executor in call order.

#include "rl/culling/CullingDrawResources.h"
#include "rl/culling/InstanceRecord.h"

#include "rhi/DrawElementsIndirectCommand.h"
#include "rhi/DrawType.h"
#include "rhi/DrawVariant.h"
#include "rhi/GPUResourceAllocatorUser.h"
#include "rhi/TypedBuffers.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vistrel::renderer {
class CVarRegistry;
}

namespace vistrel::renderer::rhi {
class DrawCall;
class RenderExecutor;
class Texture2D;
} // namespace vistrel::renderer::rhi

namespace vistrel::renderer::world {
class ModelData;
}

namespace vistrel::renderer::rl {

class IndexCollectorInstance;
class IndexCollectorManager;

class DrawCommandManagerBase : public rhi::GPUResourceAllocatorUser {
public:
    using Models = std::vector<std::shared_ptr<world::ModelData>>;

    static constexpr std::uint32_t CommandSize = sizeof(rhi::DrawElementsIndirectCommand);
    static constexpr std::uint32_t InstanceRecordSize = sizeof(InstanceRecord);
    // Threads per culling work group; the slot table is padded to a multiple of it.
    static constexpr std::uint32_t GroupSize = 32;
    static constexpr std::uint32_t PaddingEntry = 0xFFFFFFFFu;

    ~DrawCommandManagerBase() override;

    // Draws one face orientation's commands from `commandBuffer` (a culled buffer or the
    // draw-all buffer) with the vertex input and pipeline state already set on `drawCall`.
    // Nothing without slots or without a buffer. A buffer too small for the command lists is
    // refused with a logged error (nothing is drawn).
    virtual void draw(rhi::PrimitiveType primitive, rhi::FaceOrientation orientation,
                      const std::shared_ptr<rhi::DrawIndirectBo>& commandBuffer, rhi::DrawCall& drawCall);

    // A fresh pair of culled buffers for one culling id (a half stays null when the manager has
    // no template or no slots).
    void initCullingResources(CullingDrawResources& resources) const;
    // A copy of the template (null without template).
    std::shared_ptr<rhi::DrawIndirectBo> createNewCullingDrawCommandBuffer() const;
    // 8 bytes per entry of the padded slot table, uninitialised (null without slots).
    std::shared_ptr<rhi::VBO> createNewInstanceDataBuffer() const;

    // The per-draw-type culling dispatches (one thread per padded slot). `isLast` marks the
    // last non-empty draw type of the culling id. `drawCall` already carries the frustum
    // culling shader and its common bindings.
    void frustumCull(const CullingDrawResources& resources, rhi::DrawCall& drawCall, bool isLast);
    void resolveCulling(const CullingDrawResources& previous, const CullingDrawResources& next,
                        const std::shared_ptr<rhi::Texture2D>& previousVisibility,
                        const std::shared_ptr<rhi::Texture2D>& currentVisibility, bool isLast);
    void resolveNewlyVisibleCulling(const CullingDrawResources& next,
                                    const std::shared_ptr<rhi::Texture2D>& currentVisibility, bool isLast);

    // Copies the template (all instance counts 0) into the buffer; nothing when either is absent.
    void resetBuffer(const std::shared_ptr<rhi::DrawIndirectBo>& commandBuffer);

    // Front count, back count, or both added when no orientation is given.
    std::size_t getNumberOfDrawCommands(std::optional<rhi::FaceOrientation> orientation = std::nullopt) const noexcept;

    // Reads the instance's record back from culled output and answers its visibility (0 to 1);
    // 0 when the instance has no slot here or was culled. Stalls on the GPU: diagnostics only.
    float getDrawInstanceVisibility(const IndexCollectorInstance& instance, const CullingDrawResources& resources,
                                    std::uint32_t entityIndex);

    std::size_t getSlotCount() const noexcept { return drawCommandIndicesPerInstance.size(); }
    std::size_t getPaddedSlotCount() const noexcept { return globalIndicesPerInstance.size(); }
    const std::vector<rhi::DrawElementsIndirectCommand>& getFrontCommands() const noexcept { return frontCommands; }
    const std::vector<rhi::DrawElementsIndirectCommand>& getBackCommands() const noexcept { return backCommands; }
    const std::vector<std::uint32_t>& getDrawCommandIndicesPerInstance() const noexcept
    {
        return drawCommandIndicesPerInstance;
    }
    const std::vector<std::uint32_t>& getBaseInstanceOffsetsPerDrawCommand() const noexcept
    {
        return baseInstanceOffsetsPerDrawCommand;
    }
    // Padded once the buffers are built.
    const std::vector<std::uint32_t>& getGlobalIndicesPerInstance() const noexcept { return globalIndicesPerInstance; }
    const std::shared_ptr<rhi::DrawIndirectBo>& getTemplateCommandBuffer() const noexcept
    {
        return templateCommandBuffer;
    }

protected:
    DrawCommandManagerBase(const rhi::GPUResourceAllocatorPtr& allocator, rhi::RenderExecutor& executor,
                           const CVarRegistry& registry, std::shared_ptr<rhi::VBO> globalTransformationIds,
                           std::shared_ptr<rhi::VBO> globalMaterialIds);

    // Fills the command lists and slot tables from the models; the instances of the models'
    // index collectors are those numbered by `collectors` from the same models.
    virtual void initializeDrawCommands(const Models& models, const IndexCollectorManager& collectors) = 0;
    // The template and the three slot tables; nothing when there are no commands.
    virtual void initializeBuffers();

    // Which slots one instance gets, and what is recorded for each slot made.
    struct SlotRules {
        std::function<bool(const IndexCollectorInstance&)> hasFrontSlot;
        std::function<bool(const IndexCollectorInstance&)> hasBackSlot;
        // Called for every slot in traversal order with the command index and slot index within
        // its orientation's lists (back indices before the front counts are added).
        std::function<void(IndexCollectorInstance&, rhi::FaceOrientation, std::int64_t command, std::int64_t slot,
                           std::uint64_t globalInstanceIndex)>
            onSlot;
    };
    // The traversal shared by the scene and shadow managers: every non-null model in order,
    // every index collector in order, its instances in ascending model entity index. Appends
    // one front and one back command per collector with slots, then moves the back slots
    // behind all front slots.
    void buildSlotTables(const Models& models, const IndexCollectorManager& collectors, const SlotRules& rules);

    void addFrontInstanceOffsetToBacksideDrawCommands(std::uint32_t offset);
    void addBacksidesDrawCommandIndices(const std::vector<std::uint32_t>& indices);
    void addBacksideBaseInstanceIndices(const std::vector<std::uint32_t>& indices, std::uint32_t offset);

    std::shared_ptr<rhi::DrawIndirectBo> templateCommandBuffer;
    const CVarRegistry& registry;
    rhi::RenderExecutor& executor;
    std::vector<rhi::DrawElementsIndirectCommand> frontCommands;
    std::vector<rhi::DrawElementsIndirectCommand> backCommands;
    std::vector<std::uint32_t> drawCommandIndicesPerInstance;
    std::vector<std::uint32_t> baseInstanceOffsetsPerDrawCommand;
    std::vector<std::uint32_t> globalIndicesPerInstance;
    std::shared_ptr<rhi::SSBO> drawCommandIndicesBuffer;
    std::shared_ptr<rhi::SSBO> baseInstanceOffsetsBuffer;
    std::shared_ptr<rhi::SSBO> globalIndicesBuffer;
    std::shared_ptr<rhi::VBO> drawAllInstanceDataBuffer;
    std::shared_ptr<rhi::VBO> globalTransformationIds;
    std::shared_ptr<rhi::VBO> globalMaterialIds;

private:
    void dispatchResolve(const CullingDrawResources* previous, const CullingDrawResources& next,
                         const std::shared_ptr<rhi::Texture2D>& previousVisibility,
                         const std::shared_ptr<rhi::Texture2D>& currentVisibility, bool isLast);
};

} // namespace vistrel::renderer::rl
