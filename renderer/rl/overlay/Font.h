#pragma once

// The overlay font: a TrueType file rasterised by FreeType into a texture array of 128 glyph
// images ("Characters", R_8, glyph c in layer c - 1 at the top left, its last row and column
// repeated to the layer's edges) with each glyph's size, bearing and advance; lines of ASCII text
// become textured, coloured quads in a draw block, drawn with "Font.glsl". The renderer owns one
// for the whole window; the console, the screen text and the screen overlays draw with it.
//
// A font whose file cannot be opened is silent: every drawing call returns at once. Only
// FreeType failing to start throws. Rebuilt when r_defaultFontSize changes. Render thread only.

#include "rl/overlay/OverlayFont.h"

#include "foundation/signals/SignalContainer.h"
#include "rhi/GPUResourceAllocatorUser.h"

#include <glm/vec2.hpp>

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>

namespace vistrel::renderer {
class CVarRegistry;
}

namespace vistrel::renderer::rhi {
class RenderExecutor;
class Texture2DArray;
} // namespace vistrel::renderer::rhi

namespace vistrel::renderer::rl::overlay {

class Font : public rhi::GPUResourceAllocatorUser, public SignalContainer, public OverlayFont {
public:
    static constexpr int GlyphCount = 128;

    Font(const rhi::GPUResourceAllocatorPtr& allocator, rhi::RenderExecutor& executor, const CVarRegistry& registry);
    ~Font() override;

    // Builds the glyph array from the file at `pixelSize` pixels. Throws std::runtime_error
    // "Could not initialize freetype library" when FreeType cannot start; a file that cannot be
    // opened is logged ("Could not open font: ") and leaves the font silent.
    void initialize(uint32_t pixelSize, const std::filesystem::path& file);
    void deInitialize() noexcept;
    bool isReady() const noexcept { return m_ftLibrary != nullptr; }

    // The pixel size over the window height (r_windowResolution).
    float getRelHeight() const override;
    void beginPrint(DrawBlock& block) override;
    // One line at screen fraction (x, y), y the baseline from the top. Bytes outside 1..127 are
    // skipped without moving the pen.
    void pushLineToPrint(DrawBlock& block, float x, float y, const std::string& text, const Color& colour, float scale,
                         const NdcConverter& converter) override;
    // The same formatted (output beyond 10023 bytes is cut), white, scale 1, OpenGL convention.
    void pushLineToPrintArg(DrawBlock& block, float x, float y, const char* format, ...)
        __attribute__((format(printf, 5, 6)));
    void endPrint(DrawBlock& block, const rhi::RenderTarget& target) override;

    const std::shared_ptr<rhi::Texture2DArray>& getGlyphTexture() const noexcept { return m_glyphTexture; }
    glm::vec2 getGlyphSize(int c) const { return m_glyphSize.at(std::size_t(c)); }
    glm::vec2 getGlyphAdvance(int c) const { return m_glyphAdvance.at(std::size_t(c)); }
    glm::vec2 getGlyphBearing(int c) const { return m_glyphBearing.at(std::size_t(c)); }
    glm::ivec2 getMaxGlyphSize() const noexcept { return m_maxGlyphSize; }
    uint32_t getPixelSize() const noexcept { return m_pixelSize; }

private:
    const CVarRegistry& m_registry;
    // FT_Library; null: no usable font.
    void* m_ftLibrary = nullptr;
    std::shared_ptr<rhi::Texture2DArray> m_glyphTexture;
    std::array<glm::vec2, GlyphCount> m_glyphSize{};
    std::array<glm::vec2, GlyphCount> m_glyphAdvance{};
    std::array<glm::vec2, GlyphCount> m_glyphBearing{};
    glm::ivec2 m_maxGlyphSize{0, 0};
    rhi::RenderExecutor& m_executor;
    std::filesystem::path m_fontPath;
    uint32_t m_pixelSize = 0;
};

} // namespace vistrel::renderer::rl::overlay
