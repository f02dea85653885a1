#pragma once

#include <cstdint>

namespace vistrel::renderer::rhi {

// The graphics interface in use. Only the Vulkan mode (2) is ever set; shader units then get
// the "#version 460 core" line.
enum class GraphicsApiMode : uint32_t { NONE = 0, OPENGL = 1, VULKAN = 2 };

} // namespace vistrel::renderer::rhi
