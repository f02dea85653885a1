#pragma once

// Translation of the rendering interface's texture formats, texture usage and shader stages into
// Vulkan, and the per-format predicates from which image aspects and attachment kinds follow.
// Pure functions: no state, any thread.

#include "rhi/TextureFormat.h"
#include "rhi/shader/ShaderType.h"

#include <vulkan/vulkan.hpp>

#include <optional>

namespace vistrel::renderer::vulkan {

// The Vulkan format of a texture format; throws std::runtime_error "Unsupported texture format"
// for one without (BGR_8, BGRA_8, RGB10_A2 and the unnamed values among them).
vk::Format toFormat(rhi::TextureFormat format);
// The texture format of a Vulkan format of that table (BC3 comes back as RGBA_COMPRESSED);
// throws std::runtime_error "Unsupported texture format <Vulkan name>" for any other.
rhi::TextureFormat fromFormat(vk::Format format);
// The same without throwing: no value for a format the rendering interface cannot name.
std::optional<rhi::TextureFormat> tryFromFormat(vk::Format format) noexcept;

bool isDepthFormat(vk::Format format) noexcept;
bool isStencilFormat(vk::Format format) noexcept;
bool isDepthStencilFormat(vk::Format format) noexcept;
bool isDepthOrStencilOrDepthStencilFormat(vk::Format format) noexcept;
bool isCompressedFormat(vk::Format format) noexcept;
// DEPTH, STENCIL, both, or COLOR for every other format.
vk::ImageAspectFlags toAspectFlags(vk::Format format) noexcept;

// Image usage of texture usage bits; the attachment kind follows the rendering-interface format.
vk::ImageUsageFlags toUsageFlags(rhi::TextureUsageFlags usage, rhi::TextureFormat format) noexcept;
// MUTABLE_FORMAT for the mutable-format bit.
vk::ImageCreateFlags toCreateFlags(rhi::TextureUsageFlags usage) noexcept;

// The Vulkan stage of a shader type; COMPUTE for compute, callable, task, mesh and unknown types.
vk::ShaderStageFlagBits toShaderStageFlagBit(rhi::shader::Type type) noexcept;

} // namespace vistrel::renderer::vulkan
