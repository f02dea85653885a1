#include "vulkan/VulkanExecutor.h"

#include "vulkan/CommandBuffer.h"

namespace vistrel::renderer::vulkan {

void VulkanExecutor::createPipelineLookups() {}

void VulkanExecutor::setGlobalUberParams(const rhi::shader::UberParams&) {}

void VulkanExecutor::executeDrawCallApi(const rhi::DrawCall&) {}

} // namespace vistrel::renderer::vulkan
