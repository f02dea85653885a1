#include "rl/gui/kit/DrawingContext.h"

#include "rl/gui/kit/FontCache.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Noesis {

void DrawingContext::Clear()
{
    m_opacity.clear();
    m_clips.clear();
    m_placements.clear();
    m_vertices.clear();
    m_indices.clear();
    m_batches.clear();
}

void DrawingContext::PushOpacity(float opacity)
{
    m_opacity.push_back((m_opacity.empty() ? 1.0f : m_opacity.back()) * std::clamp(opacity, 0.0f, 1.0f));
}

void DrawingContext::PopOpacity()
{
    if (!m_opacity.empty()) {
        m_opacity.pop_back();
    }
}

void DrawingContext::PushTranslate(const Point& by)
{
    PushTransform(Point(1.0f, 1.0f), by);
}

void DrawingContext::PushTransform(const Point& scale, const Point& shift)
{
    const Placement now = placement();
    Placement next;
    next.scale = Point(now.scale.x * scale.x, now.scale.y * scale.y);
    next.shift = Point(now.scale.x * shift.x + now.shift.x, now.scale.y * shift.y + now.shift.y);
    m_placements.push_back(next);
}

void DrawingContext::PopTranslate()
{
    if (!m_placements.empty()) {
        m_placements.pop_back();
    }
}

Point DrawingContext::place(const Point& point) const noexcept
{
    const Placement now = placement();
    return Point(now.scale.x * point.x + now.shift.x, now.scale.y * point.y + now.shift.y);
}

Rect DrawingContext::place(const Rect& rect) const noexcept
{
    const Placement now = placement();
    return Rect{now.scale.x * rect.x + now.shift.x, now.scale.y * rect.y + now.shift.y, now.scale.x * rect.width,
                now.scale.y * rect.height};
}

