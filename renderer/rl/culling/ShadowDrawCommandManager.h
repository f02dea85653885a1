#pragma once

// The draw command manager of one shadow draw type: the same commands and culling tables as a
// scene manager, chosen by the faces' shadow draw types. Each instance casts its shadow with one
// face at most: a back slot is made only when the front face casts no shadow. Keeps no instance
// records and writes nothing into the instances; always draws back faces.

#include "rl/culling/DrawCommandManagerBase.h"

namespace vistrel::renderer::rl {

class ShadowDrawCommandManager : public DrawCommandManagerBase {
public:
    ShadowDrawCommandManager(const rhi::GPUResourceAllocatorPtr& allocator, rhi::RenderExecutor& executor,
                             rhi::ShadowDrawType shadowDrawType, const CVarRegistry& registry,
                             std::shared_ptr<rhi::VBO> globalTransformationIds,
                             std::shared_ptr<rhi::VBO> globalMaterialIds, const Models& models,
                             const IndexCollectorManager& collectors);
    ~ShadowDrawCommandManager() override;

    rhi::ShadowDrawType getShadowDrawType() const noexcept { return shadowDrawType; }

protected:
    void initializeDrawCommands(const Models& models, const IndexCollectorManager& collectors) override;

private:
    rhi::ShadowDrawType shadowDrawType;
};

} // namespace vistrel::renderer::rl
