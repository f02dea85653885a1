#pragma once

// The graphics-interface-neutral description of one GPU image: kind, size, layers, samples,
// format, usage, mip levels, sampling state, which mip levels of which layers hold valid data,
// and the shared handle of the back end's image object. The allocator constructs a concrete
// class, calls initializeWithParameters and attaches the image; textures are always owned by
// shared pointers.
//
// A texture can hand out views of itself in another format: views share the image and hang in
// a chain on the texture that heads it (the root keeps its views alive; a view keeps a weak
// link back). Also owns the process-wide device limits that the allocator sets once.
//
// No lock of its own: users that touch one texture from several threads serialise themselves.

#include "foundation/MemorySize.h"
#include "rhi/GPUResource.h"
#include "rhi/SamplerSpecification.h"
#include "rhi/TextureFormat.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vistrel::renderer::vulkan {
class ImageResource;
}

namespace vistrel::renderer::rhi {

class Texture2D;

class TextureBase : public GPUResource, public std::enable_shared_from_this<TextureBase> {
public:
    ~TextureBase() override;
    TextureBase(const TextureBase&) = delete;
    TextureBase& operator=(const TextureBase&) = delete;
    // Takes over image, data and mip data sizes; copies the description, masks and identifier;
    // starts with one sample, no usage, base level 0, no root and no views.
    TextureBase(TextureBase&& other) noexcept;
    // As the move constructor, but keeps this texture's samples, usage, base level, root link,
    // views and GPUResource part.
    TextureBase& operator=(TextureBase&& other) noexcept;

    std::variant<std::monostate, TextureResourceMetadata> metadata() const override;
    // Level-0 data size in main memory with rows aligned to `alignment`; UNDEFINED means the
    // texture's own format.
    virtual uint64_t getNeededMainMemorySize(TextureFormat format, unsigned alignment) const = 0;
    // The largest resolution the device allows for this kind of texture.
    virtual glm::uvec3 getMaxAllocationSize() const = 0;

    // Called once by the allocator after construction.
    void initializeWithParameters(const glm::uvec3& resolution, unsigned layers, const TextureFormat& format,
                                  TextureUsageFlags usage, MipMapLevels levels, const SamplerSpecification& sampler);
    uint32_t generateUniqueId() const noexcept;
    // False, with an error line, for an undefined format or a zero width or height.
    bool checkValidity() const;

    TextureType getTextureType() const noexcept { return m_textureType; }
    TextureFormat getGpuFormat() const noexcept { return m_format; }
    TextureUsageFlags getUsageFlags() const noexcept { return m_usage; }
    uint32_t getSamples() const noexcept { return m_samples; }
    int getMaxLevel() const noexcept { return m_maxLevel; }
    int getBaseLevel() const noexcept { return m_baseLevel; }
    uint32_t getMipLevelCount() const noexcept { return m_mipLevelCount; }
    uint32_t getWidth() const noexcept { return m_width; }
    uint32_t getHeight() const noexcept { return m_height; }
    // Depth of a 3D texture, layers of a 2D array, 6 for a cube map, 6 x cubes for a cube array.
    uint32_t getDepthOrLayers() const noexcept { return m_thirdComponent; }
    uint32_t getUniqueId() const noexcept { return m_uniqueId; }
    uint32_t getNumChannels() const;
    bool isCompressed() const noexcept;
    bool isFloatTexture() const noexcept;
    bool isDepthTexture() const noexcept;
    bool hasMipMaps() const noexcept { return m_mipLevelCount > 1; }
    // The minification filter is one of the mipmapped filters.
    bool usesMipMaps() const noexcept;
    // Width and height at a mip level (the full size for textures of 0 or 1 levels).
    glm::uvec2 getResolution(const unsigned& level) const;
    // "Type: 2D 256x256x1 RGBA_8 Miplevels: 9 MinFilter: LINEAR GPU:256.00 KiB"
    std::string getDebugInfo() const;

    static uint32_t GetMipLevelsForResolution(const glm::uvec3& resolution) noexcept;
    uint32_t getMipLevelsForCurrentResolution() const noexcept;
    // min(level count, levels of the current resolution) - 1; -1 before initialisation.
    int getMaxMipLevelForCurrentResolution() const noexcept;
    void setBaseLevel(int level) noexcept { m_baseLevel = level; }
    void setMaxLevel(int level) noexcept { m_maxLevel = level; }

