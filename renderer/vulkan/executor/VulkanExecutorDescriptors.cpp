// VulkanExecutor, section "Descriptor sets" (see the banners in VulkanExecutor.h).
#include "vulkan/executor/VulkanExecutor.h"
#include "vulkan/executor/VulkanExecutorInternal.h"

#include "vulkan/executor/DescriptorWriter.h"

#include "rhi/HashCombine.h"

#include "vulkan/raytracing/AccelerationStructureHierarchy.h"
#include "vulkan/raytracing/AccelerationStructureResource.h"
#include "vulkan/memory/BufferResource.h"
#include "vulkan/memory/BufferView.h"
#include "vulkan/executor/CommandBuffer.h"
#include "vulkan/pipelines/DescriptorPool.h"
#include "vulkan/pipelines/DescriptorSet.h"
#include "vulkan/device/Device.h"
#include "vulkan/pipelines/FormatMapping.h"
#include "vulkan/memory/ImageResource.h"
#include "vulkan/memory/ImageView.h"
#include "vulkan/pipelines/Pipeline.h"
#include "vulkan/pipelines/Sampler.h"

#include "cvars/CVarRegistry.h"
#include "foundation/Log.h"
#include "rhi/BufferObject.h"
#include "rhi/GPUResourceAllocator.h"
#include "rhi/GpuMemoryTrackerBase.h"
#include "rhi/RendererErrorState.h"
#include "rhi/TextureBase.h"
#include "rhi/TextureFormat.h"

#include <vulkan/vulkan_hash.hpp>

#include <algorithm>
#include <iomanip>
#include <sstream>

