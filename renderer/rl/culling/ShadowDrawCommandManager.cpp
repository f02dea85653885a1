/*
 * Builds the indirect draw commands and slot tables for one shadow draw type by handing the shared
 * traversal two predicates that compare each face's shadow draw type with the stored one.
 * Construction does all the work: the tables are filled first, then turned into GPU buffers.
 */
#include "rl/culling/ShadowDrawCommandManager.h"

#include "rl/geometry/IndexCollectorInstance.h"

namespace vistrel::renderer::rl {

ShadowDrawCommandManager::ShadowDrawCommandManager(const rhi::GPUResourceAllocatorPtr& allocator,
                                                   rhi::RenderExecutor& executorToUse, rhi::ShadowDrawType type,
                                                   const CVarRegistry& registryToUse,
                                                   std::shared_ptr<rhi::VBO> transformationIds,
                                                   std::shared_ptr<rhi::VBO> materialIds, const Models& models,
                                                   const IndexCollectorManager& collectors)
    : DrawCommandManagerBase(allocator, executorToUse, registryToUse, std::move(transformationIds),
                             std::move(materialIds))
    , shadowDrawType(type)
{
    // Both calls are virtual but run inside the constructor, so they never reach an override in a
    // class derived from this one. The order matters because the buffers are made from the lists
    // filled here, and shadowDrawType must already be set.
    initializeDrawCommands(models, collectors);
    initializeBuffers();
}

ShadowDrawCommandManager::~ShadowDrawCommandManager() = default;

void ShadowDrawCommandManager::initializeDrawCommands(const Models& models, const IndexCollectorManager& collectors)
{
    const auto castsAs = [](const IndexCollectorInstanceDraw& draw) { return int(draw.shadowDrawType); };
    const int type = int(shadowDrawType);
    SlotRules rules;
    // Draw 0 is the front face and is read without a size check, so every instance must have at
    // least one draw. The lambdas capture locals by reference and must not be called after this
    // function returns.
    rules.hasFrontSlot = [&](const IndexCollectorInstance& instance) {
        return castsAs(instance.drawInstances[0]) == type;
    };
    // One face at most casts the shadow: the back face only when the front casts none.
    rules.hasBackSlot = [&](const IndexCollectorInstance& instance) {
        // The size test has to come before the access to draw 1, since a one-sided instance has no
        // back draw.
        return castsAs(instance.drawInstances[0]) == int(rhi::ShadowDrawType::NONE) && instance.drawInstances.size() > 1
               && castsAs(instance.drawInstances[1]) == type;
    };
    // An empty lambda rather than an unset member, because calling an empty std::function throws.
    rules.onSlot = [](IndexCollectorInstance&, rhi::FaceOrientation, int64_t, int64_t, uint64_t) {};
    buildSlotTables(models, collectors, rules);
}

} // namespace vistrel::renderer::rl