    // Valid-level masks: one per tracking layer (per array layer of a 2D array, per cube of a
    // cube array, one otherwise). Out-of-range tracking layers read as not valid and write to
    // mask 0.
    bool hasValidDataInMipMapLevel(unsigned level, unsigned trackingLayer) const noexcept;
    bool hasValidDataInAllMipMapLevels(unsigned trackingLayer) const noexcept;
    bool hasValidDataInAllMipMapLevelsInAllLayers() const noexcept;
    void markMipMapLevelDataValid(unsigned level, unsigned trackingLayer, bool valid) noexcept;
    // Marks the generated chain valid in tracking layers [first, end) (all when absent).
    void markLevelsSetByGenerateMipmapsValid(std::optional<glm::uvec2> layers) noexcept;
    // Clears the mask of a tracking layer (mask 0 when beyond the masks) before a re-upload.
    void clearValidLevelMask(unsigned trackingLayer) noexcept;
    size_t getTrackingLayerCount() const noexcept { return m_validLevelMasks.size(); }
    uint64_t getValidLevelMask(unsigned trackingLayer) const noexcept;
    unsigned mapPhysicalToLogicalTrackingLayer(unsigned physicalLayer) const noexcept;

    void setSamplingParameters(const SamplerSpecification& sampler);
    SamplerSpecification getSamplingParameters() const;
    void setTextureFilters(TextureFilter minFilter, TextureFilter magFilter) noexcept;
    void setWrapMode(TextureWrapMode s, TextureWrapMode t, TextureWrapMode r) noexcept;
    // Keeps min(value, 8) when value is a number not below 1.
    void setAnisotropy(float anisotropy) noexcept;
    float getAnisotropy() const noexcept { return m_anisotropy; }
    TextureFilter getMinFilter() const noexcept { return m_minFilter; }
    TextureFilter getMagFilter() const noexcept { return m_magFilter; }
    bool hasWellDefinedFilteringAndWrapModes() const noexcept;

    void allocateDataMemory(MemoryAmount size);
    MemoryAmount getCurrentMainMemorySize() const noexcept { return MemoryAmount(m_data.size()); }
    const uint8_t* getMipLevelDataPtr(size_t level, const uint8_t* base) const noexcept;
    std::vector<uint8_t>& getData() noexcept { return m_data; }
    const std::vector<uint8_t>& getData() const noexcept { return m_data; }
    std::vector<MemoryAmount>& getMipDataSizes() noexcept { return m_mipDataSizes; }

    // The back end's image object, shared by the texture and its views.
    const std::shared_ptr<vulkan::ImageResource>& getImage() const noexcept { return m_image; }
    void setImage(std::shared_ptr<vulkan::ImageResource> image) noexcept { m_image = std::move(image); }

    // The texture of the chain whose format equals `format`, made on first request. Throws
    // std::bad_weak_ptr when the texture is not owned by a shared pointer.
    template <typename View>
    std::shared_ptr<TextureBase> getTextureView(TextureFormat format);
    std::shared_ptr<TextureBase> getTextureView(TextureFormat format);
    // Views in the chain of the root (this texture's live root, else this texture).
    size_t getViewsCount() const;

    // Device limits, set by the allocator before the first texture is made. Getters never
    // fail: an unset limit or a bad type logs an error line and yields the fallback.
    static void SetApiLimitTextureSize(TextureType type, unsigned size);
    static void SetApiLimitNumLayers(TextureType type, unsigned count);
    static void SetApiLimitMaxSamples(unsigned count);
    static unsigned GetApiLimitTextureSize(TextureType type);
    static unsigned GetApiLimitNumLayers(TextureType type);
    static unsigned GetApiLimitMaxSamples();
    // Forgets every limit (the state before the allocator initialises).
    static void ResetApiLimits() noexcept;

