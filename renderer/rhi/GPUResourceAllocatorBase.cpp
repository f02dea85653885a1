/*
 * Turns two general requests into 2D allocations that a derived allocator carries out. A texture
 * request is routed by its depth and layer count, while a linear memory request becomes a
 * one-level 2D texture large enough for its texels. If initial data comes with the linear request,
 * it is uploaded through the render executor before the wrapper object is returned. The device
 * limits have to be published through initialize before the first allocation.
 */
#include "rhi/GPUResourceAllocatorBase.h"

#include "foundation/Log.h"
#include "rhi/LinearTextureMemory.h"
#include "rhi/RenderExecutor.h"
#include "rhi/Texture2D.h"
#include "rhi/Texture2DArray.h"
#include "rhi/TransferOperation.h"

namespace vistrel::renderer::rhi {

void GPUResourceAllocatorBase::initialize()
{
    // The flag goes up before the virtual call, so isInitialized() already answers true inside
    // setApiLimits.
    m_initialized = true;
    setApiLimits();
}

std::shared_ptr<TextureBase> GPUResourceAllocatorBase::allocateTexture(
    std::string_view userName, const char* name, TextureFormat format, const glm::uvec3& size, unsigned layers,
    const SamplerSpecification& sampler, InitialClearState initialClearState, TextureUsageFlags usage,
    MipMapLevels mipLevels, MemoryPropertyFlags memoryProperties, Multisample samples, bool dedicated) const
{
    // The depth decides first: (512, 512, 1) with one layer goes to the 2D path, the same size
    // with six layers to the array path, and (512, 512, 4) to neither.
    if (size.z == 1 && layers == 1) {
        return allocate2DTexture(userName, name, format, glm::uvec2(size), sampler, initialClearState, usage, mipLevels,
                                 memoryProperties, samples, dedicated);
    }
    if (size.z == 1) {
        return allocate2DArray(userName, name, format, glm::uvec2(size), layers, sampler, initialClearState, usage,
                               mipLevels, memoryProperties, samples, dedicated);
    }
    PLOG_ERROR << "Allocation of 3D texture is not supported";
    return nullptr;
}

std::shared_ptr<LinearTextureMemory> GPUResourceAllocatorBase::allocateLinearTextureMemory(
    std::string_view userName, std::string_view name, TextureFormat dataFormat, TextureFormat textureFormat,
    TextureUsageFlags usage, uint64_t texelCount, std::optional<const void*> data,
    std::optional<MemoryAmount> dataSize) const
{
    const glm::uvec2 size = LinearTextureMemory::GetRequiredResolution(texelCount);
    const std::string textureName(name);
    std::shared_ptr<Texture2D> texture = allocate2DTexture(
        userName, textureName.c_str(), textureFormat, size, SamplerSpecification::NearestClampToEdge,
        InitialClearState::NONE, usage, MipMapLevels{1},
        MemoryPropertyFlags(MemoryPropertyFlagBits::DEVICE_LOCAL_PREFERRED), Multisample::SAMPLES_1, false);
    // An engaged optional needs dataSize as well, because value() throws std::bad_optional_access
    // when the size is absent.
    if (data.has_value()) {
        MemoryAmount uploadSize = dataSize.value();
        // Widened to 64 bits before multiplying: 65536 x 65536 would wrap to 0 in 32-bit
        // arithmetic.
        const uint64_t capacity = uint64_t{size.x} * size.y;
        if (texelCount > capacity) {
            // The texture cannot hold every texel: upload only what fits instead of writing past it.
            PLOG_ERROR << "Linear texture memory '" << name << "' cannot hold " << texelCount << " texels; only "
                       << capacity << " fit";
            uploadSize =
                std::min(uploadSize, MemoryAmount(TextureBase::GetMainMemoryLayerSize(size, dataFormat, false, 1)));
        }
        TransferOperation transfer(*data, texture, uploadSize, dataFormat);
        m_executor.executeTransferOperation(transfer);
    }
    return std::make_shared<LinearTextureMemory>(texture, texelCount);
}

} // namespace vistrel::renderer::rhi
