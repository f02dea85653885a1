#pragma once

// A descriptor pool for the sets of one layout. It counts the `DescriptorSet` objects still
// alive from it, so that its owner resets it only when none is: a reset pool would leave live
// set objects naming sets that no longer exist. A pool of a layout with a variable-count binding
// (a texture table) gives each set back as its object goes: a device may hold the table's
// declared size for every set (the software device does, 12 MiB a set), and a set kept until the
// last of its pool's sets went would hold that memory for nothing.

#include "vulkan/memory/TypedResource.h"

#include <cstdint>
#include <memory>

namespace vistrel::renderer::vulkan {

class DescriptorSet;
class DescriptorSetLayout;
class DescriptorSetLayoutSpecification;

class DescriptorPool final : public TypedResource<vk::DescriptorPool> {
public:
    DescriptorPool() = default;
    DescriptorPool(Device* device, vk::DescriptorPool pool, std::shared_ptr<DescriptorSetLayout> layout,
                   bool hasVariableBindingSize, bool freesSets = false) noexcept;
    DescriptorPool(DescriptorPool&& other) noexcept;
    DescriptorPool& operator=(DescriptorPool&& other) noexcept;
    ~DescriptorPool() override;

    // One pool size per binding (type, count × maxSets), UPDATE_AFTER_BIND when a binding is
    // updated after bind, FREE_DESCRIPTOR_SET when a binding has a variable count; throws
    // "vk::Device::createDescriptorPool".
    static DescriptorPool Create(Device* device, const DescriptorSetLayoutSpecification& description,
                                 const std::shared_ptr<DescriptorSetLayout>& layout, uint32_t maxSets);
    // One set of the pool's layout (with a variable count when the layout has a variable
    // binding and the count is not 0); throws "vk::Device::allocateDescriptorSets", an exhausted
    // pool included, and then counts nothing.
    static std::shared_ptr<DescriptorSet> AllocateDescriptorSet(const std::shared_ptr<DescriptorPool>& pool,
                                                                uint32_t variableCount);

    // Returns every set to the pool; only call it when no set object is alive.
    void reset() noexcept;
    int32_t liveSets() const noexcept { return m_liveSets; }
    void addLiveSet() noexcept { ++m_liveSets; }
    void removeLiveSet() noexcept { --m_liveSets; }
    // Whether a set goes back to the pool as its object goes (see above).
    bool freesSets() const noexcept { return m_freesSets; }
    // Gives a set of this pool back (a pool that frees sets only).
    void freeSet(vk::DescriptorSet set) noexcept;
    const std::shared_ptr<DescriptorSetLayout>& layout() const noexcept { return m_layout; }

    void destroy() noexcept override { destroyResource(); }
    void destroyResource() noexcept;

private:
    std::shared_ptr<DescriptorSetLayout> m_layout;
    bool m_hasVariableBindingSize = false;
    bool m_freesSets = false;
    int32_t m_liveSets = 0;
};

} // namespace vistrel::renderer::vulkan
