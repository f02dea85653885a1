/*
 * Turns a maplet format and an access type into GPU formats and shader bindings. The three bind
 * functions share one path: a missing texture leaves the draw call untouched, and storage access
 * goes through storageImage, after which the caller adds its own layer or mip selection. The
 * image-unit format is read from the texture itself, so a binding follows what was really
 * allocated even when a maintainer has since been given another MapletFormat.
 */
#include "rl/gi/maplets/MapletFormat.h"

#include "rhi/DrawCall.h"
#include "rhi/GPUResourceAllocatorUser.h"
#include "rhi/SamplerSpecification.h"
#include "rhi/Texture2D.h"
#include "rhi/Texture2DArray.h"

namespace vistrel::renderer::rl::gi::maplets {

namespace {

// Dereferences the texture, so callers test for null first. The binding holds only a weak
// reference and does not keep the texture alive. Layer and base mip fields stay at their defaults
// for the caller to set.
rhi::TextureImageBinding storageImage(const std::shared_ptr<rhi::TextureBase>& texture, MapletAccessType access)
{
    rhi::TextureImageBinding binding;
    binding.texture = std::weak_ptr<rhi::TextureBase>(texture);
    binding.access = detail::getAccessType(access);
    binding.format = detail::getImageBindFormat(texture->getGpuFormat());
    binding.mipLevelCount = 1;
    return binding;
}

// False for ReadOnly alone. Sampled would count as writing because getAccessType maps it to
// READ_WRITE, but the bind functions return before asking.
bool writes(MapletAccessType access)
{
    return detail::getAccessType(access) != rhi::ImageAccessType::READ;
}

} // namespace

rhi::TextureFormat getTextureFormatForMapletArray(MapletFormat format) noexcept
{
    switch (format) {
    case MapletFormat::Rgba8:
        return rhi::TextureFormat::RGBA_8;
    case MapletFormat::R32Uint:
        return rhi::TextureFormat::R_32UI;
    default:
        return rhi::TextureFormat::RGBA_16F;
    }
}

// Its usage has no STORAGE bit, so it can be bound as Sampled but not as a storage image. Nearest
// filtering fits all the formats, the integer one included.
std::shared_ptr<rhi::Texture2DArray> allocateMapletArrayStandIn(const rhi::GPUResourceAllocatorUser& user,
                                                                MapletFormat format)
{
    return user.allocate2DArray("MapletArrayStandIn", getTextureFormatForMapletArray(format), glm::uvec2(1), 1,
                                rhi::SamplerSpecification::NearestClampToEdge, rhi::InitialClearState::CLEAR,
                                rhi::TextureUsageFlags(rhi::TextureUsageFlagBits::SAMPLED)
                                    | rhi::TextureUsageFlagBits::TRANSFER_DEST,
                                static_cast<rhi::MipMapLevels>(1), rhi::MemoryPropertyFlagBits::DEVICE_LOCAL_PREFERRED,
                                rhi::Multisample::SAMPLES_1);
}

namespace detail {

// Has to stay in step with getTextureFormatForMapletArray: R32Uint becomes R_32UI there and R32UI
// here. A new texture format without a case of its own would be bound as RGBA8.
rhi::ImageUnitFormat getImageBindFormat(rhi::TextureFormat format) noexcept
{
    switch (format) {
    case rhi::TextureFormat::R_32UI:
        return rhi::ImageUnitFormat::R32UI;
    case rhi::TextureFormat::RGBA_16F:
        return rhi::ImageUnitFormat::RGBA16F;
    default:
        return rhi::ImageUnitFormat::RGBA8;
    }
}

rhi::ImageAccessType getAccessType(MapletAccessType access) noexcept
{
    switch (access) {
    case MapletAccessType::ReadOnly:
        return rhi::ImageAccessType::READ;
    case MapletAccessType::WriteOnly:
        return rhi::ImageAccessType::WRITE;
    default:
        return rhi::ImageAccessType::READ_WRITE;
    }
}

} // namespace detail

void bindMapletArray(const std::shared_ptr<rhi::Texture2DArray>& array, std::string_view name, MapletAccessType access,
                     rhi::DrawCall& call)
{
    if (!array) {
        return;
    }
    const auto texture = std::static_pointer_cast<rhi::TextureBase>(array);
    if (access == MapletAccessType::Sampled) {
        call.uniformSampler(name, texture, rhi::SamplerSpecification::LinearClampToEdge);
        return;
    }
    rhi::TextureImageBinding binding = storageImage(texture, access);
    // The shader sees an image array and picks the layer itself, unlike the single-layer binding
    // below, which fixes the layer on the CPU side.
    binding.layered = true;
    call.uniformImageTexture(name, binding, writes(access));
}

void bindSingleLayerOfMapletArray(const std::shared_ptr<rhi::Texture2DArray>& array, std::string_view name,
                                  MapletAccessType access, uint32_t layer, rhi::DrawCall& call)
{
    if (!array || access == MapletAccessType::Sampled) {
        return;
    }
    rhi::TextureImageBinding binding = storageImage(std::static_pointer_cast<rhi::TextureBase>(array), access);
    binding.baseArrayLayer = layer;
    binding.arrayLayerCount = 1;
    call.uniformImageTexture(name, binding, writes(access));
}

void bindTextureWithMapletAccess(const std::shared_ptr<rhi::Texture2D>& texture, std::string_view name,
                                 MapletAccessType access, rhi::DrawCall& call, uint32_t mipLevel)
{
    if (!texture) {
        return;
    }
    const auto base = std::static_pointer_cast<rhi::TextureBase>(texture);
    if (access == MapletAccessType::Sampled) {
        call.uniformSampler(name, base, rhi::SamplerSpecification::LinearClampToEdge);
        return;
    }
    rhi::TextureImageBinding binding = storageImage(base, access);
    // Selects the level whose size matches the maplet: with a 1024 texel base, level 2 is 256
    // texels wide.
    binding.baseMipLevel = mipLevel;
    binding.arrayLayerCount = 1;
    call.uniformImageTexture(name, binding, writes(access));
}

} // namespace vistrel::renderer::rl::gi::maplets
