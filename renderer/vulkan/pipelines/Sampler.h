#pragma once

// A Vulkan sampler.

#include "vulkan/memory/TypedResource.h"

#include <cstdint>

namespace vistrel::renderer::vulkan {

class Sampler final : public TypedResource<vk::Sampler> {
public:
    Sampler() = default;
    Sampler(Device* device, vk::Sampler sampler) noexcept
        : TypedResource(device, sampler)
    {
    }
    Sampler(Sampler&&) noexcept = default;
    Sampler& operator=(Sampler&&) noexcept = default;
    ~Sampler() override;

    // Anisotropy is enabled exactly when maxAnisotropy exceeds 1; LOD from 0 to maxLod; border
    // INT_OPAQUE_BLACK; normalised coordinates. Throws "vk::Device::createSampler".
    static Sampler Create(Device* device, vk::Filter minFilter, vk::Filter magFilter, vk::SamplerAddressMode addressU,
                          vk::SamplerAddressMode addressV, vk::SamplerAddressMode addressW,
                          vk::SamplerMipmapMode mipmapMode, float maxAnisotropy, int32_t maxLod, bool compareEnable,
                          vk::CompareOp compareOp);

    void destroy() noexcept override { destroyResource(); }
    void destroyResource() noexcept;
};

} // namespace vistrel::renderer::vulkan
