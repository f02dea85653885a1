#pragma once

// The overlay font as the console renderer uses it: lines of text pushed as glyph quads into a
// draw block between beginPrint and endPrint, which uploads the block and draws it. Positions are
// fractions of the output (x from the left, y from the top), placed through the converter.

#include "foundation/math/Color.h"
#include "foundation/math/NdcConverter.h"

#include <string>

namespace vistrel::renderer::rhi {
class RenderTarget;
}

namespace vistrel::renderer::rl {

class DrawBlock;

class OverlayFont {
public:
    virtual ~OverlayFont() = default;

    // One text row's height as a fraction of the output height.
    virtual float getRelHeight() const = 0;
    virtual void beginPrint(DrawBlock& block) = 0;
    virtual void pushLineToPrint(DrawBlock& block, float x, float y, const std::string& text, const Color& colour,
                                 float scale, const NdcConverter& ndc) = 0;
    virtual void endPrint(DrawBlock& block, const rhi::RenderTarget& target) = 0;
};

} // namespace vistrel::renderer::rl
