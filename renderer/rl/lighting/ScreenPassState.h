#pragma once

// The fixed state the full-screen lighting and sky passes share: no depth or stencil test, no
// culling, the given blending; the sampler that reads G-buffer words texel by texel; the binding
// of a target's first level as a storage image of the compute and ray-tracing passes; and the
// parameter record of the edge-aware shadow filter ("SunShadowFilter.glsl").

#include "rhi/DrawCall.h"

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <string_view>

namespace vistrel::renderer::rl::lighting {

inline rhi::SamplerSpecification nearestClampSampler()
{
    return rhi::SamplerSpecification(rhi::TextureFilter::NEAREST, rhi::TextureFilter::NEAREST,
                                     rhi::TextureWrapMode::CLAMP_TO_EDGE, rhi::TextureWrapMode::CLAMP_TO_EDGE,
                                     rhi::TextureWrapMode::CLAMP_TO_EDGE);
}

// The sampler of a sun shadow map's depth comparison (GEQUAL: reversed depth), linear, clamped.
inline rhi::SamplerSpecification shadowCompareSampler()
{
    return rhi::SamplerSpecification(rhi::TextureFilter::LINEAR, rhi::TextureFilter::LINEAR,
                                     rhi::TextureWrapMode::CLAMP_TO_EDGE, rhi::TextureWrapMode::CLAMP_TO_EDGE,
                                     rhi::TextureWrapMode::CLAMP_TO_EDGE, rhi::TextureCompareMode::REFERENCE,
                                     rhi::TextureCompareFunction::GEQUAL);
}

// Binds the target's first mip level as the storage image `name` (marked written unless read).
inline void bindStorageImage(rhi::DrawCall& call, std::string_view name, const rhi::RenderTarget& target,
                             rhi::ImageAccessType access, rhi::ImageUnitFormat format = rhi::ImageUnitFormat::RGBA16F)
{
    rhi::TextureImageBinding binding;
    binding.texture = rhi::WeakRenderTarget(target);
    binding.access = access;
    binding.format = format;
    binding.mipLevelCount = 1;
    call.uniformImageTexture(name, binding, true);
}

// "SunShadowFilterParams" (104 bytes): the view matrix and reconstruction constants of the
// camera, the filtered size, the largest radius and the projection type (0 perspective).
struct SunShadowFilterParams {
    glm::mat4 view{1.0f};
    glm::vec4 xyToPos{0.0f};
    glm::vec2 depthToPos{0.0f};
    glm::ivec2 resolution{1, 1};
    int32_t maxRadius = 10;
    int32_t projectionType = 0;
};
static_assert(sizeof(SunShadowFilterParams) == 104);

inline void setScreenPassState(rhi::DrawCall& call, const rhi::BlendState& blend)
{
    call.pipelineState.blend = blend;
    call.pipelineState.depthStencil =
        rhi::DepthStencilState(rhi::DepthState(false, rhi::CompareOperator::ALWAYS, false), rhi::StencilState());
    call.pipelineState.rasterizer.cullFaceMode = rhi::CullFaceMode::NONE;
}

// Draws over a colour target and, when it is a texture, a depth target, both kept as they are.
inline void setColourAndDepthTargets(rhi::DrawCall& call, const rhi::RenderTarget& colourTarget,
                                     const rhi::RenderTarget& depthTarget)
{
    const rhi::AttachmentLoadStoreFlags keep{};
    if (depthTarget.isTexture()) {
        call.setRenderTargets(rhi::RenderTargetWithFlags{colourTarget, keep},
                              rhi::RenderTargetWithFlags{depthTarget, keep});
    } else {
        call.setRenderTargets(rhi::RenderTargetWithFlags{colourTarget, keep});
    }
}

} // namespace vistrel::renderer::rl::lighting
