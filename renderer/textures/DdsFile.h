#pragma once

// Our reader and writer of DDS files: one 2D image with its mip levels (no cube maps, volumes or
// arrays). A DDS file is outside input: every size in its header is checked against the limits
// and the bytes present before anything is read, and a refused file gives an error text.

#include "textures/BlockDecoder.h"

#include "foundation/MemorySize.h"
#include "rhi/TextureFormat.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vistrel::renderer::TextureUtils {

class DdsFile {
public:
    // The layouts the reader knows.
    enum class Layout { BC1, BC2, BC3, BC4, BC5, BC7, RGBA8, RGBA16F, RG32F, RGBA32F };

    // Larger images are refused.
    static constexpr uint32_t MaxDimension = 16384;

    // Parses a whole file; std::nullopt with `error` set when the file is refused.
    static std::optional<DdsFile> parse(std::span<const uint8_t> file, std::string& error);
    // A file of the layout with the levels given one after another in `data`.
    static std::vector<uint8_t> write(Layout layout, glm::uvec2 size, uint32_t levels, std::span<const uint8_t> data);

    // Bytes of one level of that size.
    static uint64_t levelBytes(Layout layout, glm::uvec2 size) noexcept;
    static std::optional<texcompress::BlockFormat> blockFormat(Layout layout) noexcept;

    Layout getLayout() const noexcept { return m_layout; }
    glm::uvec2 getResolution() const noexcept { return m_size; }
    // The GPU format the data is uploaded in as it stands: BC1, BC4, BC7 and the float layouts;
    // UNDEFINED for the layouts that are decoded and prepared like other images.
    rhi::TextureFormat getTextureFormat() const noexcept;
    uint32_t getLevelCount() const noexcept { return static_cast<uint32_t>(m_levelSizes.size()); }
    const std::vector<MemoryAmount>& getLevelSizes() const noexcept { return m_levelSizes; }
    const std::vector<uint8_t>& getData() const noexcept { return m_data; }
    // Level 0 as 8-bit RGBA texels, rows top first; empty for float layouts and BC7.
    std::vector<uint8_t> decodeLevel0ToRgba8() const { return decodeLevelToRgba8(0); }
    // The same of one level of the chain (empty for a level the file does not hold).
    std::vector<uint8_t> decodeLevelToRgba8(uint32_t level) const;

private:
    Layout m_layout = Layout::RGBA8;
    glm::uvec2 m_size{0, 0};
    std::vector<MemoryAmount> m_levelSizes;
    std::vector<uint8_t> m_data;
};

} // namespace vistrel::renderer::TextureUtils
