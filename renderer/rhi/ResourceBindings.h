#pragma once

// The shader resources a draw call binds by name: the binding records, the 24-kind value
// variant whose index is part of the contract with the executor, and the shared growing
// sampler array. Textures are referenced weakly: a binding never keeps a texture alive.

#include "foundation/Flags.h"
#include "rhi/RenderTarget.h"
#include "rhi/SamplerSpecification.h"
#include "rhi/TextureFormat.h"

#include <glm/mat2x2.hpp>
#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <variant>
#include <vector>

namespace vistrel::renderer::vulkan {
class AccelerationStructureHierarchy;
class BufferResource;
} // namespace vistrel::renderer::vulkan

namespace vistrel::renderer::rhi {

class BufferObject;
class TextureBase;

enum class BindingFlagBits : uint32_t {
    // The executor does not complain when the shader does not use the entry.
    OPTIONAL = 4,
    // The call writes the entry.
    WRITTEN = 8,
};
using BindingFlags = Flags<BindingFlagBits, uint32_t>;

// Read only, write only, or read and write for any other value.
enum class BufferAccessDirectionFlagBits : int { READ = 1, WRITE = 2 };
using BufferAccessDirectionFlags = Flags<BufferAccessDirectionFlagBits, int>;

enum class ImageAccessType : uint32_t { READ = 0, WRITE = 1, READ_WRITE = 2 };

// Storage image view formats; 9, 26 and anything from 30 on have no Vulkan format.
enum class ImageUnitFormat : uint32_t {
    RGBA32F = 0,
    RGBA16F = 1,
    RG32F = 2,
    RG16F = 3,
    R11F_G11F_B10F = 4,
    R32F = 5,
    R16F = 6,
    RGBA32UI = 7,
    RGBA16UI = 8,
    UNSUPPORTED_9 = 9,
    RGBA8UI = 10,
    RG32UI = 11,
    RG16UI = 12,
    RG8UI = 13,
    R32UI = 14,
    R16UI = 15,
    R8UI = 16,
    RGBA32I = 17,
    RGBA16I = 18,
    RGBA8I = 19,
    RG32I = 20,
    RG16I = 21,
    RG8I = 22,
    R32I = 23,
    R16I = 24,
    R8I = 25,
    UNSUPPORTED_26 = 26,
    RGBA8 = 27,
    RG8 = 28,
    R8 = 29,
};

// One texture with its sampler, or a sampler alone (null texture). A count of 0 means all
// levels or layers from the base on.
struct SamplerBindingDescription {
    WeakTextureReference texture;
    SamplerSpecification sampler;
    uint32_t baseMipLevel = 0;
    uint32_t mipLevelCount = 0;
    uint32_t baseArrayLayer = 0;
    uint32_t arrayLayerCount = 0;
};

// One storage image.
struct TextureImageBinding {
    WeakTextureReference texture;
    ImageAccessType access = ImageAccessType::READ;
    ImageUnitFormat format = ImageUnitFormat::RGBA32F;
    uint32_t baseMipLevel = 0;
    uint32_t mipLevelCount = 0;
    // Bind all layers as an array view.
    bool layered = false;
    uint32_t baseArrayLayer = 0;
    uint32_t arrayLayerCount = 0;
};

// A shared, growing array of textures with samplers. The executor keeps one descriptor array
// per known array across frames and rebuilds it when `changed` is set. Bindings are only
// appended, so an index stays valid for the array's life.
struct StableSamplerArray {
    std::vector<SamplerBindingDescription> bindings;
    bool changed = false;

    // Appends a binding (all levels and layers) and sets `changed`; answers its index.
    size_t addBinding(const std::shared_ptr<TextureBase>& texture, const SamplerSpecification& sampler);
};

// Constant data copied into the draw call: at most N bytes inline, larger blocks on the heap.
template <size_t N>
struct DataBlock {
    uint64_t size = 0;
    std::variant<std::monostate, std::array<uint8_t, N>, std::vector<uint8_t>> data;

    DataBlock() = default;
    DataBlock(const void* bytes, uint64_t byteCount)
        : size(byteCount)
    {
        if (byteCount <= N) {
            std::array<uint8_t, N> inlineBytes{};
            if (byteCount != 0) {
                std::memcpy(inlineBytes.data(), bytes, byteCount);
            }
            data = inlineBytes;
        } else {
            const auto* first = static_cast<const uint8_t*>(bytes);
            data = std::vector<uint8_t>(first, first + byteCount);
        }
    }
    template <typename T>
    static DataBlock fromValue(const T& value)
    {
        return DataBlock(&value, sizeof(T));
    }

    // The first byte of the data, null when there is none.
    const uint8_t* bytes() const noexcept
    {
        if (const auto* inlineBytes = std::get_if<1>(&data)) {
            return inlineBytes->data();
        }
        if (const auto* heapBytes = std::get_if<2>(&data)) {
            return heapBytes->data();
        }
        return nullptr;
    }
};

using BufferBinding =
    std::variant<std::monostate, std::shared_ptr<BufferObject>, std::shared_ptr<vulkan::BufferResource>>;

// A buffer range; a size of 0 binds everything from the offset to the end.
struct StorageBufferBindingDefinition {
    BufferBinding buffer;
    uint32_t offset = 0;
    uint32_t size = 0;
    BufferAccessDirectionFlags access;
};

struct UniformBufferBindingDefinition {
    BufferBinding buffer;
    uint32_t offset = 0;
    uint32_t size = 0;
    BufferAccessDirectionFlags access = BufferAccessDirectionFlagBits::READ;
};

struct StorageTexelBufferBindingDefinition {
    BufferBinding buffer;
    uint32_t offset = 0;
    uint32_t size = 0;
    BufferAccessDirectionFlags access;
    // The texel format of the buffer view.
    TextureFormat format = TextureFormat::UNDEFINED;
};

struct AccStructureBindingDefinition {
    std::shared_ptr<vulkan::AccelerationStructureHierarchy> hierarchy;
    // Which acceleration structure of the hierarchy is bound.
    int index = 0;
};

using ResourceVariant =
    std::variant<std::monostate, int, unsigned int, float, glm::vec2, glm::vec3, glm::vec4, glm::uvec4, glm::mat2,
                 glm::mat3, glm::mat4, std::vector<glm::mat3>, std::vector<glm::mat4>, SamplerBindingDescription,
                 std::vector<SamplerBindingDescription>, std::shared_ptr<StableSamplerArray>, TextureImageBinding,
                 std::vector<TextureImageBinding>, StorageBufferBindingDefinition, UniformBufferBindingDefinition,
                 StorageTexelBufferBindingDefinition, DataBlock<64>, DataBlock<128>, AccStructureBindingDefinition>;

// One of the entries of a draw call's resource table. The name is not owned: callers pass string literals.
struct ResourceEntry {
    std::string_view name;
    ResourceVariant value;
    BindingFlags flags;
};

} // namespace vistrel::renderer::rhi
