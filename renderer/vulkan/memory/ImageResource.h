#pragma once

// A device image with its memory, a cache of image views and the layout each of its
// subresources is in. The layout record is kept on the host: the system never asks Vulkan which
// layout an image is in; it updates the record as it records barriers and asks which
// subresources differ from a wanted layout. The record holds 16 mip levels per layer, so images
// with more levels are refused at creation.

#include "vulkan/memory/ResourceDetail.h"
#include "vulkan/memory/TypedMemoryBoundResource.h"

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>

namespace vistrel::renderer::vulkan {

class ImageView;
class MemoryPool;

class ImageResource : public TypedMemoryBoundResource<vk::Image> {
public:
    static constexpr uint32_t MaxMipLevels = 16;
    using LayoutRange = std::pair<vk::ImageSubresourceRange, vk::ImageLayout>;

    struct Key {
        vk::ImageSubresourceRange range;
        vk::Format format = vk::Format::eUndefined;
        vk::ImageViewType viewType = vk::ImageViewType::e2D;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& key) const noexcept;
    };

    ImageResource() = default;
    // Takes ownership of the image (when `ownsImage`) and its memory; every subresource starts
    // in the initial layout.
    ImageResource(Device* device, vk::Image image, const MemoryAllocation& allocation, vk::Extent3D extent,
                  uint32_t mipLevels, uint32_t arrayLayers, vk::Format format, vk::SampleCountFlagBits samples,
                  vk::ImageLayout initialLayout, vk::ImageCreateFlags createFlags, bool ownsImage,
                  vk::FormatFeatureFlags formatFeatures);
    ImageResource(ImageResource&& other) noexcept;
    ImageResource& operator=(ImageResource&& other) noexcept;
    ~ImageResource() override;

    // A 2D image (3D when the depth is above 1) with memory from the pool (the device's default
    // pool when null), in a block of its own with `dedicated`. Throws std::invalid_argument for
    // more than 16 mip levels, else the memory pool's failures.
    static ImageResource CreateWithMemory(Device* device, const char* name, vk::Extent3D extent, uint32_t mipLevels,
                                          uint32_t arrayLayers, vk::Format format, vk::ImageTiling tiling,
                                          vk::SampleCountFlagBits samples, vk::ImageUsageFlags usage,
                                          vk::ImageCreateFlags createFlags, vk::MemoryPropertyFlags required,
                                          vk::MemoryPropertyFlags preferred, MemoryPool* pool, bool dedicated);
    // Wraps an existing image without memory, destroying it at the end only when `ownsImage`.
    // Note the order: layers before the format, mip levels after it.
    static ImageResource CreateFromImage(Device* device, const char* name, vk::Image image, bool ownsImage,
                                         vk::Extent3D extent, uint32_t arrayLayers, vk::Format format,
                                         uint32_t mipLevels, vk::SampleCountFlagBits samples);

    vk::Extent3D extent() const noexcept { return m_extent; }
    uint32_t mipLevels() const noexcept { return m_mipLevels; }
    uint32_t arrayLayers() const noexcept { return m_arrayLayers; }
    vk::Format format() const noexcept { return m_format; }
    vk::SampleCountFlagBits samples() const noexcept { return m_samples; }
    vk::ImageCreateFlags createFlags() const noexcept { return m_createFlags; }
    vk::FormatFeatureFlags formatFeatures() const noexcept { return m_formatFeatures; }
    bool ownsImage() const noexcept { return m_ownsImage; }
    uint64_t executorTag() const noexcept { return m_executorTag; }
    void setExecutorTag(uint64_t tag) noexcept { m_executorTag = tag; }

    // Width and height at a mip level (at least 1 each).
    glm::uvec2 resolution(uint32_t mip) const noexcept;
    // All mip levels and layers with the format's aspects.
    vk::ImageSubresourceRange completeImageRange(vk::Format format) const noexcept;
    // Bases clamped to the last level or layer; a count of 0 means all remaining, other counts
    // are clamped to what remains and at least 1.
    vk::ImageSubresourceRange getValidSubresourceRange(vk::Format format, uint32_t baseMip, uint32_t mipCount,
                                                       uint32_t baseLayer, uint32_t layerCount) const noexcept;
    // The aspect of a view of the format in that layout (the layout matters only for
    // depth-stencil formats).
    static vk::ImageAspectFlags ImageViewAspectFlags(vk::Format format, vk::ImageLayout layout) noexcept;
    // The view type of a range of this image (cube, cube array, 2D array, 3D or 2D).
    vk::ImageViewType viewTypeFor(const vk::ImageSubresourceRange& range, bool arrayView) const noexcept;
    // The cached view for these parameters (an empty aspect: from the format and layout); throws
    // "vk::Device::createImageView".
    std::shared_ptr<ImageView> getOrCreateImageView(vk::Format format, const vk::ImageSubresourceRange& range,
                                                    vk::ImageLayout layout, bool arrayView,
                                                    vk::ImageAspectFlags aspect);

    // The layout record. Ranges are not checked against the image; callers pass ranges made by
    // `getValidSubresourceRange` or `completeImageRange`.
    void setCurrentLayout(vk::ImageLayout layout) noexcept;
    void setCurrentLayout(vk::ImageLayout layout, const vk::ImageSubresourceRange& range) noexcept;
    void setCurrentLayout(uint32_t mip, uint32_t layer, vk::ImageLayout layout) noexcept;
    vk::ImageLayout getCurrentLayout(uint32_t mip, uint32_t layer) const noexcept;
    bool completeImageMatchesLayout(vk::ImageLayout layout) const noexcept;
    // Appends (range, recorded layout) entries that cover exactly the subresources of the range
    // whose layout differs from `wanted`; does not clear `out`.
    template <typename Out>
    void getNonMatchingSubresourceRanges(vk::ImageLayout wanted, const vk::ImageSubresourceRange& range,
                                         Out& out) const;
    // Appends rectangles (mip run × layer run) of one recorded layout each covering the range.
    template <typename Out>
    void getSubresourceRangesPerLayout(const vk::ImageSubresourceRange& range, Out& out) const;

