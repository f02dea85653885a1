#pragma once

// Whether the device can hold a texture format for a usage, in which tiling and up to which size,
// mip count and layer count; where a format is missing, a fixed table names a wider format to use
// instead. The property queries go through the device's caches.

#include "rhi/TextureFormat.h"

#include <vulkan/vulkan.hpp>

#include <glm/vec3.hpp>

#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vistrel::renderer::vulkan {

class Device;

struct ChooseFormatResult {
    // eUndefined when nothing fits.
    vk::Format format = vk::Format::eUndefined;
    vk::ImageTiling tiling = vk::ImageTiling::eLinear;
    vk::Extent3D maxExtent;
    uint32_t maxMipLevels = 0;
    uint32_t maxArrayLayers = 0;
};

namespace detail {
// Candidate formats per requested format, the format itself first; filled once at load time.
extern const std::unordered_map<vk::Format, std::vector<vk::Format>> CompatibleFormats;
// Whether the features hold the feature every set usage bit needs (the depth test on the
// Vulkan format).
bool formatFeaturesSupportUsage(vk::Format format, vk::FormatFeatureFlags features,
                                rhi::TextureUsageFlags usage) noexcept;
} // namespace detail

// Optimal or linear tiling supports the usage.
bool supportsFormatAndUsage(vk::Format format, rhi::TextureUsageFlags usage, const Device& device);
// OPTIMAL before LINEAR; no value (after an error line) when neither supports the usage.
std::optional<vk::ImageTiling> chooseImageTiling(vk::Format format, rhi::TextureUsageFlags usage, const Device& device);
// The first candidate and tiling whose features cover the usage and whose 2D limits admit the
// size (x and y), mip levels and layers that are given. Throws "Unsupported texture format" for a
// rendering-interface format without a Vulkan format.
ChooseFormatResult chooseFormatAndTiling(std::string_view name, rhi::TextureFormat format, bool exactFormatOnly,
                                         rhi::TextureUsageFlags usage, std::optional<glm::uvec3> size,
                                         std::optional<rhi::MipMapLevels> mipLevels,
                                         std::optional<uint32_t> arrayLayers, Device& device);
// `chooseFormatAndTiling` with replacements allowed and every limit given.
std::pair<vk::Format, vk::ImageTiling> chooseCompatibleFormatAndTiling(std::string_view name, rhi::TextureFormat format,
                                                                       glm::uvec3 size, rhi::TextureUsageFlags usage,
                                                                       rhi::MipMapLevels mipLevels,
                                                                       uint32_t arrayLayers, Device& device);

} // namespace vistrel::renderer::vulkan
