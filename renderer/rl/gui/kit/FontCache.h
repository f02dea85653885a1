#pragma once

// Text of the layer: font faces found through the installed font provider and read by
// FreeType, line measurement for layout, and glyphs rasterised on first use into one 8-bit
// atlas that the renderer uploads as the "glyphs" texture. Render thread only.

#include "rl/gui/kit/Providers.h"
#include "rl/gui/kit/RenderDevice.h"
#include "rl/gui/kit/Types.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace Noesis {

struct PlacedGlyph {
    // The glyph's quad relative to the line's top left, and its place in the atlas (0 to 1).
    Rect quad;
    Rect uv;
};

struct TextLine {
    float width = 0.0f;
    float height = 0.0f;
    std::vector<PlacedGlyph> glyphs;
};

class FontCache {
public:
    static constexpr uint32_t AtlasSize = 512;

    FontCache();
    ~FontCache();
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    // One line of UTF-8 text in the family at the pixel size; empty when no font is found.
    TextLine Layout(const std::string& family, float size, const std::string& text);
    // The atlas texture on the device, made or brought up to date with the glyphs added since.
    Texture* GetAtlas(RenderDevice& device);
    // Forgets the faces and the device texture (the provider or the device changed).
    void Reset();

private:
    struct Face;
    struct GlyphEntry {
        Rect uv;
        float left = 0.0f;
        float top = 0.0f;
        float width = 0.0f;
        float height = 0.0f;
        float advance = 0.0f;
    };
    Face* findFace(const std::string& family);
    const GlyphEntry* glyph(Face& face, uint32_t pixelSize, uint32_t codepoint);

    void* m_library = nullptr;
    std::map<std::string, std::unique_ptr<Face>> m_faces;
    std::map<std::tuple<Face*, uint32_t, uint32_t>, GlyphEntry> m_glyphs;
    std::vector<uint8_t> m_atlas;
    uint32_t m_shelfX = 1;
    uint32_t m_shelfY = 1;
    uint32_t m_shelfHeight = 0;
    bool m_dirty = true;
    Ptr<Texture> m_texture;
    RenderDevice* m_textureDevice = nullptr;
};

// The process's font cache (made on first use).
FontCache& GetFontCache();

} // namespace Noesis