    std::variant<std::monostate, rhi::TextureResourceMetadata> metadata() const override;

    void destroy() noexcept override { destroyResource(); }
    // Destroys the cached views and, when the object owns it, the image with its memory.
    void destroyResource() noexcept;

protected:
    // Forgets the image handle without destroying it (images that belong to someone else).
    void forgetImage() noexcept { m_handle = vk::Image{}; }

private:
    vk::ImageAspectFlags formatAspects() const noexcept;

    vk::Extent3D m_extent;
    uint32_t m_mipLevels = 0;
    uint32_t m_arrayLayers = 0;
    vk::Format m_format = vk::Format::eUndefined;
    vk::SampleCountFlagBits m_samples = vk::SampleCountFlagBits::e1;
    std::unordered_map<Key, std::shared_ptr<ImageView>, KeyHash> m_imageViews;
    std::vector<std::array<vk::ImageLayout, MaxMipLevels>> m_layouts;
    vk::ImageCreateFlags m_createFlags;
    uint64_t m_executorTag = 0;
    bool m_ownsImage = false;
    vk::FormatFeatureFlags m_formatFeatures;
};

template <typename Out>
void ImageResource::getNonMatchingSubresourceRanges(vk::ImageLayout wanted, const vk::ImageSubresourceRange& range,
                                                    Out& out) const
{
    const vk::ImageAspectFlags aspects = formatAspects();
    const uint32_t lastMip = range.baseMipLevel + range.levelCount;
    auto append = [&](uint32_t firstMip, uint32_t mipCount, uint32_t layer, vk::ImageLayout layout, bool mayMerge) {
        if (mayMerge && out.size() > 0) {
            auto& last = out.back();
            if (last.second == layout && last.first.baseMipLevel == firstMip && last.first.levelCount == mipCount
                && last.first.baseArrayLayer + last.first.layerCount == layer) {
                ++last.first.layerCount;
                return;
            }
        }
        out.push_back(LayoutRange(vk::ImageSubresourceRange(aspects, firstMip, mipCount, layer, 1), layout));
    };
    for (uint32_t layer = range.baseArrayLayer; layer < range.baseArrayLayer + range.layerCount; ++layer) {
        bool open = false;
        uint32_t runFirst = 0;
        vk::ImageLayout runLayout = vk::ImageLayout::eUndefined;
        for (uint32_t mip = range.baseMipLevel; mip < lastMip; ++mip) {
            const vk::ImageLayout layout = m_layouts[layer][mip];
            const bool lastOfRange = mip + 1 == lastMip;
            if (!open) {
                if (layout != wanted) {
                    open = true;
                    runFirst = mip;
                    runLayout = layout;
                    if (lastOfRange) {
                        append(runFirst, 1, layer, runLayout, true);
                        open = false;
                    }
                }
                continue;
            }
            if (layout == runLayout) {
                if (lastOfRange) {
                    append(runFirst, mip - runFirst + 1, layer, runLayout, true);
                    open = false;
                }
                continue;
            }
            append(runFirst, mip - runFirst, layer, runLayout, true);
            open = false;
            if (layout != wanted) {
                open = true;
                runFirst = mip;
                runLayout = layout;
                if (lastOfRange) {
                    append(runFirst, 1, layer, runLayout, false);
                    open = false;
                }
            }
        }
    }
}

template <typename Out>
void ImageResource::getSubresourceRangesPerLayout(const vk::ImageSubresourceRange& range, Out& out) const
{
    const vk::ImageAspectFlags aspects = formatAspects();
    std::vector<LayoutRange> list;
    for (uint32_t layer = range.baseArrayLayer; layer < range.baseArrayLayer + range.layerCount; ++layer) {
        for (uint32_t mip = range.baseMipLevel; mip < range.baseMipLevel + range.levelCount; ++mip) {
            const vk::ImageLayout layout = m_layouts[layer][mip];
            if (!list.empty() && detail::canSubresourceRangeWithLayoutBeMerged(list.back(), mip, layer, layout)) {
                list.back().first.levelCount = mip - list.back().first.baseMipLevel + 1;
                continue;
            }
            list.emplace_back(vk::ImageSubresourceRange(aspects, mip, 1, layer, 1), layout);
        }
    }
    const auto consumed = static_cast<vk::ImageLayout>(0x7FFFFFFF);
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].second == consumed) {
            continue;
        }
        LayoutRange entry = list[i];
        for (size_t j = i + 1; j < list.size(); ++j) {
            if (list[j].first.baseArrayLayer > entry.first.baseArrayLayer + entry.first.layerCount) {
                break;
            }
            if (list[j].second == entry.second && list[j].first.baseMipLevel == entry.first.baseMipLevel
                && list[j].first.levelCount == entry.first.levelCount
                && list[j].first.baseArrayLayer == entry.first.baseArrayLayer + entry.first.layerCount) {
                ++entry.first.layerCount;
                list[j].second = consumed;
            }
        }
        out.push_back(entry);
    }
}

} // namespace vistrel::renderer::vulkan
