#pragma once

// The dilation of one maplet: its rendered texels spread (two texels far) into the texels of its
// square that no triangle covered, so that filtering at chart edges never reads empty texels. Two
// compute passes: "MapletDilation.glsl" reads the maplet's square of its layer and writes the
// dilated square into the mip level of the scratch texture that has the maplet's size;
// "MapletCopyAfterDilation.glsl" writes it back (with fillTargetAlpha every texel opaque). The
// scratch texture ("DilateTemporary") has the layer's size and format and a full mip chain, so
// mip level L fits a maplet of size level L. Render thread (the passes are executed at once).

#include "rl/gi/maplets/MapletFormat.h"
#include "rl/gi/maplets/MapletIndex.h"

#include <glm/vec2.hpp>

#include <memory>

namespace vistrel::renderer::rhi {
class RenderExecutor;
class Texture2D;
class Texture2DArray;
} // namespace vistrel::renderer::rhi

namespace vistrel::renderer::rl::gi::maplets {

class MapletDilation {
public:
    // Where the maplet's square starts in its layer, and its edge, for a layer of `layerSize`.
    static glm::uvec2 SquareOffset(MapletIndex index, glm::uvec2 layerSize) noexcept;
    static uint32_t SquareEdge(MapletIndex index, glm::uvec2 layerSize) noexcept;

    static void doDilate(rhi::RenderExecutor& executor, const std::shared_ptr<rhi::Texture2DArray>& array,
                         uint32_t layer, const std::shared_ptr<rhi::Texture2D>& temporary, uint32_t mipLevel,
                         uint32_t size, MapletFormat format, glm::uvec2 offset);
    static void doCopyAfterDilate(rhi::RenderExecutor& executor, const std::shared_ptr<rhi::Texture2D>& temporary,
                                  uint32_t mipLevel, const std::shared_ptr<rhi::Texture2DArray>& array, uint32_t layer,
                                  uint32_t size, MapletFormat format, glm::uvec2 offset, bool fillTargetAlpha);
    // Both passes for one maplet of the array; nothing for an invalid index or a missing texture.
    static void dilateMaplet(rhi::RenderExecutor& executor, const std::shared_ptr<rhi::Texture2DArray>& array,
                             MapletIndex index, MapletFormat format, const std::shared_ptr<rhi::Texture2D>& temporary,
                             bool fillTargetAlpha);
};

} // namespace vistrel::renderer::rl::gi::maplets
