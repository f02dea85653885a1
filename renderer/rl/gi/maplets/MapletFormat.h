#pragma once

// The texel encodings of maplet arrays and how a maplet texture is bound. Every shader that reads
// or writes maplets receives the array's format as the integer constant "MAPLETFORMAT" and packs
// or unpacks texels by it. A maplet texture is bound either sampled (linear filtering, clamp to
// edge) or as a storage image of the given access, whose image-unit format follows the texture's
// own GPU format (r32ui, rgba16f, else rgba8). Free functions, no state.

#include "rhi/ResourceBindings.h"
#include "rhi/TextureFormat.h"

#include <cstdint>
#include <memory>
#include <string_view>

namespace vistrel::renderer::rhi {
class DrawCall;
class GPUResourceAllocatorUser;
class Texture2D;
class Texture2DArray;
} // namespace vistrel::renderer::rhi

namespace vistrel::renderer::rl::gi::maplets {

// 0 and every value other than 2 and 3 is Rgba16F.
enum class MapletFormat : int32_t { Rgba16F = 0, Rgba8 = 2, R32Uint = 3 };
// 4 and every value other than 1, 2 and 3 is ReadWrite.
enum class MapletAccessType : int32_t { Sampled = 1, ReadOnly = 2, WriteOnly = 3, ReadWrite = 4 };

rhi::TextureFormat getTextureFormatForMapletArray(MapletFormat format) noexcept;
// A cleared array of one texel and one layer of the format, which no maplet index names: bound
// where a shader that reads maplets runs before their array exists. Allocated through `user`.
std::shared_ptr<rhi::Texture2DArray> allocateMapletArrayStandIn(const rhi::GPUResourceAllocatorUser& user,
                                                                MapletFormat format);

namespace detail {
rhi::ImageUnitFormat getImageBindFormat(rhi::TextureFormat format) noexcept;
rhi::ImageAccessType getAccessType(MapletAccessType access) noexcept;
} // namespace detail

// The whole array: sampled, or every layer as one layered storage image.
void bindMapletArray(const std::shared_ptr<rhi::Texture2DArray>& array, std::string_view name, MapletAccessType access,
                     rhi::DrawCall& call);
// One layer as a storage image (nothing for Sampled: no pass samples a single layer).
void bindSingleLayerOfMapletArray(const std::shared_ptr<rhi::Texture2DArray>& array, std::string_view name,
                                  MapletAccessType access, uint32_t layer, rhi::DrawCall& call);
// One mip level of a texture: sampled, or as a storage image.
void bindTextureWithMapletAccess(const std::shared_ptr<rhi::Texture2D>& texture, std::string_view name,
                                 MapletAccessType access, rhi::DrawCall& call, uint32_t mipLevel);

} // namespace vistrel::renderer::rl::gi::maplets