void DrawingContext::PushClip(const Rect& clip)
{
    Rect cut = place(clip);
    if (!m_clips.empty()) {
        const Rect& outer = m_clips.back();
        const float x0 = std::max(cut.x, outer.x);
        const float y0 = std::max(cut.y, outer.y);
        const float x1 = std::min(cut.x + cut.width, outer.x + outer.width);
        const float y1 = std::min(cut.y + cut.height, outer.y + outer.height);
        cut = Rect{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }
    m_clips.push_back(cut);
}

void DrawingContext::PopClip()
{
    if (!m_clips.empty()) {
        m_clips.pop_back();
    }
}

bool DrawingContext::clip(Rect& rect, float& u0, float& v0, float& u1, float& v1) const noexcept
{
    if (rect.width <= 0.0f || rect.height <= 0.0f) {
        return false;
    }
    if (m_clips.empty()) {
        return true;
    }
    const Rect& c = m_clips.back();
    const float x0 = std::max(rect.x, c.x);
    const float y0 = std::max(rect.y, c.y);
    const float x1 = std::min(rect.x + rect.width, c.x + c.width);
    const float y1 = std::min(rect.y + rect.height, c.y + c.height);
    if (x1 <= x0 || y1 <= y0) {
        return false;
    }
    const float du = (u1 - u0) / rect.width;
    const float dv = (v1 - v0) / rect.height;
    const float nu0 = u0 + (x0 - rect.x) * du;
    const float nu1 = u0 + (x1 - rect.x) * du;
    const float nv0 = v0 + (y0 - rect.y) * dv;
    const float nv1 = v0 + (y1 - rect.y) * dv;
    u0 = nu0;
    u1 = nu1;
    v0 = nv0;
    v1 = nv1;
    rect = Rect{x0, y0, x1 - x0, y1 - y0};
    return true;
}

Color DrawingContext::premultiplied(const Color& color) const noexcept
{
    const float alpha = std::clamp(color.a, 0.0f, 1.0f) * (m_opacity.empty() ? 1.0f : m_opacity.back());
    return Color{color.r * alpha, color.g * alpha, color.b * alpha, alpha};
}

void DrawingContext::beginQuad(uint8_t shader, Texture* texture, uint32_t stride)
{
    const bool continues = !m_batches.empty() && m_batches.back().shader == shader
                           && m_batches.back().texture == texture && m_batches.back().numVertices + 4 <= 0xFFFF;
    if (!continues) {
        BatchRange batch;
        batch.shader = shader;
        batch.texture = texture;
        batch.vertexOffset = static_cast<uint32_t>(m_vertices.size());
        batch.startIndex = static_cast<uint32_t>(m_indices.size());
        m_batches.push_back(batch);
    }
    BatchRange& batch = m_batches.back();
    const auto first = static_cast<uint16_t>(batch.numVertices);
    for (uint16_t index : {0, 1, 2, 2, 1, 3}) {
        m_indices.push_back(static_cast<uint16_t>(first + index));
    }
    batch.numVertices += 4;
    batch.numIndices += 6;
    m_vertices.reserve(m_vertices.size() + 4 * stride);
}

void DrawingContext::vertex(float x, float y, const Color& colour, float u, float v, bool withUv)
{
    const auto byte = [](float c) { return static_cast<uint8_t>(std::lround(std::clamp(c, 0.0f, 1.0f) * 255.0f)); };
    const size_t at = m_vertices.size();
    m_vertices.resize(at + (withUv ? 20 : 12));
    std::memcpy(&m_vertices[at], &x, 4);
    std::memcpy(&m_vertices[at + 4], &y, 4);
    const uint8_t rgba[4] = {byte(colour.r), byte(colour.g), byte(colour.b), byte(colour.a)};
    std::memcpy(&m_vertices[at + 8], rgba, 4);
    if (withUv) {
        std::memcpy(&m_vertices[at + 12], &u, 4);
        std::memcpy(&m_vertices[at + 16], &v, 4);
    }
}

void DrawingContext::DrawRectangle(const Rect& shape, const Color& color)
{
    const Color c = premultiplied(color);
    Rect rect = place(shape);
    float u0 = 0.0f;
    float v0 = 0.0f;
    float u1 = 0.0f;
    float v1 = 0.0f;
    if (c.a <= 0.0f || !clip(rect, u0, v0, u1, v1)) {
        return;
    }
    beginQuad(Shader::Number(Shader::Path, Shader::Solid), nullptr, 12);
    const float x1 = rect.x + rect.width;
    const float y1 = rect.y + rect.height;
    vertex(rect.x, rect.y, c, 0, 0, false);
    vertex(x1, rect.y, c, 0, 0, false);
    vertex(rect.x, y1, c, 0, 0, false);
    vertex(x1, y1, c, 0, 0, false);
}

void DrawingContext::DrawFrame(const Rect& rect, const Thickness& widths, const Color& color)
{
    const float inner = std::max(0.0f, rect.height - widths.top - widths.bottom);
    DrawRectangle(Rect{rect.x, rect.y, rect.width, widths.top}, color);
    DrawRectangle(Rect{rect.x, rect.y + rect.height - widths.bottom, rect.width, widths.bottom}, color);
    DrawRectangle(Rect{rect.x, rect.y + widths.top, widths.left, inner}, color);
    DrawRectangle(Rect{rect.x + rect.width - widths.right, rect.y + widths.top, widths.right, inner}, color);
}

void DrawingContext::DrawText(const Rect& box, const std::string& text, const TextStyle& style)
{
    if (text.empty() || m_device == nullptr) {
        return;
    }
    const Color c = premultiplied(style.color);
    if (c.a <= 0.0f) {
        return;
    }
    FontCache& fonts = GetFontCache();
    const TextLine line = fonts.Layout(style.fontFamily, style.fontSize, text);
    Texture* atlas = fonts.GetAtlas(*m_device);
    if (atlas == nullptr || line.glyphs.empty()) {
        return;
    }
    float x = box.x;
    if (style.alignment == TextAlignment::Center) {
        x += (box.width - line.width) * 0.5f;
    } else if (style.alignment == TextAlignment::Right) {
        x += box.width - line.width;
    }
    const float y = box.y + std::floor((box.height - line.height) * 0.5f);
    // Glyphs sit on whole pixels where nothing is scaled.
    const Point origin = place(Point(x, y));
    const Placement now = placement();
    for (const PlacedGlyph& glyph : line.glyphs) {
        Rect quad{std::round(origin.x) + now.scale.x * glyph.quad.x, std::round(origin.y) + now.scale.y * glyph.quad.y,
                  now.scale.x * glyph.quad.width, now.scale.y * glyph.quad.height};
        float u0 = glyph.uv.x;
        float v0 = glyph.uv.y;
        float u1 = glyph.uv.x + glyph.uv.width;
        float v1 = glyph.uv.y + glyph.uv.height;
        if (!clip(quad, u0, v0, u1, v1)) {
            continue;
        }
        beginQuad(Shader::Number(Shader::Text, Shader::Solid), atlas, 20);
        vertex(quad.x, quad.y, c, u0, v0, true);
        vertex(quad.x + quad.width, quad.y, c, u1, v0, true);
        vertex(quad.x, quad.y + quad.height, c, u0, v1, true);
        vertex(quad.x + quad.width, quad.y + quad.height, c, u1, v1, true);
    }
}

void DrawingContext::DrawImage(const Rect& rect, Texture* texture)
{
    DrawImage(rect, texture, Rect{0, 0, 1, 1});
}

void DrawingContext::DrawImage(const Rect& shape, Texture* texture, const Rect& source)
{
    const Color c = premultiplied(Color{1, 1, 1, 1});
    if (texture == nullptr || c.a <= 0.0f) {
        return;
    }
    // An inverted texture stores its rows bottom first.
    const bool inverted = texture->IsInverted();
    Rect rect = place(shape);
    float u0 = source.x;
    float u1 = source.x + source.width;
    float top = inverted ? 1.0f - source.y : source.y;
    float bottom = inverted ? 1.0f - (source.y + source.height) : source.y + source.height;
    if (!clip(rect, u0, top, u1, bottom)) {
        return;
    }
    beginQuad(Shader::Number(Shader::Image, Shader::Solid), texture, 20);
    const float x1 = rect.x + rect.width;
    const float y1 = rect.y + rect.height;
    vertex(rect.x, rect.y, c, u0, top, true);
    vertex(x1, rect.y, c, u1, top, true);
    vertex(rect.x, y1, c, u0, bottom, true);
    vertex(x1, y1, c, u1, bottom, true);
}

void DrawingContext::DrawQuad(const Point& pa, const Point& pb, const Point& pc, const Point& pd, const Color& color)
{
    const Point a = place(pa);
    const Point b = place(pb);
    const Point c = place(pc);
    const Point d = place(pd);
    const Color shaded = premultiplied(color);
    if (shaded.a <= 0.0f) {
        return;
    }
    if (!m_clips.empty()) {
        const Rect& clipRect = m_clips.back();
        const float left = std::min({a.x, b.x, c.x, d.x});
        const float right = std::max({a.x, b.x, c.x, d.x});
        const float top = std::min({a.y, b.y, c.y, d.y});
        const float bottom = std::max({a.y, b.y, c.y, d.y});
        if (right <= clipRect.x || left >= clipRect.x + clipRect.width || bottom <= clipRect.y
            || top >= clipRect.y + clipRect.height) {
            return;
        }
    }
    // The quad's triangles are (0, 1, 2) and (2, 1, 3): a, b, d, c in that order.
    beginQuad(Shader::Number(Shader::Path, Shader::Solid), nullptr, 12);
    vertex(a.x, a.y, shaded, 0, 0, false);
    vertex(b.x, b.y, shaded, 0, 0, false);
    vertex(d.x, d.y, shaded, 0, 0, false);
    vertex(c.x, c.y, shaded, 0, 0, false);
}

} // namespace Noesis
