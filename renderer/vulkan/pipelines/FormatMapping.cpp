#include "vulkan/pipelines/FormatMapping.h"

#include "rhi/TextureBase.h"

#include <array>
#include <sstream>
#include <stdexcept>

namespace vistrel::renderer::vulkan {

namespace {

constexpr size_t TextureFormatCount = 46;

// Indexed by the rendering-interface value; eUndefined where no Vulkan format exists.
constexpr std::array<vk::Format, TextureFormatCount> TextureFormatTable = {
    vk::Format::eUndefined, // UNDEFINED
    vk::Format::eR8Unorm, // R_8
    vk::Format::eR8Uint, // R_8UI
    vk::Format::eR16Unorm, // R_16
    vk::Format::eR16Uint, // R_16UI
    vk::Format::eR16Sfloat, // R_16F
    vk::Format::eR32Sfloat, // R_32F
    vk::Format::eR32Uint, // R_32UI
    vk::Format::eBc4UnormBlock, // R_COMPRESSED
    vk::Format::eR8G8Unorm, // RG_8
    vk::Format::eR8G8Uint, // RG_8UI
    vk::Format::eR16G16Snorm, // RG_16_SNORM
    vk::Format::eR16G16Sfloat, // RG_16F
    vk::Format::eR16G16Uint, // RG_16UI
    vk::Format::eR32G32Sfloat, // RG_32F
    vk::Format::eR32G32Uint, // RG_32UI
    vk::Format::eBc5UnormBlock, // RG_COMPRESSED
    vk::Format::eUndefined, // BGR_8
    vk::Format::eR8G8B8Unorm, // RGB_8
    vk::Format::eR16G16B16Unorm, // RGB_16
    vk::Format::eR16G16B16Sfloat, // RGB_16F
    vk::Format::eR32G32B32Sfloat, // RGB_32F
    vk::Format::eR32G32B32Uint, // RGB_32UI
    vk::Format::eBc1RgbUnormBlock, // RGB_COMPRESSED
    vk::Format::eUndefined, // BGR_COMPRESSED
    vk::Format::eB10G11R11UfloatPack32, // R_11F_G_11F_B_10F
    vk::Format::eR8G8B8A8Unorm, // RGBA_8
    vk::Format::eUndefined, // BGRA_8
    vk::Format::eR8G8B8A8Snorm, // RGBA_8_SNORM
    vk::Format::eUndefined, // 29
    vk::Format::eR16G16B16A16Unorm, // RGBA_16
    vk::Format::eR16G16B16A16Sfloat, // RGBA_16F
    vk::Format::eUndefined, // RGBA_16UI
    vk::Format::eR32G32B32A32Sfloat, // RGBA_32F
    vk::Format::eR32G32B32A32Uint, // RGBA_32UI
    vk::Format::eUndefined, // RGB10_A2
    vk::Format::eBc3UnormBlock, // RGBA_COMPRESSED
    vk::Format::eBc3UnormBlock, // CoCgxY_COMPRESSED
    vk::Format::eBc7UnormBlock, // RGBA_BPTC_UNORM
    vk::Format::eD16Unorm, // DEPTH_16
    vk::Format::eX8D24UnormPack32, // DEPTH_24
    vk::Format::eUndefined, // 41
    vk::Format::eD32Sfloat, // DEPTH_32F
    vk::Format::eD24UnormS8Uint, // DEPTH_24_STENCIL_8
    vk::Format::eD32SfloatS8Uint, // DEPTH_32_STENCIL_8
    vk::Format::eS8Uint, // STENCIL_8
};

constexpr size_t ImageUnitFormatCount = 30;

constexpr std::array<vk::Format, ImageUnitFormatCount> ImageUnitFormatTable = {
    vk::Format::eR32G32B32A32Sfloat, // 0
    vk::Format::eR16G16B16A16Sfloat, // 1
    vk::Format::eR32G32Sfloat, // 2
    vk::Format::eR16G16Sfloat, // 3
    vk::Format::eB10G11R11UfloatPack32, // 4
    vk::Format::eR32Sfloat, // 5
    vk::Format::eR16Sfloat, // 6
    vk::Format::eR32G32B32A32Uint, // 7
    vk::Format::eR16G16B16A16Uint, // 8
    vk::Format::eUndefined, // 9
    vk::Format::eR8G8B8A8Uint, // 10
    vk::Format::eR32G32Uint, // 11
    vk::Format::eR16G16Uint, // 12
    vk::Format::eR8G8Uint, // 13
    vk::Format::eR32Uint, // 14
    vk::Format::eR16Uint, // 15
    vk::Format::eR8Uint, // 16
    vk::Format::eR32G32B32A32Sint, // 17
    vk::Format::eR16G16B16A16Sint, // 18
    vk::Format::eR8G8B8A8Sint, // 19
    vk::Format::eR32G32Sint, // 20
    vk::Format::eR16G16Sint, // 21
    vk::Format::eR8G8Sint, // 22
    vk::Format::eR32Sint, // 23
    vk::Format::eR16Sint, // 24
    vk::Format::eR8Sint, // 25
    vk::Format::eUndefined, // 26
    vk::Format::eR8G8B8A8Unorm, // 27
    vk::Format::eR8G8Unorm, // 28
    vk::Format::eR8Unorm, // 29
};

// Indexed by the vertex format value; 8-bit, 16-bit and 32-bit kinds, components varying slowest.
constexpr std::array<vk::Format, 49> VertexFormatTable = {
    vk::Format::eUndefined,
    vk::Format::eR8Unorm,
    vk::Format::eR8Snorm,
    vk::Format::eR8Uint,
    vk::Format::eR8Sint,
    vk::Format::eR8G8Unorm,
    vk::Format::eR8G8Snorm,
    vk::Format::eR8G8Uint,
    vk::Format::eR8G8Sint,
    vk::Format::eR8G8B8Unorm,
    vk::Format::eR8G8B8Snorm,
    vk::Format::eR8G8B8Uint,
    vk::Format::eR8G8B8Sint,
    vk::Format::eR8G8B8A8Unorm,
    vk::Format::eR8G8B8A8Snorm,
    vk::Format::eR8G8B8A8Uint,
    vk::Format::eR8G8B8A8Sint,
    vk::Format::eR16Unorm,
    vk::Format::eR16Snorm,
    vk::Format::eR16Uint,
    vk::Format::eR16Sint,
    vk::Format::eR16Sfloat,
    vk::Format::eR16G16Unorm,
    vk::Format::eR16G16Snorm,
    vk::Format::eR16G16Uint,
    vk::Format::eR16G16Sint,
    vk::Format::eR16G16Sfloat,
    vk::Format::eR16G16B16Unorm,
    vk::Format::eR16G16B16Snorm,
    vk::Format::eR16G16B16Uint,
    vk::Format::eR16G16B16Sint,
    vk::Format::eR16G16B16Sfloat,
    vk::Format::eR16G16B16A16Unorm,
    vk::Format::eR16G16B16A16Snorm,
    vk::Format::eR16G16B16A16Uint,
    vk::Format::eR16G16B16A16Sint,
    vk::Format::eR16G16B16A16Sfloat,
    vk::Format::eR32Uint,
    vk::Format::eR32Sint,
    vk::Format::eR32Sfloat,
    vk::Format::eR32G32Uint,
    vk::Format::eR32G32Sint,
    vk::Format::eR32G32Sfloat,
    vk::Format::eR32G32B32Uint,
    vk::Format::eR32G32B32Sint,
    vk::Format::eR32G32B32Sfloat,
    vk::Format::eR32G32B32A32Uint,
    vk::Format::eR32G32B32A32Sint,
    vk::Format::eR32G32B32A32Sfloat,
};

} // namespace

vk::Format toFormat(rhi::TextureFormat format)
{
    const auto index = static_cast<size_t>(format);
    if (index >= TextureFormatTable.size() || TextureFormatTable[index] == vk::Format::eUndefined) {
        throw std::runtime_error("Unsupported texture format");
    }
    return TextureFormatTable[index];
}

std::optional<rhi::TextureFormat> tryFromFormat(vk::Format format) noexcept
{
    if (format == vk::Format::eUndefined) {
        return std::nullopt;
    }
    for (size_t i = 0; i < TextureFormatTable.size(); ++i) {
        if (TextureFormatTable[i] == format) {
            return static_cast<rhi::TextureFormat>(i);
        }
    }
    return std::nullopt;
}

rhi::TextureFormat fromFormat(vk::Format format)
{
    const std::optional<rhi::TextureFormat> result = tryFromFormat(format);
    if (!result) {
        throw std::runtime_error("Unsupported texture format " + vk::to_string(format));
    }
    return *result;
}

vk::Format toFormat(rhi::ImageUnitFormat format)
{
    const auto index = static_cast<size_t>(format);
    if (index >= ImageUnitFormatTable.size() || ImageUnitFormatTable[index] == vk::Format::eUndefined) {
        throw std::runtime_error("Unsupported image unit format");
    }
    return ImageUnitFormatTable[index];
}

vk::Format toFormat(rhi::VertexFormat format) noexcept
{
    const auto index = static_cast<size_t>(format);
    return index < VertexFormatTable.size() ? VertexFormatTable[index] : vk::Format::eUndefined;
}

vk::SampleCountFlagBits toSampleCount(rhi::Multisample samples) noexcept
{
    switch (samples) {
    case rhi::Multisample::SAMPLES_2:
        return vk::SampleCountFlagBits::e2;
    case rhi::Multisample::SAMPLES_4:
        return vk::SampleCountFlagBits::e4;
    case rhi::Multisample::SAMPLES_8:
        return vk::SampleCountFlagBits::e8;
    default:
        return vk::SampleCountFlagBits::e1;
    }
}

rhi::Multisample fromSampleCount(vk::SampleCountFlagBits samples) noexcept
{
    switch (samples) {
    case vk::SampleCountFlagBits::e2:
        return rhi::Multisample::SAMPLES_2;
    case vk::SampleCountFlagBits::e4:
        return rhi::Multisample::SAMPLES_4;
    case vk::SampleCountFlagBits::e8:
        return rhi::Multisample::SAMPLES_8;
    default:
        return rhi::Multisample::SAMPLES_1;
    }
}

bool isDepthFormat(vk::Format format) noexcept
{
    return format == vk::Format::eD16Unorm || format == vk::Format::eX8D24UnormPack32
           || format == vk::Format::eD32Sfloat;
}

bool isStencilFormat(vk::Format format) noexcept
{
    return format == vk::Format::eS8Uint;
}

bool isDepthStencilFormat(vk::Format format) noexcept
{
    return format == vk::Format::eD16UnormS8Uint || format == vk::Format::eD24UnormS8Uint
           || format == vk::Format::eD32SfloatS8Uint;
}

bool isDepthOrStencilOrDepthStencilFormat(vk::Format format) noexcept
{
    return isDepthFormat(format) || isStencilFormat(format) || isDepthStencilFormat(format);
}

bool isCompressedFormat(vk::Format format) noexcept
{
    const auto value = static_cast<int>(format);
    return (value >= static_cast<int>(vk::Format::eBc1RgbUnormBlock)
            && value <= static_cast<int>(vk::Format::eBc5SnormBlock))
           || format == vk::Format::eBc7UnormBlock || format == vk::Format::eBc7SrgbBlock;
}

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

vk::ImageLayout getFinalRenderPassImageLayout(vk::Format format, rhi::RTAttachHint hint) noexcept
{
    if (isDepthStencilFormat(format)) {
        switch (static_cast<uint32_t>(hint)) {
        case 1:
            return vk::ImageLayout::eDepthReadOnlyStencilAttachmentOptimal;
        case 2:
            return vk::ImageLayout::eDepthAttachmentStencilReadOnlyOptimal;
        default:
            return vk::ImageLayout::eDepthStencilAttachmentOptimal;
        }
    }
    if (isDepthFormat(format) || isStencilFormat(format)) {
        return vk::ImageLayout::eDepthStencilAttachmentOptimal;
    }
    return vk::ImageLayout::eColorAttachmentOptimal;
}

vk::ImageSubresourceRange toSubresourceRange(const rhi::RenderTarget& target)
{
    if (!target.isValid()) {
        return vk::ImageSubresourceRange(vk::ImageAspectFlags(), 0, 0, 0, 0);
    }
    const std::shared_ptr<rhi::TextureBase> texture = target.getTexture();
    const rhi::TextureFormat format = texture ? texture->getGpuFormat() : rhi::TextureFormat::UNDEFINED;
    const auto [firstLayer, lastLayer] = target.layerRange;
    return vk::ImageSubresourceRange(toAspectFlags(toFormat(format)), target.mipLevel, 1, firstLayer,
                                     lastLayer - firstLayer + 1);
}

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
        flags |= rhi::isDepthOrStencilOrDepthStencilFormat(format) ? vk::ImageUsageFlagBits::eDepthStencilAttachment
                                                                   : vk::ImageUsageFlagBits::eColorAttachment;
    }
    if (usage.isAnySet(Bit::TRANSFER_SOURCE) || usage.isAnySet(Bit::BLIT_SOURCE)) {
        flags |= vk::ImageUsageFlagBits::eTransferSrc;
    }
    if (usage.isAnySet(Bit::TRANSFER_DEST) || usage.isAnySet(Bit::BLIT_DEST)) {
        flags |= vk::ImageUsageFlagBits::eTransferDst;
    }
    return flags;
}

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
    default:
        return vk::ShaderStageFlagBits::eCompute;
    }
}

} // namespace vistrel::renderer::vulkan
