#pragma once

// The tessellator: elements draw rectangles, text and images into a drawing context, which
// turns them into triangles with premultiplied vertex colours and groups consecutive primitives
// of the same shader and texture into batches. The view's renderer maps the vertices and indices
// of all batches once and hands each batch to the render device.

#include "rl/gui/kit/RenderDevice.h"
#include "rl/gui/kit/Types.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Noesis {

struct TextStyle {
    std::string fontFamily;
    float fontSize = 12.0f;
    Color color{0, 0, 0, 1};
    TextAlignment alignment = TextAlignment::Left;
};

class DrawingContext {
public:
    struct BatchRange {
        uint8_t shader = 0;
        Texture* texture = nullptr;
        uint32_t vertexOffset = 0;
        uint32_t numVertices = 0;
        uint32_t startIndex = 0;
        uint32_t numIndices = 0;
    };

    explicit DrawingContext(RenderDevice* device)
        : m_device(device)
    {
    }

    void Clear();
    void PushOpacity(float opacity);
    void PopOpacity();
    // Limits what is drawn to the rectangle (within the clip already pushed): rectangles, images
    // and glyphs are cut at its edges, shapes that lie wholly outside it are dropped.
    void PushClip(const Rect& clip);
    void PopClip();
    // Shifts everything drawn (and clips pushed) until the matching pop, on top of the shifts
    // already pushed.
    void PushTranslate(const Point& offset);
    void PopTranslate();
    // Scales and shifts likewise: x' = scale.x * x + shift.x (scales above 0), then the
    // placements already pushed; popped by `PopTranslate`.
    void PushTransform(const Point& scale, const Point& shift);
    void DrawRectangle(const Rect& rect, const Color& color);
    // A frame of the given widths inside the rectangle.
    void DrawFrame(const Rect& rect, const Thickness& widths, const Color& color);
    // One line of text placed in the box by the style's alignment, vertically centred.
    void DrawText(const Rect& box, const std::string& text, const TextStyle& style);
    void DrawImage(const Rect& rect, Texture* texture);
    // The part `source` of the texture (texture coordinates, 0 to 1 across it; outside that the
    // sampler's edge rule applies) drawn over the rectangle.
    void DrawImage(const Rect& rect, Texture* texture, const Rect& source);
    // A solid four-cornered shape: corners in order around it (a, b, c, d).
    void DrawQuad(const Point& a, const Point& b, const Point& c, const Point& d, const Color& color);

    const std::vector<uint8_t>& GetVertices() const noexcept { return m_vertices; }
    const std::vector<uint16_t>& GetIndices() const noexcept { return m_indices; }
    const std::vector<BatchRange>& GetBatches() const noexcept { return m_batches; }
    RenderDevice* GetDevice() const noexcept { return m_device; }

private:
    void beginQuad(uint8_t shader, Texture* texture, uint32_t stride);
    void vertex(float x, float y, const Color& premultiplied, float u, float v, bool withUv);
    Color premultiplied(const Color& color) const noexcept;
    struct Placement {
        Point scale{1.0f, 1.0f};
        Point shift{0.0f, 0.0f};
    };
    Placement placement() const noexcept { return m_placements.empty() ? Placement() : m_placements.back(); }
    Point place(const Point& point) const noexcept;
    Rect place(const Rect& rect) const noexcept;
    // The rectangle cut to the clip, with its texture coordinates cut alike; false when nothing
    // of it is left.
    bool clip(Rect& rect, float& u0, float& v0, float& u1, float& v1) const noexcept;

    RenderDevice* m_device;
    std::vector<float> m_opacity;
    std::vector<Rect> m_clips;
    std::vector<Placement> m_placements;
    std::vector<uint8_t> m_vertices;
    std::vector<uint16_t> m_indices;
    std::vector<BatchRange> m_batches;
};

} // namespace Noesis