namespace vistrel::renderer::vulkan {

namespace {

// Place of the mip level limit inside the packed sampler value: four bits, 20 to 23, so the field
// holds 0 to 15. handleTextureResource replaces this field when a sampler asks for all levels.
constexpr uint32_t SamplerLevelLimitShift = 20;
constexpr uint64_t SamplerLevelLimitMask = uint64_t{0xF} << SamplerLevelLimitShift;
// Position of an alternative in the value variant of a draw call resource, which
// prepareDescriptorSets exempts from its check for unused resources. It must follow the order of
// that variant.
constexpr size_t DataBlock128Index = 22;
// Compares the bindings and their flags, which decide whether one pool layout can serve both. The
// set number is not compared here.
bool sameDescriptorLayout(const DescriptorSetLayoutSpecification& a, const DescriptorSetLayoutSpecification& b)
{
    return a.bindings() == b.bindings() && a.bindingFlags() == b.bindingFlags();
}

// The allocator of exactly this layout: equal hashes alone never pick another layout's pools.
template <typename Map>
auto* findAllocatorOfLayout(Map& allocators, const DescriptorSetLayoutSpecification& layout)
{
    auto [first, last] = allocators.equal_range(layout.getHash());
    for (auto it = first; it != last; ++it) {
        if (sameDescriptorLayout(it->second.layoutSpecification(), layout)) {
            return &it->second;
        }
    }
    // With an auto* return type both returns must have exactly the same type, so the null is cast
    // to the pointer type of the map's values, which is const for a const map.
    return static_cast<decltype(&first->second)>(nullptr);
}

} // namespace

namespace detail {

// No payload pointer is set here. The caller has to attach the one that fits the descriptor type,
// with at least count elements behind it. Array writes start at element 0.
vk::WriteDescriptorSet makeDescriptorWrite(vk::DescriptorSet set, uint32_t binding, uint32_t count,
                                           vk::DescriptorType type)
{
    vk::WriteDescriptorSet write;
    write.dstSet = set;
    write.dstBinding = binding;
    write.dstArrayElement = 0;
    write.descriptorCount = count;
    write.descriptorType = type;
    return write;
}

// Turns a weak reference into a strong one. The two kinds fail differently: an expired plain
// texture gives null without a message, while an expired render target also adds an error. Callers
// that only want to look pass null for errors.
std::shared_ptr<rhi::TextureBase> getTexture(const rhi::WeakTextureReference& texture, std::string_view name,
                                             std::vector<std::string>* errors)
{
    if (const auto* weak = std::get_if<std::weak_ptr<rhi::TextureBase>>(&texture)) {
        return weak->lock();
    }
    if (const auto* target = std::get_if<rhi::WeakRenderTarget>(&texture)) {
        const rhi::RenderTarget locked = target->lock();
        if (locked.isValid()) {
            return locked.getTexture();
        }
        if (errors != nullptr) {
            errors->push_back(std::string(name) + ": Expired reference in bound resource\n");
        }
        return nullptr;
    }
    if (errors != nullptr) {
        errors->push_back(std::string(name) + ": Unsupported texture content type\n");
    }
    return nullptr;
}

// Chooses the layout for sampling a texture whose image may be attached to the same draw call.
// Textures without depth or stencil, and references that no longer resolve, keep the default
// layout. Targets with the hint None do not count as attached.
vk::ImageLayout getSamplerLayoutForPartiallyBoundDepthStencilTarget(const rhi::WeakTextureReference& texture,
                                                                    const rhi::DrawCall::Targets& targets,
                                                                    vk::ImageLayout defaultLayout)
{
    const std::shared_ptr<rhi::TextureBase> sampled = getTexture(texture, {}, nullptr);
    if (!sampled || !rhi::isDepthOrStencilOrDepthStencilFormat(sampled->getGpuFormat())) {
        return defaultLayout;
    }
    for (const rhi::RenderTarget& target : targets) {
        if (!target.isValid() || target.attachHint() == rhi::RTAttachHint::None) {
            continue;
        }
        const std::shared_ptr<rhi::TextureBase> attached = target.getTexture();
        // A pooled target may hand out its texture seen in another format: the image decides.
        const bool same =
            attached == sampled || (attached && sampled->getImage() && attached->getImage() == sampled->getImage());
        if (!same) {
            continue;
        }
        switch (target.attachHint()) {
        case rhi::RTAttachHint::StencilReadOnly:
            return vk::ImageLayout::eDepthReadOnlyStencilAttachmentOptimal;
        case rhi::RTAttachHint::DepthReadOnly:
            return vk::ImageLayout::eDepthAttachmentStencilReadOnlyOptimal;
        default:
            break;
        }
    }
    // Reached when no attached target shares the image, or when those that do have a hint without
    // a split layout of its own; both aspects are then read-only.
    return vk::ImageLayout::eDepthStencilReadOnlyOptimal;
}

// In a split layout one aspect is read-only and the other is an attachment, so a view has to pick
// one of them. With eDepthReadOnlyStencilAttachmentOptimal, sampling gets depth and the attachment
// use gets stencil. Empty flags mean that no override is needed.
vk::ImageAspectFlags getOverrideAspectFlagForSplitLayouts(vk::ImageLayout layout, SplitLayoutUsage usage) noexcept
{
    const bool sampled = usage == SplitLayoutUsage::Sampled;
    switch (layout) {
    case vk::ImageLayout::eDepthReadOnlyStencilAttachmentOptimal:
        return sampled ? vk::ImageAspectFlagBits::eDepth : vk::ImageAspectFlagBits::eStencil;
    case vk::ImageLayout::eDepthAttachmentStencilReadOnlyOptimal:
        return sampled ? vk::ImageAspectFlagBits::eStencil : vk::ImageAspectFlagBits::eDepth;
    default:
        return {};
    }
}

} // namespace detail

// The generated hash of the structure treats its pointers as plain addresses. The loops therefore
// fold in the descriptors behind them, so that new contents at the same address change the result.
// Each array must hold descriptorCount elements.
uint64_t calculateWriteDescriptorSetHash(const vk::WriteDescriptorSet& write, uint32_t seed)
{
    uint64_t h = std::hash<vk::WriteDescriptorSet>()(write);
    h = rhi::hashCombine(h, seed);
    if (write.pImageInfo != nullptr) {
        for (uint32_t i = 0; i < write.descriptorCount; ++i) {
            h = rhi::hashCombine(h, std::hash<vk::DescriptorImageInfo>()(write.pImageInfo[i]));
        }
    } else if (write.pBufferInfo != nullptr) {
        for (uint32_t i = 0; i < write.descriptorCount; ++i) {
            h = rhi::hashCombine(h, std::hash<vk::DescriptorBufferInfo>()(write.pBufferInfo[i]));
        }
    } else if (write.pTexelBufferView != nullptr) {
        for (uint32_t i = 0; i < write.descriptorCount; ++i) {
            h = rhi::hashCombine(h, std::hash<vk::BufferView>()(write.pTexelBufferView[i]));
        }
    }
    // Acceleration structures are passed in a chained structure instead of one of the three
    // payload arrays. Only the first link of the chain is examined, and its sType is read through
    // the common header before the cast.
    if (write.pNext != nullptr
        && static_cast<const VkBaseInStructure*>(write.pNext)->sType
               == VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET_ACCELERATION_STRUCTURE_KHR) {
        const auto* structures = static_cast<const vk::WriteDescriptorSetAccelerationStructureKHR*>(write.pNext);
        for (uint32_t i = 0; i < structures->accelerationStructureCount; ++i) {
            h = rhi::hashCombine(h, std::hash<vk::AccelerationStructureKHR>()(structures->pAccelerationStructures[i]));
        }
    }
    return h;
}

// No pool is created here; the first call of allocateDescriptor does that, so an allocator that is
// never used takes no pool memory.
VulkanExecutor::DescriptorAllocator::DescriptorAllocator(std::string_view name, Device& device,
                                                         const DescriptorSetLayoutSpecification& layout)
    : m_name(name)
    , m_device(device)
    , m_layoutSpecification(layout)
{
}

// Walks the pools in the order they were added and creates another one only if none can serve.
// Pools that free single sets are counted by their live sets. The others just count down and are
// reset as a whole once none of their sets is alive.
std::shared_ptr<DescriptorSet>
VulkanExecutor::DescriptorAllocator::allocateDescriptor(uint32_t variableDescriptorCount,
                                                        rhi::GpuMemoryTrackerBase* tracker, std::string_view userName)
{
    for (PoolEntry& entry : m_pools) {
        if (entry.pool->freesSets()) {
            // Its sets came back as they went; a pool too fragmented for another is passed by.
            entry.availableSets = SetsPerPool - static_cast<uint32_t>(entry.pool->liveSets());
            if (entry.availableSets == 0) {
                continue;
            }
            // A pool can run out of descriptors or be too fragmented although it has sets left,
            // and the allocation then throws. That only rules out this pool, so the search goes on
            // with the next one.
            try {
                std::shared_ptr<DescriptorSet> set =
                    DescriptorPool::AllocateDescriptorSet(entry.pool, variableDescriptorCount);
                --entry.availableSets;
                return set;
            } catch (const vk::SystemError&) {
                continue;
            }
        }
        // In a pool that cannot free single sets this number only falls, even when sets are
        // dropped, until the reset below restores it.
        if (entry.availableSets > 0) {
            std::shared_ptr<DescriptorSet> set =
                DescriptorPool::AllocateDescriptorSet(entry.pool, variableDescriptorCount);
            --entry.availableSets;
            return set;
        }
        // Resetting a pool invalidates every set allocated from it, so it has to wait until none
        // is alive. After that the pool is full again, and handing out one set leaves SetsPerPool
        // - 1.
        if (entry.pool->liveSets() == 0) {
            entry.pool->reset();
            entry.availableSets = SetsPerPool;
            std::shared_ptr<DescriptorSet> set =
                DescriptorPool::AllocateDescriptorSet(entry.pool, variableDescriptorCount);
            --entry.availableSets;
            return set;
        }
    }
    // Only the creation of a new pool is tracked, so sets taken from existing pools return before
    // this point. The optional keeps the scope open until the function returns and stays empty
    // without a tracker.
    std::optional<rhi::GpuMemoryTrackerBase::ScopedTrackHelper> scope;
    if (tracker != nullptr) {
        scope.emplace(tracker->beginScopedAutoTracking(userName, "DescriptorSet"));
    }
    auto pool = std::make_shared<DescriptorPool>(
        m_device.createDescriptorPool(m_name.c_str(), m_layoutSpecification, SetsPerPool));
    m_pools.push_back(PoolEntry{std::move(pool), SetsPerPool});
    PoolEntry& entry = m_pools.back();
    // Nothing is caught here: if even a fresh pool cannot provide the set, the exception reaches
    // the caller, while the pool stays in the list with its full count.
    std::shared_ptr<DescriptorSet> set = DescriptorPool::AllocateDescriptorSet(entry.pool, variableDescriptorCount);
    --entry.availableSets;
    return set;
}

// Pools that cannot free single sets count everything handed out since their last reset. After
// three allocations of which one was dropped, such a pool reports 3 and a freeing pool 2.
uint32_t VulkanExecutor::DescriptorAllocator::calculateNumAllocatedDescriptors() const noexcept
{
    uint32_t sum = 0;
    for (const PoolEntry& entry : m_pools) {
        sum +=
            entry.pool->freesSets() ? static_cast<uint32_t>(entry.pool->liveSets()) : SetsPerPool - entry.availableSets;
    }
    return sum;
}

// The counterpart of calculateNumAllocatedDescriptors: for each pool the two numbers add up to
// SetsPerPool. It is an upper bound, since a fragmented pool may refuse a set that is counted
// here.
uint32_t VulkanExecutor::DescriptorAllocator::calculateNumAvailableDescriptors() const noexcept
{
    uint32_t sum = 0;
    for (const PoolEntry& entry : m_pools) {
        sum +=
            entry.pool->freesSets() ? SetsPerPool - static_cast<uint32_t>(entry.pool->liveSets()) : entry.availableSets;
    }
    return sum;
}

// A pure lookup that returns null if no allocator of this layout exists; creating one is left to
// allocateDescriptorSetForLayout.
const VulkanExecutor::DescriptorAllocator*
VulkanExecutor::findDescriptorAllocator(const DescriptorSetLayoutSpecification& layout) const
{
    return findAllocatorOfLayout(m_descriptorAllocatorsByLayoutHash, layout);
}

// The allocator is created on the first request for a layout and keeps the name passed then; names
// passed with later requests for the same layout are not used.
std::shared_ptr<DescriptorSet>
VulkanExecutor::allocateDescriptorSetForLayout(const DescriptorSetLayoutSpecification& layout, std::string_view name,
                                               uint32_t variableDescriptorCount)
{
    DescriptorAllocator* allocator = findAllocatorOfLayout(m_descriptorAllocatorsByLayoutHash, layout);
    if (allocator == nullptr) {
        // Keys may repeat, so a layout whose hash collides gets an entry of its own beside the
        // other. The set states keep the allocator's address as the identity of the layout, so an
        // entry must not move while such states exist.
        auto inserted = m_descriptorAllocatorsByLayoutHash.emplace(std::piecewise_construct,
                                                                   std::forward_as_tuple(layout.getHash()),
                                                                   std::forward_as_tuple(name, m_device, layout));
        allocator = &inserted->second;
    }
    const std::shared_ptr<rhi::GPUResourceAllocator>& resourceAllocator = getGPUResourceAllocator();
    return allocator->allocateDescriptor(
        variableDescriptorCount, resourceAllocator ? &resourceAllocator->getMemoryTracker() : nullptr, getName());
}

// Gathers the images behind the elements of a stable array. Elements that are expired or have no
// image are skipped, so the group can hold fewer images than the array has bindings. A null array
// gives an empty group.
std::shared_ptr<VulkanExecutor::ResourceGroup>
VulkanExecutor::makeGroup(Device* device, const std::shared_ptr<rhi::StableSamplerArray>& array) const
{
    auto group = std::make_shared<ResourceGroup>(device, array ? array->bindings.size() : 0);
    if (!array) {
        return group;
    }
    for (const rhi::SamplerBindingDescription& element : array->bindings) {
        const std::shared_ptr<rhi::TextureBase> texture = detail::getTexture(element.texture, {}, nullptr);
        if (texture && texture->getImage()) {
            group->addResource(texture->getImage());
        }
    }
    return group;
}

// Resolves the texture, creates its view, declares the access and fills info. If the texture, its
// image or its format is missing, it adds an error and returns two null pointers before info or
// the barriers are touched. An error about missing mip levels does not stop it, and the descriptor
// is still filled.
std::pair<std::shared_ptr<rhi::TextureBase>, std::shared_ptr<ImageResource>> VulkanExecutor::handleTextureResource(
    const std::string& name, const rhi::WeakTextureReference& texture, vk::ImageLayout layout,
    const glm::uvec2& mipRange, const glm::uvec2& layerRange, std::optional<vk::Format> format, vk::AccessFlags access,
    std::optional<rhi::SamplerSpecification> sampler, vk::DescriptorImageInfo& info, std::vector<std::string>& errors,
    PipelineBarrierBuilder& barriers, vk::ShaderStageFlags stages, bool forceArrayView)
{
    std::shared_ptr<rhi::TextureBase> resolved = detail::getTexture(texture, name, &errors);
    if (!resolved) {
        errors.push_back(name + ": Null Texture\n");
        return {};
    }
    std::shared_ptr<ImageResource> image = resolved->getImage();
    if (!image) {
        errors.push_back(name + ": No vulkan image attached to texture\n");
        return {};
    }
    vk::Format viewFormat = vk::Format::eUndefined;
    if (format) {
        viewFormat = *format;
    } else {
        // A texture format with no Vulkan counterpart is reported by an exception. Turning it into
        // an error entry lets the remaining bindings be processed.
        try {
            viewFormat = toFormat(resolved->getGpuFormat());
        } catch (const std::runtime_error& e) {
            errors.push_back(name + ": " + e.what() + "\n");
            return {};
        }
    }
    const vk::ImageSubresourceRange range =
        image->getValidSubresourceRange(viewFormat, mipRange.x, mipRange.y, layerRange.x, layerRange.y);
    const vk::ImageAspectFlags aspect =
        detail::getOverrideAspectFlagForSplitLayouts(layout, detail::SplitLayoutUsage::Sampled);
    const rhi::TextureType type = resolved->getTextureType();
    // The view type must agree with how the shader declares the image. An array texture bound with
    // layerRange.y at 0 therefore stays an array view even if it has just one layer, and
    // forceArrayView demands the same for other textures.
    const bool arrayView =
        forceArrayView
        || (layerRange.y == 0 && (type == rhi::TextureType::Texture2DArray || type == rhi::TextureType::CubemapArray));
    std::shared_ptr<ImageView> view = image->getOrCreateImageView(viewFormat, range, layout, arrayView, aspect);
    info.imageView = view->handle();
    info.imageLayout = layout;
    // The descriptor stores only the raw handle, so something else has to own the view while the
    // GPU uses it. The pointer is moved away here, after its handle has been read.
    keepAliveForCurrentCommandBuffer(std::move(view));
    resourceAccess(image, detail::toPipelineStageMask(stages), access, layout, range, barriers);

    if (sampler) {
        // A sampler without a specification takes the sampling parameters of the texture itself.
        // If the optional is empty, info.sampler is left alone, as for images that are bound
        // without a sampler.
        rhi::SamplerSpecification samplerState = sampler->isSpecified() ? *sampler : resolved->getSamplingParameters();
        const auto minFilter = static_cast<uint32_t>(samplerState.minFilter());
        const vk::Extent3D extent = image->extent();
        // Filter values 2 to 5 are the ones taken to need mip levels. An image of 1 by 1 is
        // exempt, because its single level is already the complete chain.
        if (minFilter >= 2 && minFilter <= 5 && image->mipLevels() < 2 && (extent.width > 1 || extent.height > 1)) {
            errors.push_back(name + ": Mip mapping enabled but texture has no mipmap levels\n");
        }
        // The open limit is replaced with the last level of this image: with 10 levels the field
        // becomes 9, which is 0x900000 in the packed value. The sampler is then looked up by the
        // changed value.
        if (samplerState.maxLevel() == rhi::SamplerSpecification::AllLevels) {
            const uint64_t levels = image->mipLevels() > 0 ? (image->mipLevels() - 1) & 0xF : 0;
            samplerState.value = (samplerState.value & ~SamplerLevelLimitMask) | (levels << SamplerLevelLimitShift);
        }
        info.sampler = m_device.getOrCreateSampler(samplerState)->handle();
    }
    return {std::move(resolved), std::move(image)};
}

// Adds one write for a buffer binding. On false an error has been added, but no write and no
// barrier. The write points to info or texelView, so the caller has to keep these alive and in
// place until the descriptor set is updated.
bool VulkanExecutor::handleBufferResource(uint32_t binding, const std::string& name, vk::DescriptorSet set,
                                          const rhi::BufferBinding& buffer, uint32_t offset, uint32_t range,
                                          vk::DescriptorBufferInfo* info, vk::BufferView* texelView,
                                          SmallVectorImpl<vk::WriteDescriptorSet>& writes, vk::DescriptorType type,
                                          std::vector<std::string>& errors, vk::ShaderStageFlags stages,
                                          vk::AccessFlags access, PipelineBarrierBuilder& barriers,
                                          std::optional<vk::Format> texelFormat)
{
    std::shared_ptr<BufferResource> resource;
    if (const auto* object = std::get_if<std::shared_ptr<rhi::BufferObject>>(&buffer)) {
        resource = detail::toBufferResource(*object);
    } else if (const auto* direct = std::get_if<std::shared_ptr<BufferResource>>(&buffer)) {
        resource = *direct;
    }
    if (!resource) {
        errors.push_back(name + ": Null buffer attached\n");
        return false;
    }
    // A range past the end would let the shader reach memory that is not the buffer's.
    if (offset > resource->size() || (range != 0 && uint64_t{range} > resource->size() - offset)) {
        // Offset is compared with the size first, so the subtraction cannot wrap. In a buffer of
        // 256 bytes with offset 192, a range of 64 is accepted and 65 ends here. A range of 0
        // means the rest of the buffer and is not checked further.
        errors.push_back(name + ": Buffer range (offset " + std::to_string(offset) + ", range " + std::to_string(range)
                         + ") exceeds the buffer size " + std::to_string(resource->size()) + "\n");
        return false;
    }
    const bool texel =
        type == vk::DescriptorType::eStorageTexelBuffer || type == vk::DescriptorType::eUniformTexelBuffer;
    // Texel buffers are read through a formatted view, so they need a format and a place for the
    // view handle. Checking this before resourceAccess keeps a failed binding from leaving a
    // barrier behind.
    if (texel && (!texelFormat || texelView == nullptr)) {
        errors.push_back(name + ": No texel format for the buffer view\n");
        return false;
    }
    resourceAccess(resource, detail::toPipelineStageMask(stages), access, barriers);
    vk::WriteDescriptorSet& write = writes.emplace_back(detail::makeDescriptorWrite(set, binding, 1, type));
    // VK_WHOLE_SIZE reaches from the offset to the end of the buffer, not from its start.
    const uint64_t wholeOrRange = range == 0 ? VK_WHOLE_SIZE : range;
    if (texel) {
        const std::shared_ptr<BufferView> view = resource->getOrCreateBufferView(*texelFormat, offset, wholeOrRange);
        *texelView = view->handle();
        write.pTexelBufferView = texelView;
    } else {
        *info = vk::DescriptorBufferInfo(resource->handle(), offset, wholeOrRange);
        write.pBufferInfo = info;
    }
    return true;
}

// Serves a block of constants from a uniform buffer. Blocks with the same name and the same bytes
// share one buffer, so repeated draws need no new upload. Changed bytes get another buffer instead
// of overwriting one that earlier commands may still read. An empty block adds an error and
// returns null.
std::shared_ptr<BufferResource> VulkanExecutor::handleCpuSideBufferResource(
    uint32_t binding, std::string_view name, vk::DescriptorSet set, const void* data, size_t size,
    vk::DescriptorBufferInfo* info, SmallVectorImpl<vk::WriteDescriptorSet>& writes, vk::ShaderStageFlags stages,
    PipelineBarrierBuilder& barriers, std::vector<std::string>& errors)
{
    // A buffer of no bytes cannot exist, and one without its bytes would be read uninitialised.
    if (size == 0 || data == nullptr) {
        errors.push_back(std::string(name) + ": Empty data block attached\n");
        return nullptr;
    }
    const std::string label(name);
    const auto* bytes = static_cast<const uint8_t*>(data);
    const uint64_t key =
        rhi::hashCombine(std::hash<std::string_view>()(name),
                         std::hash<std::string_view>()(std::string_view(reinterpret_cast<const char*>(bytes), size)));
    std::shared_ptr<BufferResource> buffer;
    // The key is only a hash, so several blocks may share it. Name, size and bytes are compared
    // before a buffer is reused, and the size check comes first so that std::equal stays inside
    // the cached bytes.
    for (auto [it, end] = m_dataBlockBuffers.equal_range(key); it != end; ++it) {
        CachedDataBlockBuffer& cached = it->second;
        if (cached.label == label && cached.bytes.size() == size
            && std::equal(bytes, bytes + size, cached.bytes.begin())) {
            // Each hit renews the entry's age; without this, evictUnusedCacheEntries would drop
            // blocks that are drawn in every frame.
            cached.lastUsedFrame = m_cacheFrame;
            buffer = cached.buffer;
            break;
        }
    }
    if (!buffer) {
        // Device-local memory need not be visible to the CPU, so the buffer is also created as a
        // transfer destination to receive its contents.
        buffer = std::make_shared<BufferResource>(m_device.createBufferWithMemory(
            label.c_str(), size, vk::BufferUsageFlagBits::eTransferDst | vk::BufferUsageFlagBits::eUniformBuffer,
            vk::MemoryPropertyFlagBits::eDeviceLocal, {}, nullptr));
        trackResource(*buffer, label);
        updateBufferData(buffer, data, MemoryAmount(size), MemoryOffset(0));
        // The entry keeps its own copy of the bytes, because the caller's data may change later
        // and comparing with the GPU buffer would need a read back.
        m_dataBlockBuffers.emplace(
            key, CachedDataBlockBuffer{label, std::vector<uint8_t>(bytes, bytes + size), buffer, m_cacheFrame});
    }
    *info = vk::DescriptorBufferInfo(buffer->handle(), 0, buffer->size());
    vk::WriteDescriptorSet& write =
        writes.emplace_back(detail::makeDescriptorWrite(set, binding, 1, vk::DescriptorType::eUniformBuffer));
    write.pBufferInfo = info;
    // The shader read is declared after the upload, in the order in which the GPU has to perform
    // the two.
    resourceAccess(buffer, detail::toPipelineStageMask(stages), vk::AccessFlagBits::eShaderRead, barriers);
    return buffer;
}

// Returns one set per layout in the order of the layouts, or an empty list if there are none or a
// set number is out of range. Errors in single bindings do not stop the work: they are collected
// and reported together, and the sets are returned all the same.
std::vector<std::shared_ptr<DescriptorSet>>
VulkanExecutor::prepareDescriptorSets(const std::vector<DescriptorSetLayoutSpecification>& layouts,
                                      const rhi::DrawCall& drawCall, PipelineBarrierBuilder& barriers)
{
    std::vector<std::shared_ptr<DescriptorSet>> sets;
    if (layouts.empty()) {
        return sets;
    }
    const std::string drawCallName(drawCall.getName());
    // The executor keeps the state of set numbers 0 to 3 and binds at most four sets.
    const bool outOfRange =
        layouts.size() > m_descriptorSetStates.size()
        || std::any_of(layouts.begin(), layouts.end(), [this](const DescriptorSetLayoutSpecification& layout) {
               return layout.set() >= m_descriptorSetStates.size();
           });
    if (outOfRange) {
        m_device.getRendererErrorState().setLastError(
            rhi::RendererErrorState::ErrorStateType::ShaderUniformError,
            drawCallName + ": descriptor sets beyond set number 3 cannot be bound; no set was prepared.\n");
        return sets;
    }

    // The writers of all layouts share these two. Bit n of usedResources stands for slot n of the
    // draw call's resources, so a resource used by just one of the sets counts as used.
    std::vector<std::string> errors;
    uint64_t usedResources = 0;
    sets.reserve(layouts.size());
    for (const DescriptorSetLayoutSpecification& layout : layouts) {
        sets.push_back(prepareDescriptorSet(layout, drawCall, errors, usedResources, barriers));
    }

    // The count is signed and set separately from the array, so it is limited to the slots that
    // exist; a negative count becomes 0.
    const auto resourceCount = static_cast<size_t>(
        std::clamp<int32_t>(drawCall.numResources, 0, static_cast<int32_t>(drawCall.resources.size())));
    // Shifting a 64-bit value by 64 is undefined, so 64 or more resources take the full mask
    // directly. Five resources give (1 << 5) - 1 = 31, the lowest five bits.
    const uint64_t allUsed = resourceCount >= 64 ? ~uint64_t{0} : (uint64_t{1} << resourceCount) - 1;
    // Comparing the masks first spares the loop in the usual case where every resource was used.
    // Unused slots are reported unless they are optional or hold the exempted alternative.
    if ((usedResources & allUsed) != allUsed) {
        for (size_t slot = 0; slot < resourceCount; ++slot) {
            const rhi::ResourceEntry& entry = drawCall.resources[slot];
            if ((usedResources & (uint64_t{1} << slot)) != 0 || entry.flags.isAnySet(rhi::BindingFlagBits::OPTIONAL)
                || entry.value.index() == DataBlock128Index) {
                continue;
            }
            errors.push_back(drawCallName + ": draw call resource '" + std::string(entry.name)
                             + "' has not been used and is not optional.\n");
        }
    }

    // All messages go out as one text, since the error state is given a single last error per
    // call.
    if (!errors.empty()) {
        std::string text;
        for (const std::string& error : errors) {
            text += error;
        }
        m_device.getRendererErrorState().setLastError(rhi::RendererErrorState::ErrorStateType::ShaderUniformError,
                                                      text);
    }
    return sets;
}

// The bindings are processed before any lookup, because this yields the content to search for and
// also declares the barriers, which are needed even when an old set is reused. The search tries
// the last set of this set number, then the cache, and only then writes a new set.
std::shared_ptr<DescriptorSet> VulkanExecutor::prepareDescriptorSet(const DescriptorSetLayoutSpecification& layout,
                                                                    const rhi::DrawCall& drawCall,
                                                                    std::vector<std::string>& errors,
                                                                    uint64_t& usedResources,
                                                                    PipelineBarrierBuilder& barriers)
{
    const CVarRegistry& registry = getRegistry();
    const bool setCaching = registry.r_enableDescriptorSetCaching.value;
    // Stable arrays are cached only if set caching is on as well; switching off the first CVar
    // disables both.
    DescriptorWriter writer(*this, layout, drawCall, errors, barriers,
                            setCaching && registry.r_vkCacheStableArrays.value);
    writer.writeBindings(usedResources);
    if (setCaching) {
        std::shared_ptr<DescriptorSet> reused = findReusableDescriptorSet(layout, writer);
        if (!reused) {
            reused = findCachedDescriptorSet(layout, writer);
        }
        if (reused) {
            // The set may have been made for an earlier command buffer, so the current one has to
            // hold it too.
            keepAliveForCurrentCommandBuffer(reused);
            return reused;
        }
    }
    return writeNewDescriptorSet(layout, drawCall.getName(), writer);
}

// Checks whether the set last used for this set number fits again, which is common for draw calls
// in a row with the same bindings. It changes nothing; on null the caller goes on to the cache.
std::shared_ptr<DescriptorSet> VulkanExecutor::findReusableDescriptorSet(const DescriptorSetLayoutSpecification& layout,
                                                                         const DescriptorWriter& writer) const
{
    const DescriptorSetState& state = m_descriptorSetStates[layout.set()];
    const DescriptorAllocator* allocator = findAllocatorOfLayout(m_descriptorAllocatorsByLayoutHash, layout);
    const SmallVectorImpl<uint64_t>& contentKey = writer.contentKey();
    // The hashes reject most differences quickly, but the full content key decides, as hashes can
    // collide. Passing both ends to std::equal compares the lengths too. A set with an expired
    // resource is refused, because Vulkan may give the handle of a destroyed object to a new one.
    const bool reusable =
        state.descriptorSet && allocator != nullptr && state.layout == allocator && state.layoutHash == layout.getHash()
        && state.contentHash == writer.contentHash()
        && std::equal(contentKey.begin(), contentKey.end(), state.contentKey.begin(), state.contentKey.end())
        && std::none_of(state.boundResources.begin(), state.boundResources.end(),
                        [](const std::weak_ptr<Resource>& resource) { return resource.expired(); });
    return reusable ? state.descriptorSet : nullptr;
}

// Searches all kept sets, so alternating contents under one set number can still be reused. A hit
// also becomes the current state of that number, so the next draw call with the same content is
// served by findReusableDescriptorSet.
std::shared_ptr<DescriptorSet> VulkanExecutor::findCachedDescriptorSet(const DescriptorSetLayoutSpecification& layout,
                                                                       const DescriptorWriter& writer)
{
    const void* allocator = findAllocatorOfLayout(m_descriptorAllocatorsByLayoutHash, layout);
    // Without an allocator no set of this layout has been allocated, so the cache cannot hold one.
    if (allocator == nullptr) {
        return nullptr;
    }
    const SmallVectorImpl<uint64_t>& contentKey = writer.contentKey();
    const uint64_t key = rhi::hashCombine(layout.getHash(), writer.contentHash());
    for (auto [it, end] = m_descriptorSetCache.equal_range(key); it != end; ++it) {
        CachedDescriptorSet& cached = it->second;
        const DescriptorSetState& state = cached.state;
        // Besides the content, the variable descriptor count has to agree, because it is fixed
        // when a set is allocated. The other tests follow those of findReusableDescriptorSet.
        const bool same =
            state.layout == allocator && state.layoutHash == layout.getHash()
            && state.contentHash == writer.contentHash()
            && cached.variableDescriptorCount == writer.variableDescriptorCount()
            && std::equal(contentKey.begin(), contentKey.end(), state.contentKey.begin(), state.contentKey.end())
            && std::none_of(state.boundResources.begin(), state.boundResources.end(),
                            [](const std::weak_ptr<Resource>& resource) { return resource.expired(); });
        if (same) {
            cached.lastUsedFrame = m_cacheFrame;
            m_descriptorSetStates[layout.set()] = state;
            return state.descriptorSet;
        }
    }
    return nullptr;
}

// Each call advances m_cacheFrame, which is the unit of age for both caches, so it should run once
// per frame; more calls would make the entries grow old faster.
void VulkanExecutor::evictUnusedCacheEntries()
{
    // A few frames cover what a frame draws now and then (staggered shadow cascades, thumbnails).
    constexpr uint64_t KeptFrames = 16;
    constexpr size_t MaxCachedSets = 4096;
    ++m_cacheFrame;
    const uint64_t frame = m_cacheFrame;
    const bool crowded = m_descriptorSetCache.size() > MaxCachedSets;
    std::erase_if(m_descriptorSetCache, [frame, crowded](const auto& entry) {
        const CachedDescriptorSet& cached = entry.second;
        // An entry last used in frame 10 survives frame 26, as 10 + 16 is not below 26, and is
        // dropped in frame 27. In a crowded cache it goes in frame 12, so only sets from the frame
        // just ended are kept. A set with an expired resource is dropped at any age.
        return cached.lastUsedFrame + (crowded ? 1 : KeptFrames) < frame
               || std::any_of(cached.state.boundResources.begin(), cached.state.boundResources.end(),
                              [](const std::weak_ptr<Resource>& resource) { return resource.expired(); });
    });
    // The same limits apply to the constant buffers. No check for expiry is needed, because each
    // entry owns its buffer; dropping it gives up only the cache's share.
    const bool manyBuffers = m_dataBlockBuffers.size() > MaxCachedSets;
    std::erase_if(m_dataBlockBuffers, [frame, manyBuffers](const auto& entry) {
        return entry.second.lastUsedFrame + (manyBuffers ? 1 : KeptFrames) < frame;
    });
}

// Allocates and fills a set for content that no existing set matches, and makes it the current
// state of its set number. The cache receives a copy of that state, so later draw calls can find
// the set after the number has moved on to another one.
std::shared_ptr<DescriptorSet> VulkanExecutor::writeNewDescriptorSet(const DescriptorSetLayoutSpecification& layout,
                                                                     std::string_view drawCallName,
                                                                     DescriptorWriter& writer)
{
    // Has to come first: it creates the allocator of a new layout, which the lookup for
    // state.layout below then finds.
    std::shared_ptr<DescriptorSet> set =
        allocateDescriptorSetForLayout(layout, drawCallName, writer.variableDescriptorCount());
    DescriptorSetState& state = m_descriptorSetStates[layout.set()];
    state.descriptorSet = set;
    state.layoutHash = layout.getHash();
    state.contentHash = writer.contentHash();
    state.layout = findAllocatorOfLayout(m_descriptorAllocatorsByLayoutHash, layout);
    state.contentKey.assign(writer.contentKey().begin(), writer.contentKey().end());
    state.boundResources = writer.takeBoundResources();
    // The writes were built before the set existed and are applied now, while no command buffer
    // has bound it. Vulkan does not in general allow updating a set that pending commands use.
    set->update(writer.writes().data(), writer.writes().size());
    if (getRegistry().r_enableDescriptorSetCaching.value) {
        // The copied state shares ownership of the set but holds its resources weakly, so the
        // cache keeps the set alive without prolonging the life of the images and buffers in it.
        m_descriptorSetCache.emplace(rhi::hashCombine(state.layoutHash, state.contentHash),
                                     CachedDescriptorSet{state, writer.variableDescriptorCount(), m_cacheFrame});
    }
    keepAliveForCurrentCommandBuffer(set);
    return set;
}

// A set is bound at its position in the list, starting from 0, and not by the set number of its
// layout. The layouts given to prepareDescriptorSets must therefore be sorted by set number and
// have no gaps.
void VulkanExecutor::bindCurrentDescriptorSetsToPipeline(CommandBuffer& commandBuffer, const Pipeline& pipeline,
                                                         const std::vector<std::shared_ptr<DescriptorSet>>& sets) const
{
    if (sets.empty()) {
        return;
    }
    std::array<vk::DescriptorSet, 4> handles{};
    // Four is also the number of bound sets that every Vulkan device supports at least. Sets
    // beyond the fourth would be left out.
    const size_t count = std::min(sets.size(), handles.size());
    for (size_t i = 0; i < count; ++i) {
        // A missing set keeps its place as a null handle, so the sets after it do not move to
        // lower numbers.
        handles[i] = sets[i] ? sets[i]->handle() : vk::DescriptorSet();
    }
    commandBuffer.bindDescriptorSets(
        pipeline.getPipelineBindPoint(), pipeline, 0,
        vk::ArrayProxy<const vk::DescriptorSet>(static_cast<uint32_t>(count), handles.data()),
        static_cast<uint32_t>(count));
}

// Leaves before any text is built unless debug logging is on, so it costs little in normal runs.
// The writes must still point to valid payload arrays when this is called.
void VulkanExecutor::logWriteDescriptors(const SmallVectorImpl<vk::WriteDescriptorSet>& writes) const
{
    if (!plog::isEnabled(plog::debug)) {
        return;
    }
    auto hex = [](uint64_t value) {
        std::ostringstream text;
        text << std::hex << value;
        return text.str();
    };
    for (const vk::WriteDescriptorSet& write : writes) {
        PLOG_DEBUG << "  Binding " << write.dstBinding << " Type " << vk::to_string(write.descriptorType) << " Count "
                   << write.descriptorCount;
        // The branch follows the pointer that is set and not the descriptor type. Writes with a
        // texel buffer view match no branch here and show only the line above.
        if (write.pImageInfo != nullptr) {
            for (uint32_t e = 0; e < write.descriptorCount; ++e) {
                const vk::DescriptorImageInfo& info = write.pImageInfo[e];
                const std::string details = "Image info: view 0x" + hex(detail::rawDescriptorHandle(info.imageView))
                                            + " Sampler 0x" + hex(detail::rawDescriptorHandle(info.sampler))
                                            + " Layout " + vk::to_string(info.imageLayout);
                // The element number is printed only for arrays, where it tells the entries apart.
                if (write.descriptorCount == 1) {
                    PLOG_DEBUG << "  " << details;
                } else {
                    PLOG_DEBUG << "    " << e << " " << details;
                }
            }
        } else if (write.pBufferInfo != nullptr) {
            for (uint32_t e = 0; e < write.descriptorCount; ++e) {
                const vk::DescriptorBufferInfo& info = write.pBufferInfo[e];
                PLOG_DEBUG << "  Buffer info: buffer 0x" << hex(detail::rawDescriptorHandle(info.buffer))
                           << " Offset 0x" << hex(info.offset) << " Range 0x" << hex(info.range);
            }
        } else if (write.pNext != nullptr
                   && static_cast<const VkBaseInStructure*>(write.pNext)->sType
                          == VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET_ACCELERATION_STRUCTURE_KHR) {
            // The number of structures is taken from the chained structure itself, after its sType
            // has confirmed what it is.
            const auto* structures = static_cast<const vk::WriteDescriptorSetAccelerationStructureKHR*>(write.pNext);
            for (uint32_t e = 0; e < structures->accelerationStructureCount; ++e) {
                PLOG_DEBUG << "  Acceleration structure " << e << ": 0x"
                           << hex(detail::rawDescriptorHandle(structures->pAccelerationStructures[e]));
            }
        }
    }
}

} // namespace vistrel::renderer::vulkan
