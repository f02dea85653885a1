#pragma once

#include "rhi/GPUResource.h"

#include <memory>
#include <vector>

namespace vistrel::renderer::rhi {

// Memory found in a tracking scope; destroying it releases its accounting.
class ImplicitlyTrackedMemory {
public:
    void registerResource(std::unique_ptr<GPUResource>&& resource) { m_resources.push_back(std::move(resource)); }
    size_t size() const noexcept { return m_resources.size(); }

private:
    std::vector<std::unique_ptr<GPUResource>> m_resources;
};

} // namespace vistrel::renderer::rhi