    // Format tables and size arithmetic.
    static uint32_t GetTextureFormatChannels(TextureFormat format);
    static uint32_t GetFormatBitsPerPixelGPUMemory(TextureFormat format);
    static uint32_t GetFormatBitsPerPixelMainMemory(TextureFormat format, bool decompressed);
    static bool IsCompressed(TextureFormat format) noexcept;
    static bool IsFloatFormat(TextureFormat format) noexcept;
    static bool IsHalfFloatFormat(TextureFormat format) noexcept;
    static bool IsUnsignedIntFormat(TextureFormat format) noexcept;
    static bool IsDepthTextureFormat(TextureFormat format) noexcept;
    static bool IsTextureFormatNormalized(TextureFormat format) noexcept;
    static uint64_t GetMainMemoryRowLength(unsigned width, TextureFormat format, bool decompressed, unsigned alignment);
    // Compressed blocks (not `decompressed`) count whole 4 x 4 blocks, however small the level.
    static uint64_t GetMainMemoryLayerSize(glm::uvec2 size, TextureFormat format, bool decompressed,
                                           unsigned alignment);
    static uint64_t GetEstimatedGpuMemUsage(const glm::uvec3& resolution, TextureFormat format, bool withMipMaps,
                                            unsigned layers, Multisample samples);
    static uint64_t GetEstimatedGpuMemUsage(const glm::uvec3& resolution, TextureFormat format, MipMapLevels levels,
                                            unsigned layers, Multisample samples);

protected:
    // Type 4 until a subclass sets its own.
    TextureBase();
    explicit TextureBase(TextureType type, uint32_t samples = 1);

    void setTextureType(TextureType type) noexcept { m_textureType = type; }
    void setSamples(uint32_t samples) noexcept { m_samples = samples; }
    // The bool estimate of (w, h, d) with usesMipMaps() as the flag.
    uint64_t estimateWithOwnMipFlag(const glm::uvec3& resolution, unsigned layers, uint32_t samples) const;
    uint64_t mainMemoryRowLength(TextureFormat format, unsigned alignment) const;
    TextureFormat resolveFormat(TextureFormat format) const noexcept
    {
        return format == TextureFormat::UNDEFINED ? m_format : format;
    }

    std::shared_ptr<TextureBase> findOrCreateTextureView(TextureFormat format);
    template <typename View>
    std::shared_ptr<TextureBase> createView(TextureFormat format);
    // Copies the description, the image and the identifier of source.
    void cloneMembers(const TextureBase& source);
    void initializeViewFromThis(const std::shared_ptr<TextureBase>& view, TextureFormat format);

private:
    void takeOverDescription(TextureBase& other) noexcept;

    uint32_t m_width = 0;
    uint32_t m_height = 0;
    uint32_t m_thirdComponent = 1;
    uint32_t m_samples = 1;
    TextureFilter m_minFilter = TextureFilter::UNDEFINED;
    TextureFilter m_magFilter = TextureFilter::UNDEFINED;
    TextureFormat m_format = TextureFormat::UNDEFINED;
    TextureUsageFlags m_usage;
    TextureCompareFunction m_compareFunction = TextureCompareFunction::ALWAYS;
    TextureCompareMode m_compareMode = TextureCompareMode::NONE;
    TextureWrapMode m_wrapS = TextureWrapMode::UNDEFINED;
    TextureWrapMode m_wrapT = TextureWrapMode::UNDEFINED;
    TextureWrapMode m_wrapR = TextureWrapMode::UNDEFINED;
    int m_baseLevel = 0;
    float m_anisotropy = 1.0f;
    float m_textureParameter = 0.0f;
    TextureType m_textureType = TextureType::Texture3D;
    uint32_t m_mipLevelCount = 0;
    std::vector<uint64_t> m_validLevelMasks{0};
    int m_maxLevel = 0;
    std::vector<MemoryAmount> m_mipDataSizes;
    std::shared_ptr<vulkan::ImageResource> m_image;
    std::vector<uint8_t> m_data;
    std::weak_ptr<TextureBase> m_root;
    std::shared_ptr<TextureBase> m_nextView;
    uint32_t m_uniqueId = 0;

    static std::atomic<uint32_t> TextureHandleCounter;
};

using TexturePtr = std::shared_ptr<TextureBase>;

} // namespace vistrel::renderer::rhi
