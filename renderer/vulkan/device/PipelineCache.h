#pragma once

// The Vulkan pipeline cache that pipelines are created with. Creation never throws: a failure is
// logged and answers an empty cache object.

#include "vulkan/memory/TypedResource.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace vistrel::renderer::vulkan {

class PipelineCache final : public TypedResource<vk::PipelineCache> {
public:
    PipelineCache() = default;
    PipelineCache(Device* device, vk::PipelineCache cache) noexcept
        : TypedResource(device, cache)
    {
    }
    PipelineCache(PipelineCache&&) noexcept = default;
    PipelineCache& operator=(PipelineCache&&) noexcept = default;
    ~PipelineCache() override;

    static PipelineCache Create(Device* device);
    static PipelineCache Create(Device* device, std::string_view name);
    static PipelineCache Create(Device* device, std::string_view name, const vk::PipelineCacheCreateInfo& info);

    // The cache's current contents; empty (after an error line) for an invalid cache or a
    // failed read. Never throws.
    std::vector<uint8_t> getData() const;

    void destroy() noexcept override { destroyResource(); }
    void destroyResource() noexcept;
};

} // namespace vistrel::renderer::vulkan
