#include "rl/gui/kit/FontCache.h"

#include "rl/gui/kit/GUI.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>

namespace Noesis {

struct FontCache::Face {
    FT_Face face = nullptr;
    Ptr<Stream> file;
    uint32_t currentSize = 0;
    ~Face()
    {
        if (face != nullptr) {
            FT_Done_Face(face);
        }
    }
};

FontCache::FontCache()
    : m_atlas(AtlasSize * AtlasSize, 0)
{
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) == 0) {
        m_library = library;
    }
}

FontCache::~FontCache()
{
    m_faces.clear();
    if (m_library != nullptr) {
        FT_Done_FreeType(static_cast<FT_Library>(m_library));
    }
}

void FontCache::Reset()
{
    m_glyphs.clear();
    m_faces.clear();
    std::fill(m_atlas.begin(), m_atlas.end(), uint8_t(0));
    m_shelfX = 1;
    m_shelfY = 1;
    m_shelfHeight = 0;
    m_dirty = true;
    m_texture.Reset();
    m_textureDevice = nullptr;
}

FontCache::Face* FontCache::findFace(const std::string& requested)
{
    FontProvider* provider = GUI::GetFontProvider();
    // By the family the request goes to now: a language's font follows the language's change.
    const std::string family = provider != nullptr ? provider->ResolveFamily(requested.c_str()) : requested;
    const auto it = m_faces.find(family);
    if (it != m_faces.end()) {
        // A family that found no font stays without one.
        return it->second->face != nullptr ? it->second.get() : nullptr;
    }
    auto face = std::make_unique<Face>();
    if (provider != nullptr && m_library != nullptr) {
        FontWeight weight = FontWeight::Normal;
        FontStretch stretch = FontStretch::Normal;
        FontStyle style = FontStyle::Normal;
        FontSource source = provider->MatchFont("", family.c_str(), weight, stretch, style);
        if (source.file) {
            const std::vector<uint8_t>& bytes = source.file->GetBytes();
            FT_Face loaded = nullptr;
            if (FT_New_Memory_Face(static_cast<FT_Library>(m_library), bytes.data(), FT_Long(bytes.size()),
                                   FT_Long(source.faceIndex), &loaded)
                == 0) {
                face->face = loaded;
                face->file = source.file;
            }
        }
    }
    Face* result = face->face != nullptr ? face.get() : nullptr;
    m_faces.emplace(family, std::move(face));
    return result;
}

const FontCache::GlyphEntry* FontCache::glyph(Face& face, uint32_t pixelSize, uint32_t codepoint)
{
    const auto key = std::make_tuple(&face, pixelSize, codepoint);
    const auto it = m_glyphs.find(key);
    if (it != m_glyphs.end()) {
        return &it->second;
    }
    if (face.currentSize != pixelSize) {
        FT_Set_Pixel_Sizes(face.face, 0, pixelSize);
        face.currentSize = pixelSize;
    }
    if (FT_Load_Char(face.face, codepoint, FT_LOAD_RENDER) != 0) {
        return nullptr;
    }
    const FT_GlyphSlot slot = face.face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    GlyphEntry entry;
    entry.advance = float(slot->advance.x) / 64.0f;
    entry.left = float(slot->bitmap_left);
    entry.top = float(slot->bitmap_top);
    entry.width = float(bitmap.width);
    entry.height = float(bitmap.rows);
    if (bitmap.width > 0 && bitmap.rows > 0 && bitmap.width < AtlasSize && bitmap.rows < AtlasSize) {
        if (m_shelfX + bitmap.width + 1 > AtlasSize) {
            m_shelfX = 1;
            m_shelfY += m_shelfHeight + 1;
            m_shelfHeight = 0;
        }
        if (m_shelfY + bitmap.rows + 1 > AtlasSize) {
            // A full atlas starts again; the glyphs drawn so far are made anew on their next use.
            std::fill(m_atlas.begin(), m_atlas.end(), uint8_t(0));
            m_glyphs.clear();
            m_shelfX = 1;
            m_shelfY = 1;
            m_shelfHeight = 0;
        }
        for (uint32_t row = 0; row < bitmap.rows; ++row) {
            const uint8_t* source = bitmap.buffer + std::ptrdiff_t(row) * bitmap.pitch;
            std::copy(source, source + bitmap.width, m_atlas.begin() + (m_shelfY + row) * AtlasSize + m_shelfX);
        }
        const float scale = 1.0f / float(AtlasSize);
        entry.uv = Rect{float(m_shelfX) * scale, float(m_shelfY) * scale, float(bitmap.width) * scale,
                        float(bitmap.rows) * scale};
        m_shelfX += bitmap.width + 1;
        m_shelfHeight = std::max(m_shelfHeight, uint32_t(bitmap.rows));
        m_dirty = true;
    }
    return &m_glyphs.emplace(key, entry).first->second;
}

namespace {
// The next code point of UTF-8 text; malformed bytes read as themselves.
uint32_t nextCodepoint(const std::string& text, size_t& i)
{
    const auto byte = [&text](size_t at) { return static_cast<uint8_t>(text[at]); };
    const uint8_t first = byte(i++);
    int extra = 0;
    uint32_t codepoint = first;
    if ((first & 0xE0) == 0xC0) {
        extra = 1;
        codepoint = first & 0x1F;
    } else if ((first & 0xF0) == 0xE0) {
        extra = 2;
        codepoint = first & 0x0F;
    } else if ((first & 0xF8) == 0xF0) {
        extra = 3;
        codepoint = first & 0x07;
    }
    for (int k = 0; k < extra && i < text.size() && (byte(i) & 0xC0) == 0x80; ++k) {
        codepoint = (codepoint << 6) | (byte(i++) & 0x3F);
    }
    return codepoint;
}
} // namespace

TextLine FontCache::Layout(const std::string& family, float size, const std::string& text)
{
    TextLine line;
    Face* face = findFace(family);
    if (face == nullptr || !(size > 0.0f)) {
        return line;
    }
    const uint32_t pixelSize = std::clamp(uint32_t(std::lround(size)), 1u, 256u);
    if (face->currentSize != pixelSize) {
        FT_Set_Pixel_Sizes(face->face, 0, pixelSize);
        face->currentSize = pixelSize;
    }
    const float ascender = float(face->face->size->metrics.ascender) / 64.0f;
    line.height = float(face->face->size->metrics.height) / 64.0f;
    float pen = 0.0f;
    for (size_t i = 0; i < text.size();) {
        const uint32_t codepoint = nextCodepoint(text, i);
        const GlyphEntry* entry = glyph(*face, pixelSize, codepoint);
        if (entry == nullptr) {
            continue;
        }
        if (entry->width > 0.0f) {
            line.glyphs.push_back(PlacedGlyph{
                Rect{std::round(pen) + entry->left, ascender - entry->top, entry->width, entry->height}, entry->uv});
        }
        pen += entry->advance;
    }
    line.width = std::ceil(pen);
    return line;
}

Texture* FontCache::GetAtlas(RenderDevice& device)
{
    if (!m_texture || m_textureDevice != &device) {
        m_texture = device.CreateTexture("Glyphs", AtlasSize, AtlasSize, 1, TextureFormat::R8);
        m_textureDevice = &device;
        m_dirty = true;
    }
    if (m_dirty && m_texture) {
        device.UpdateTexture(m_texture, 0, 0, 0, AtlasSize, AtlasSize, m_atlas.data());
        m_dirty = false;
    }
    return m_texture;
}

FontCache& GetFontCache()
{
    static FontCache cache;
    return cache;
}

} // namespace Noesis
