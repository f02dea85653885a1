/*
 * Dilates one maplet of a texture array in two compute passes: the first reads the array layer and
 * writes the result to a temporary texture, the second copies it back into the same layer.
 * dilateMaplet is the entry that checks its input and derives the square's offset and edge from
 * the index; the two passes take these values as given. The temporary holds nothing that must
 * outlive the call, so one can serve maplet after maplet.
 */
#include "rl/gi/maplets/MapletDilation.h"

#include "rhi/DrawCall.h"
#include "rhi/RenderExecutor.h"
#include "rhi/Texture2D.h"
#include "rhi/Texture2DArray.h"
#include "rhi/shader/UberParams.h"

namespace vistrel::renderer::rl::gi::maplets {

namespace {

constexpr const char* DilationShader = "Vistrel/Maplets/MapletDilation.glsl";
constexpr const char* CopyBackShader = "Vistrel/Maplets/MapletCopyAfterDilation.glsl";

// "MapletShaderParams": the square's offset in its layer, then 8 bytes of zero.
struct MapletShaderParams {
    glm::uvec2 offset{0};
    glm::uvec2 zero{0};
};
static_assert(sizeof(MapletShaderParams) == 16);

// The dispatch covers size x size texels counted from zero; the offset passed to the shader is
// what places them inside the layer.
void dispatch(rhi::RenderExecutor& executor, rhi::DrawCall& call, uint32_t size, glm::uvec2 offset)
{
    call.setupComputeDispatchWorkItemsAndGroupSize(glm::uvec3(size, size, 1), glm::uvec3(8, 8, 1));
    MapletShaderParams params;
    params.offset = offset;
    call.attachResource("MapletShaderParams", rhi::DataBlock<64>::fromValue(params));
    executor.executeDrawCall(call);
}

} // namespace

// Scales the index's UV translation to texels: in a layer of 4096 x 4096, a translation of (0.25,
// 0.5) gives (1024, 2048).
glm::uvec2 MapletDilation::SquareOffset(MapletIndex index, glm::uvec2 layerSize) noexcept
{
    const auto [scale, translation] = index.getUvScalingAndTranslation();
    return glm::uvec2(glm::vec2(layerSize) * translation);
}

// Halves the layer's width once per level, so 4096 at level 2 gives 1024. Only the width is used,
// which takes layers to be square.
uint32_t MapletDilation::SquareEdge(MapletIndex index, glm::uvec2 layerSize) noexcept
{
    return layerSize.x >> index.level();
}

// Writing to a separate texture leaves the source texels unchanged while the pass still reads
// them. The format must fit both textures, since it selects the shader variant.
void MapletDilation::doDilate(rhi::RenderExecutor& executor, const std::shared_ptr<rhi::Texture2DArray>& array,
                              uint32_t layer, const std::shared_ptr<rhi::Texture2D>& temporary, uint32_t mipLevel,
                              uint32_t size, MapletFormat format, glm::uvec2 offset)
{
    rhi::shader::UberParams params;
    params.setConstant("MAPLETFORMAT", int(format));
    rhi::DrawCall call;
    call.setShader(DilationShader, params);
    bindSingleLayerOfMapletArray(array, "InputImage", MapletAccessType::ReadOnly, layer, call);
    bindTextureWithMapletAccess(temporary, "OutputImage", MapletAccessType::WriteOnly, call, mipLevel);
    dispatch(executor, call, size, offset);
}

void MapletDilation::doCopyAfterDilate(rhi::RenderExecutor& executor, const std::shared_ptr<rhi::Texture2D>& temporary,
                                       uint32_t mipLevel, const std::shared_ptr<rhi::Texture2DArray>& array,
                                       uint32_t layer, uint32_t size, MapletFormat format, glm::uvec2 offset,
                                       bool fillTargetAlpha)
{
    rhi::shader::UberParams params;
    params.setConstant("MAPLETFORMAT", int(format));
    params.setEmptyMacro("FILL_TARGET_ALPHA", fillTargetAlpha);
    rhi::DrawCall call;
    call.setShader(CopyBackShader, params);
    bindTextureWithMapletAccess(temporary, "InputImage", MapletAccessType::ReadOnly, call, mipLevel);
    // Bound for reading as well as writing, unlike the output of the first pass, so the shader has
    // access to the target's present texels.
    bindSingleLayerOfMapletArray(array, "OutputImage", MapletAccessType::ReadWrite, layer, call);
    dispatch(executor, call, size, offset);
}

void MapletDilation::dilateMaplet(rhi::RenderExecutor& executor, const std::shared_ptr<rhi::Texture2DArray>& array,
                                  MapletIndex index, MapletFormat format,
                                  const std::shared_ptr<rhi::Texture2D>& temporary, bool fillTargetAlpha)
{
    // Unusable input is skipped without a report, so the maplet simply keeps its texels.
    if (!index.isValid() || index.level() > uint32_t(SmallestMapletLevel) || !array || !temporary) {
        return;
    }
    const glm::uvec2 layerSize(array->getWidth(), array->getHeight());
    const uint32_t size = SquareEdge(index, layerSize);
    // The shift reaches zero when the layer is narrower than 2^level texels, such as 8 >> 4, and
    // there is nothing to dispatch.
    if (size == 0) {
        return;
    }
    const glm::uvec2 offset = SquareOffset(index, layerSize);
    // The maplet's level doubles as the temporary's mip level: if the temporary is as large as a
    // layer, that mip has exactly the maplet's edge. Both passes must use the same mip, and the
    // copy must come second because it reads what the first pass wrote.
    doDilate(executor, array, index.layer(), temporary, index.level(), size, format, offset);
    doCopyAfterDilate(executor, temporary, index.level(), array, index.layer(), size, format, offset, fillTargetAlpha);
}

} // namespace vistrel::renderer::rl::gi::maplets
