#pragma once

// The draw command manager of one scene draw type: besides the culling tables of its base it
// keeps every slot's instance record and a command list with full instance counts, so that it
// can also draw every instance unculled, single index collector instances directly, and a chosen
// set of instances in one multi-draw (the selection highlight). Writes each matching
// IndexCollectorInstanceDraw's command index and slot. Back faces are skipped while
// r_backsideSkip is on (not for single-instance draws).

#include "rl/culling/DrawCommandManagerBase.h"

#include <ostream>
#include <string>

namespace vistrel::renderer::rl {

class DrawCommandManager : public DrawCommandManagerBase {
public:
    // Builds the commands from the models (whose instances `collectors` numbered) and uploads
    // them. An exception leaves nothing behind.
    DrawCommandManager(const rhi::GPUResourceAllocatorPtr& allocator, rhi::RenderExecutor& executor,
                       rhi::DrawType drawType, const CVarRegistry& registry,
                       std::shared_ptr<rhi::VBO> globalTransformationIds, std::shared_ptr<rhi::VBO> globalMaterialIds,
                       const Models& models, const IndexCollectorManager& collectors);
    ~DrawCommandManager() override;

    rhi::DrawType getDrawType() const noexcept { return drawType; }

    void draw(rhi::PrimitiveType primitive, rhi::FaceOrientation orientation,
              const std::shared_ptr<rhi::DrawIndirectBo>& commandBuffer, rhi::DrawCall& drawCall) override;

    // Every slot of one orientation, unculled. The caller binds getDrawAllInstanceDataBuffer()
    // as the instance stream first.
    void drawAll(rhi::PrimitiveType primitive, rhi::DrawCall& drawCall, rhi::FaceOrientation orientation);
    const std::shared_ptr<rhi::VBO>& getDrawAllInstanceDataBuffer() const noexcept { return drawAllInstanceDataBuffer; }
    const std::shared_ptr<rhi::DrawIndirectBo>& getDrawAllCommandBuffer() const noexcept
    {
        return drawAllCommandBuffer;
    }
    const std::vector<InstanceRecord>& getDrawAllInstanceData() const noexcept { return drawAllInstanceData; }

    // One direct draw of the instance's command for that orientation, when it has this draw
    // type and a valid command index. The caller binds the draw-all instance buffer.
    void drawIndexCollectorInstance(const std::shared_ptr<IndexCollectorInstance>& instance, rhi::DrawCall& drawCall,
                                    rhi::FaceOrientation orientation);
    // One multi-draw of all listed instances of this draw type (one command each).
    void drawIndexCollectorInstancesIndirect(const std::vector<std::shared_ptr<IndexCollectorInstance>>& instances,
                                             rhi::DrawCall& drawCall, rhi::FaceOrientation orientation);

    // Adds `offset` to the slot of every back record of this draw type.
    void addBacksideDrawAllInstanceDataOffset(const Models& models, const IndexCollectorManager& collectors,
                                              std::int64_t offset);

    // "DrawCommandManager<" + the printed draw type + ">::" + purpose.
    static std::string BufferName(rhi::DrawType type, const char* purpose);

protected:
    void initializeDrawCommands(const Models& models, const IndexCollectorManager& collectors) override;
    void initializeBuffers() override;

private:
    rhi::DrawType drawType;
    std::vector<InstanceRecord> drawAllInstanceData;
    std::shared_ptr<rhi::DrawIndirectBo> drawAllCommandBuffer;
};

} // namespace vistrel::renderer::rl
