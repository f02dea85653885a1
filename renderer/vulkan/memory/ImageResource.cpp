#include "vulkan/memory/ImageResource.h"

#include "rhi/HashCombine.h"

#include "vulkan/device/Device.h"
#include "vulkan/pipelines/FormatMapping.h"
#include "vulkan/memory/ImageView.h"
#include "vulkan/memory/MemoryPool.h"

#include "foundation/math/MathUtils.h"

#include <stdexcept>

namespace vistrel::renderer::vulkan {

namespace {

vk::ImageViewType chooseViewType(bool cubeCompatible, uint32_t depth, uint32_t layers, uint32_t rangeLayers,
                                 uint32_t baseLayer, bool arrayView) noexcept
{
    if (!cubeCompatible) {
        if (depth > 1) {
            return vk::ImageViewType::e3D;
        }
        if ((layers >= 2 && rangeLayers > 1) || arrayView) {
            return vk::ImageViewType::e2DArray;
        }
        return vk::ImageViewType::e2D;
    }
    if (baseLayer == 0 && rangeLayers == 6 && !arrayView) {
        return vk::ImageViewType::eCube;
    }
    if (depth > 1) {
        return vk::ImageViewType::e3D;
    }
    if (layers < 2) {
        return arrayView ? vk::ImageViewType::eCubeArray : vk::ImageViewType::e2D;
    }
    if (rangeLayers > 6 || arrayView) {
        return vk::ImageViewType::eCubeArray;
    }
    if (rangeLayers > 1) {
        return vk::ImageViewType::e2DArray;
    }
    return vk::ImageViewType::e2D;
}

uint32_t clampedCount(uint32_t base, uint32_t count, uint32_t total) noexcept
{
    const uint32_t remaining = total - base;
    if (count == 0) {
        return remaining;
    }
    return std::max(1u, std::min(count, remaining));
}

} // namespace

size_t ImageResource::KeyHash::operator()(const Key& key) const noexcept
{
    uint64_t h = static_cast<VkImageAspectFlags>(key.range.aspectMask);
    auto combine = [&h](uint64_t v) { h = rhi::hashCombine(h, v); };
    combine(key.range.baseMipLevel);
    combine(key.range.levelCount);
    combine(key.range.baseArrayLayer);
    combine(key.range.layerCount);
    combine(static_cast<uint64_t>(key.format));
    combine(static_cast<uint64_t>(key.viewType));
    return static_cast<size_t>(h);
}

ImageResource::ImageResource(Device* device, vk::Image image, const MemoryAllocation& allocation, vk::Extent3D extent,
                             uint32_t mipLevels, uint32_t arrayLayers, vk::Format format,
                             vk::SampleCountFlagBits samples, vk::ImageLayout initialLayout,
                             vk::ImageCreateFlags createFlags, bool ownsImage, vk::FormatFeatureFlags formatFeatures)
    : TypedMemoryBoundResource(device, allocation, image)
    , m_extent(extent)
    , m_mipLevels(mipLevels)
    , m_arrayLayers(arrayLayers)
    , m_format(format)
    , m_samples(samples)
    , m_createFlags(createFlags)
    , m_ownsImage(ownsImage)
    , m_formatFeatures(formatFeatures)
{
    std::array<vk::ImageLayout, MaxMipLevels> initial;
    initial.fill(initialLayout);
    m_layouts.assign(arrayLayers, initial);
}

ImageResource::ImageResource(ImageResource&& other) noexcept
    : TypedMemoryBoundResource(std::move(other))
    , m_extent(other.m_extent)
    , m_mipLevels(other.m_mipLevels)
    , m_arrayLayers(other.m_arrayLayers)
    , m_format(other.m_format)
    , m_samples(other.m_samples)
    , m_imageViews(std::move(other.m_imageViews))
    , m_layouts(std::move(other.m_layouts))
    , m_createFlags(other.m_createFlags)
    , m_executorTag(other.m_executorTag)
    , m_ownsImage(other.m_ownsImage)
    , m_formatFeatures(other.m_formatFeatures)
{
    other.m_imageViews.clear();
    other.m_layouts.clear();
}

ImageResource& ImageResource::operator=(ImageResource&& other) noexcept
{
    if (this != &other) {
        destroyMBR(*this);
        m_layouts.clear();
        m_imageViews.clear();
        takeOver(std::move(other));
        m_extent = other.m_extent;
        m_mipLevels = other.m_mipLevels;
        m_arrayLayers = other.m_arrayLayers;
        m_format = other.m_format;
        m_samples = other.m_samples;
        m_imageViews = std::move(other.m_imageViews);
        m_layouts = std::move(other.m_layouts);
        m_createFlags = other.m_createFlags;
        m_executorTag = other.m_executorTag;
        m_ownsImage = other.m_ownsImage;
        m_formatFeatures = other.m_formatFeatures;
        other.m_imageViews.clear();
        other.m_layouts.clear();
    }
    return *this;
}

ImageResource::~ImageResource()
{
    destroyMBR(*this);
    m_layouts.clear();
    m_imageViews.clear();
}

ImageResource ImageResource::CreateWithMemory(Device* device, const char* name, vk::Extent3D extent, uint32_t mipLevels,
                                              uint32_t arrayLayers, vk::Format format, vk::ImageTiling tiling,
                                              vk::SampleCountFlagBits samples, vk::ImageUsageFlags usage,
                                              vk::ImageCreateFlags createFlags, vk::MemoryPropertyFlags required,
                                              vk::MemoryPropertyFlags preferred, MemoryPool* pool, bool dedicated)
{
    if (mipLevels > MaxMipLevels) {
        throw std::invalid_argument("Image '" + std::string(name == nullptr ? "(null)" : name) + "' asks for "
                                    + std::to_string(mipLevels) + " mip levels; at most 16 are supported");
    }
    const vk::ImageCreateInfo info(createFlags, extent.depth == 1 ? vk::ImageType::e2D : vk::ImageType::e3D, format,
                                   extent, mipLevels, arrayLayers, samples, tiling, usage, vk::SharingMode::eExclusive,
                                   0, nullptr, vk::ImageLayout::eUndefined);
    MemoryPool& source = pool != nullptr ? *pool : device->getDefaultMemoryPool();
    auto [image, allocation] = source.createImage(name, info, required, preferred, dedicated);
    device->setObjectLabel(Device::labelledObject(image), name == nullptr ? "" : name);
    const vk::FormatProperties properties = device->getFormatProperties(format);
    const vk::FormatFeatureFlags features =
        tiling == vk::ImageTiling::eOptimal ? properties.optimalTilingFeatures : properties.linearTilingFeatures;
    return ImageResource(device, image, allocation, extent, mipLevels, arrayLayers, format, samples,
                         vk::ImageLayout::eUndefined, createFlags, true, features);
}

ImageResource ImageResource::CreateFromImage(Device* device, const char* name, vk::Image image, bool ownsImage,
                                             vk::Extent3D extent, uint32_t arrayLayers, vk::Format format,
                                             uint32_t mipLevels, vk::SampleCountFlagBits samples)
{
    if (mipLevels > MaxMipLevels) {
        throw std::invalid_argument("A wrapped image may have at most 16 mip levels, not " + std::to_string(mipLevels));
    }
    device->setObjectLabel(Device::labelledObject(image), name == nullptr ? "" : name);
    return ImageResource(device, image, MemoryAllocation{}, extent, mipLevels, arrayLayers, format, samples,
                         vk::ImageLayout::eUndefined, {}, ownsImage,
                         device->getFormatProperties(format).optimalTilingFeatures);
}

glm::uvec2 ImageResource::resolution(uint32_t mip) const noexcept
{
    return util::math::GetMipLevelResolution(glm::uvec2(m_extent.width, m_extent.height), mip);
}

vk::ImageAspectFlags ImageResource::formatAspects() const noexcept
{
    return toAspectFlags(m_format);
}

vk::ImageSubresourceRange ImageResource::completeImageRange(vk::Format format) const noexcept
{
    return vk::ImageSubresourceRange(toAspectFlags(format), 0, m_mipLevels, 0, m_arrayLayers);
}

vk::ImageSubresourceRange ImageResource::getValidSubresourceRange(vk::Format format, uint32_t baseMip,
                                                                  uint32_t mipCount, uint32_t baseLayer,
                                                                  uint32_t layerCount) const noexcept
{
    const uint32_t mips = std::max(m_mipLevels, 1u);
    const uint32_t layers = std::max(m_arrayLayers, 1u);
    const uint32_t firstMip = std::min(baseMip, mips - 1);
    const uint32_t firstLayer = std::min(baseLayer, layers - 1);
    return vk::ImageSubresourceRange(toAspectFlags(format), firstMip, clampedCount(firstMip, mipCount, mips),
                                     firstLayer, clampedCount(firstLayer, layerCount, layers));
}

vk::ImageAspectFlags ImageResource::ImageViewAspectFlags(vk::Format format, vk::ImageLayout layout) noexcept
{
    if (isDepthFormat(format)) {
        return vk::ImageAspectFlagBits::eDepth;
    }
    if (isStencilFormat(format)) {
        return vk::ImageAspectFlagBits::eStencil;
    }
    if (isDepthStencilFormat(format)) {
        switch (layout) {
        case vk::ImageLayout::eDepthStencilAttachmentOptimal:
        case vk::ImageLayout::eDepthAttachmentStencilReadOnlyOptimal:
            return vk::ImageAspectFlagBits::eDepth | vk::ImageAspectFlagBits::eStencil;
        case vk::ImageLayout::eStencilAttachmentOptimal:
        case vk::ImageLayout::eStencilReadOnlyOptimal:
            return vk::ImageAspectFlagBits::eStencil;
        default:
            return vk::ImageAspectFlagBits::eDepth;
        }
    }
    return vk::ImageAspectFlagBits::eColor;
}

vk::ImageViewType ImageResource::viewTypeFor(const vk::ImageSubresourceRange& range, bool arrayView) const noexcept
{
    return chooseViewType(static_cast<bool>(m_createFlags & vk::ImageCreateFlagBits::eCubeCompatible), m_extent.depth,
                          m_arrayLayers, range.layerCount, range.baseArrayLayer, arrayView);
}

std::shared_ptr<ImageView> ImageResource::getOrCreateImageView(vk::Format format,
                                                               const vk::ImageSubresourceRange& range,
                                                               vk::ImageLayout layout, bool arrayView,
                                                               vk::ImageAspectFlags aspect)
{
    const vk::ImageViewType viewType = viewTypeFor(range, arrayView);
    Key key{range, format, viewType};
    key.range.aspectMask = aspect ? aspect : ImageViewAspectFlags(format, layout);
    std::shared_ptr<ImageView>& entry = m_imageViews[key];
    if (!entry) {
        const vk::ImageViewCreateInfo info({}, m_handle, viewType, format, vk::ComponentMapping(), key.range);
        entry = std::make_shared<ImageView>(
            m_device, m_device->getLogicalDevice().createImageView(info, nullptr, m_device->getDispatcher()));
    }
    return entry;
}

void ImageResource::setCurrentLayout(vk::ImageLayout layout) noexcept
{
    for (auto& layer : m_layouts) {
        layer.fill(layout);
    }
}

void ImageResource::setCurrentLayout(vk::ImageLayout layout, const vk::ImageSubresourceRange& range) noexcept
{
    for (uint32_t layer = range.baseArrayLayer; layer < range.baseArrayLayer + range.layerCount; ++layer) {
        for (uint32_t mip = range.baseMipLevel; mip < range.baseMipLevel + range.levelCount; ++mip) {
            m_layouts[layer][mip] = layout;
        }
    }
}

void ImageResource::setCurrentLayout(uint32_t mip, uint32_t layer, vk::ImageLayout layout) noexcept
{
    m_layouts[layer][mip] = layout;
}

vk::ImageLayout ImageResource::getCurrentLayout(uint32_t mip, uint32_t layer) const noexcept
{
    if (layer >= m_layouts.size() || mip >= MaxMipLevels) {
        return vk::ImageLayout::eUndefined;
    }
    return m_layouts[layer][mip];
}

bool ImageResource::completeImageMatchesLayout(vk::ImageLayout layout) const noexcept
{
    for (const auto& layer : m_layouts) {
        for (uint32_t mip = 0; mip < m_mipLevels; ++mip) {
            if (layer[mip] != layout) {
                return false;
            }
        }
    }
    return true;
}

std::variant<std::monostate, rhi::TextureResourceMetadata> ImageResource::metadata() const
{
    // Formats the rendering interface cannot name (the swapchain's B8G8R8A8 among them) have no
    // description rather than failing the memory report that asks.
    const std::optional<rhi::TextureFormat> format = tryFromFormat(m_format);
    if (!format) {
        return std::monostate();
    }
    rhi::TextureResourceMetadata description;
    description.width = m_extent.width;
    description.height = m_extent.height;
    description.depth = m_extent.depth;
    description.layerCount = m_arrayLayers;
    description.mipLevelCount = m_mipLevels;
    description.format = *format;
    return description;
}

void ImageResource::destroyResource() noexcept
{
    m_imageViews.clear();
    if (m_device == nullptr || !m_handle || !m_ownsImage) {
        return;
    }
    MemoryPool::DestroyImage(m_device, m_handle, m_allocation);
    m_handle = nullptr;
    m_allocation = MemoryAllocation{};
}

} // namespace vistrel::renderer::vulkan
