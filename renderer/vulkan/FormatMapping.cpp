/*
 * Translates texture formats, usage bits and shader stages of the rendering interface into
 * Vulkan's terms, and Vulkan formats back again. A single constant table serves both directions of
 * the format mapping: it is indexed on the way to Vulkan and searched on the way back. The format
 * predicates work on Vulkan's values without consulting the table, and the aspect flags are built
 * on them. Nothing here keeps mutable state, so the functions can be called in any order and from
 * any thread.
 */
#include "vulkan/FormatMapping.h"

#include <array>
#include <sstream>
#include <stdexcept>

namespace vistrel::renderer::vulkan {

namespace {

// Must equal the number of entries below. Extra entries fail to compile, but missing ones are
// silently zero-filled, which reads as eUndefined and makes those formats unsupported.
constexpr size_t TextureFormatCount = 46;

// Indexed by the rendering-interface value; eUndefined where no Vulkan format exists.
constexpr std::array<vk::Format, TextureFormatCount> TextureFormatTable = {
    vk::Format::eUndefined,             // UNDEFINED
    vk::Format::eR8Unorm,               // R_8
    vk::Format::eR8Uint,                // R_8UI
    vk::Format::eR16Unorm,              // R_16
    vk::Format::eR16Uint,               // R_16UI
    vk::Format::eR16Sfloat,             // R_16F
    vk::Format::eR32Sfloat,             // R_32F
    vk::Format::eR32Uint,               // R_32UI
    vk::Format::eBc4UnormBlock,         // R_COMPRESSED
    vk::Format::eR8G8Unorm,             // RG_8
    vk::Format::eR8G8Uint,              // RG_8UI
    vk::Format::eR16G16Snorm,           // RG_16_SNORM
    vk::Format::eR16G16Sfloat,          // RG_16F
    vk::Format::eR16G16Uint,            // RG_16UI
    vk::Format::eR32G32Sfloat,          // RG_32F
    vk::Format::eR32G32Uint,            // RG_32UI
    vk::Format::eBc5UnormBlock,         // RG_COMPRESSED
    vk::Format::eUndefined,             // BGR_8
    vk::Format::eR8G8B8Unorm,           // RGB_8
    vk::Format::eR16G16B16Unorm,        // RGB_16
    vk::Format::eR16G16B16Sfloat,       // RGB_16F
    vk::Format::eR32G32B32Sfloat,       // RGB_32F
    vk::Format::eR32G32B32Uint,         // RGB_32UI
    vk::Format::eBc1RgbUnormBlock,      // RGB_COMPRESSED
    vk::Format::eUndefined,             // BGR_COMPRESSED
    vk::Format::eB10G11R11UfloatPack32, // R_11F_G_11F_B_10F
    vk::Format::eR8G8B8A8Unorm,         // RGBA_8
    vk::Format::eUndefined,             // BGRA_8
    vk::Format::eR8G8B8A8Snorm,         // RGBA_8_SNORM
    vk::Format::eUndefined,             // 29
    vk::Format::eR16G16B16A16Unorm,     // RGBA_16
    vk::Format::eR16G16B16A16Sfloat,    // RGBA_16F
    vk::Format::eUndefined,             // RGBA_16UI
    vk::Format::eR32G32B32A32Sfloat,    // RGBA_32F
    vk::Format::eR32G32B32A32Uint,      // RGBA_32UI
    vk::Format::eUndefined,             // RGB10_A2
    vk::Format::eBc3UnormBlock,         // RGBA_COMPRESSED
    vk::Format::eBc3UnormBlock,         // CoCgxY_COMPRESSED
    vk::Format::eBc7UnormBlock,         // RGBA_BPTC_UNORM
    vk::Format::eD16Unorm,              // DEPTH_16
    vk::Format::eX8D24UnormPack32,      // DEPTH_24
    vk::Format::eUndefined,             // 41
    vk::Format::eD32Sfloat,             // DEPTH_32F
    vk::Format::eD24UnormS8Uint,        // DEPTH_24_STENCIL_8
    vk::Format::eD32SfloatS8Uint,       // DEPTH_32_STENCIL_8
    vk::Format::eS8Uint,                // STENCIL_8
};

} // namespace

// Throws for UNDEFINED too, since its slot holds eUndefined like those of the unsupported formats.
vk::Format toFormat(rhi::TextureFormat format)
{
    const auto index = static_cast<size_t>(format);
    // The range test has to come first, because it guards the table access in the second half of
    // the condition.
    if (index >= TextureFormatTable.size() || TextureFormatTable[index] == vk::Format::eUndefined) {
        throw std::runtime_error("Unsupported texture format");
    }
    return TextureFormatTable[index];
}

// A linear search for callers that can handle an unmapped format. Formats absent from the table,
// such as eR8G8B8A8Srgb, give nullopt.
std::optional<rhi::TextureFormat> tryFromFormat(vk::Format format) noexcept
{
    // Several slots hold eUndefined as a marker. Without this test the search would stop at index
    // 0 and report UNDEFINED as a successful match.
    if (format == vk::Format::eUndefined) {
        return std::nullopt;
    }
    // The first match wins, which matters for eBc3UnormBlock: it stands at 36 and 37, so
    // CoCgxY_COMPRESSED converted to Vulkan and back returns as RGBA_COMPRESSED.
    for (size_t i = 0; i < TextureFormatTable.size(); ++i) {
        if (TextureFormatTable[i] == format) {
            return static_cast<rhi::TextureFormat>(i);
        }
    }
    return std::nullopt;
}

// The throwing form of tryFromFormat, for callers that cannot go on without a mapping.
rhi::TextureFormat fromFormat(vk::Format format)
{
    const std::optional<rhi::TextureFormat> result = tryFromFormat(format);
    if (!result) {
        throw std::runtime_error("Unsupported texture format " + vk::to_string(format));
    }
    return *result;
}

// True for depth alone: combined formats such as eD24UnormS8Uint answer false here and belong to
// isDepthStencilFormat.
bool isDepthFormat(vk::Format format) noexcept
{
    return format == vk::Format::eD16Unorm || format == vk::Format::eX8D24UnormPack32 ||
           format == vk::Format::eD32Sfloat;
}

bool isStencilFormat(vk::Format format) noexcept
{
    return format == vk::Format::eS8Uint;
}

bool isDepthStencilFormat(vk::Format format) noexcept
{
    // eD16UnormS8Uint is recognised here although the table has no entry for it, so fromFormat
    // still throws on it.
    return format == vk::Format::eD16UnormS8Uint || format == vk::Format::eD24UnormS8Uint ||
           format == vk::Format::eD32SfloatS8Uint;
}

bool isDepthOrStencilOrDepthStencilFormat(vk::Format format) noexcept
{
    return isDepthFormat(format) || isStencilFormat(format) || isDepthStencilFormat(format);
}

bool isCompressedFormat(vk::Format format) noexcept
{
    const auto value = static_cast<int>(format);
    // Relies on Vulkan numbering the BC1 to BC5 formats consecutively. The BC7 values do not
    // adjoin that range and are therefore compared singly.
    return (value >= static_cast<int>(vk::Format::eBc1RgbUnormBlock) &&
            value <= static_cast<int>(vk::Format::eBc5SnormBlock)) ||
           format == vk::Format::eBc7UnormBlock || format == vk::Format::eBc7SrgbBlock;
}

// The three predicates exclude one another, so a format takes at most one branch. Whatever is left
// counts as colour, including eUndefined.
vk::ImageAspectFlags toAspectFlags(vk::Format format) noexcept
{
    if (isDepthFormat(format)) {
        return vk::ImageAspectFlagBits::eDepth;
    }
    if (isStencilFormat(format)) {
        return vk::ImageAspectFlagBits::eStencil;
    }
    if (isDepthStencilFormat(format)) {
        return vk::ImageAspectFlagBits::eDepth | vk::ImageAspectFlagBits::eStencil;
    }
    return vk::ImageAspectFlagBits::eColor;
}

// Builds the mask bit by bit; SAMPLED with BLIT_DEST, for example, gives eSampled | eTransferDst.
// No matching usage yields an empty mask.
vk::ImageUsageFlags toUsageFlags(rhi::TextureUsageFlags usage, rhi::TextureFormat format) noexcept
{
    using Bit = rhi::TextureUsageFlagBits;
    vk::ImageUsageFlags flags;
    if (usage.isAnySet(Bit::STORAGE)) {
        flags |= vk::ImageUsageFlagBits::eStorage;
    }
    if (usage.isAnySet(Bit::SAMPLED)) {
        flags |= vk::ImageUsageFlagBits::eSampled;
    }
    if (usage.isAnySet(Bit::ATTACHMENT)) {
        // The format decides which attachment kind is meant, as the interface has one ATTACHMENT
        // bit where Vulkan has two. It is tested in the interface's own terms, which avoids
        // toFormat and its exception inside a noexcept function.
        flags |= rhi::isDepthOrStencilOrDepthStencilFormat(format) ? vk::ImageUsageFlagBits::eDepthStencilAttachment
                                                                   : vk::ImageUsageFlagBits::eColorAttachment;
    }
    // Vulkan has no separate blit usage: blits need the same transfer bits as copies.
    if (usage.isAnySet(Bit::TRANSFER_SOURCE) || usage.isAnySet(Bit::BLIT_SOURCE)) {
        flags |= vk::ImageUsageFlagBits::eTransferSrc;
    }
    if (usage.isAnySet(Bit::TRANSFER_DEST) || usage.isAnySet(Bit::BLIT_DEST)) {
        flags |= vk::ImageUsageFlagBits::eTransferDst;
    }
    return flags;
}

// Vulkan lets a view reinterpret an image in another compatible format only if the image was
// created with this flag. Other usage bits have no effect here.
vk::ImageCreateFlags toCreateFlags(rhi::TextureUsageFlags usage) noexcept
{
    return usage.isAnySet(rhi::TextureUsageFlagBits::MUTABLE_FORMAT) ? vk::ImageCreateFlagBits::eMutableFormat
                                                                     : vk::ImageCreateFlags();
}

vk::ShaderStageFlagBits toShaderStageFlagBit(rhi::shader::Type type) noexcept
{
    using Type = rhi::shader::Type;
    switch (type) {
    case Type::VERTEX:
        return vk::ShaderStageFlagBits::eVertex;
    case Type::FRAGMENT:
        return vk::ShaderStageFlagBits::eFragment;
    case Type::GEOMETRY:
        return vk::ShaderStageFlagBits::eGeometry;
    case Type::TESSELATION_CONTROL:
        return vk::ShaderStageFlagBits::eTessellationControl;
    case Type::TESSELATION_EVALUATION:
        return vk::ShaderStageFlagBits::eTessellationEvaluation;
    case Type::RAY_GENERATION:
        return vk::ShaderStageFlagBits::eRaygenKHR;
    case Type::ANY_HIT:
        return vk::ShaderStageFlagBits::eAnyHitKHR;
    case Type::CLOSEST_HIT:
        return vk::ShaderStageFlagBits::eClosestHitKHR;
    case Type::MISS:
        return vk::ShaderStageFlagBits::eMissKHR;
    case Type::INTERSECTION:
        return vk::ShaderStageFlagBits::eIntersectionKHR;
    // Any type without a case above becomes compute, so a stage added to the interface needs its
    // own case or it is mapped here without an error.
    default:
        return vk::ShaderStageFlagBits::eCompute;
    }
}

} // namespace vistrel::renderer::vulkan
