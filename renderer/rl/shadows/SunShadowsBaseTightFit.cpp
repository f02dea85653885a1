// SunShadowsBase: the depth reduction and the tight fit of the cascades for captures.

#include "rl/shadows/SunShadowsBase.h"

#include "rl/lighting/ScreenPassState.h"
#include "rl/targets/GBuffer.h"

#include "cvars/CVarRegistry.h"
#include "rhi/DrawCall.h"
#include "rhi/RenderExecutor.h"
#include "rhi/RenderTargetManager.h"
#include "rhi/TransferOperation.h"

#include <glm/common.hpp>
#include <glm/gtc/packing.hpp>

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace vistrel::renderer::rl {
namespace {

// How much a tight cascade rectangle is widened, relative to the extent of a reference cascade.
constexpr float TightMargin = 0.045f;

struct DepthReduceParams {
    glm::mat4 lightFromView{1.0f};
    glm::vec4 xyToPos{0.0f};
    glm::vec4 shadingResolutionSubSampleRatio{0.0f};
    glm::vec2 depthToPos{0.0f};
    float rangeCompression = 1.0f;
    int32_t projectionType = 0;
};
static_assert(sizeof(DepthReduceParams) == 112);
static_assert(offsetof(DepthReduceParams, depthToPos) == 96);
static_assert(offsetof(DepthReduceParams, projectionType) == 108);

rhi::RenderTargetParameters reductionTarget(const char* name, rhi::TextureFormat format, glm::uvec2 size)
{
    rhi::TextureDefinitionParameters texture;
    texture.texFormat = format;
    texture.resolution = glm::uvec3(size, 0);
    texture.samplerSpec = lighting::nearestClampSampler();
    rhi::RenderTargetParameters parameters(name, texture, rhi::ResolutionType::Absolute, glm::vec2(1.0f));
    parameters.usage |= rhi::TextureUsageFlagBits::TRANSFER_SOURCE;
    return parameters;
}

glm::uvec2 quarter(glm::uvec2 size)
{
    return glm::max((size + 3u) / 4u, glm::uvec2(1u));
}

} // namespace

glm::vec2 SunShadowsBase::smoothTightDepthRange(glm::vec2 reduced, glm::vec2 previous)
{
    float lo = reduced.x - 0.1f;
    float hi = reduced.y + 0.1f;
    if (previous.y != 0.0f) {
        if (hi < previous.y) {
            hi = 0.8f * previous.y + 0.2f * hi;
        }
        if (lo > previous.x) {
            lo = 0.8f * previous.x + 0.2f * lo;
        }
    }
    return {lo, hi};
}

void SunShadowsBase::prepareCapturePipelines(const GBuffer& gBuffer, const world::Camera& camera)
{
    if (useTightFit(settings::QualityState::HQ_CAPTURING) && gBuffer[GBufferTarget::DEPTH].isTexture()) {
        rhi::RenderExecutor::PipelinePreparation preparing(m_executor);
        drawDepthReduction(gBuffer[GBufferTarget::DEPTH], camera, glm::mat4(1.0f));
    }
}

std::pair<rhi::RenderTarget, rhi::RenderTarget> SunShadowsBase::drawDepthReduction(const rhi::RenderTarget& depth,
                                                                                   const world::Camera& camera,
                                                                                   const glm::mat4& lightView)
{
    const std::shared_ptr<rhi::RenderTargetManager>& targets = m_executor.getRenderTargetManager();
    if (!targets) {
        return {};
    }
    DepthReduceParams block;
    block.lightFromView = lightView * camera.getInverseViewMatrix();
    block.xyToPos = camera.getXYToPos();
    block.shadingResolutionSubSampleRatio = camera.getShadingResolutionSubSampleRatio(0);
    block.depthToPos = camera.getDepthToPos();
    block.rangeCompression = m_registry.r_cascadeRangeCompression.value;
    block.projectionType = static_cast<int32_t>(camera.getProjectionType());
    const auto parameters = rhi::DataBlock<128>(&block, sizeof(block));

    glm::uvec2 size = quarter(glm::uvec2(glm::ceil(camera.getShadingResolution(0))));
    rhi::RenderTarget frustumBounds;
    rhi::RenderTarget depthBounds;
    for (bool first = true;; first = false) {
        auto [nextFrustum, nextDepth] =
            targets->get(reductionTarget("FrustumBounds", rhi::TextureFormat::RGBA_32F, size),
                         reductionTarget("DepthBounds", rhi::TextureFormat::RG_16F, size));
        rhi::shader::UberParams defines;
        defines.setEmptyMacro("FIRST_PASS", first);
        rhi::DrawCall call;
        call.setShader("Vistrel/Lighting/DepthReduce.glsl", defines);
        call.setRenderTargets(rhi::RenderTargetWithFlags{nextFrustum, rhi::AttachmentLoadStoreFlags{}},
                              rhi::RenderTargetWithFlags{nextDepth, rhi::AttachmentLoadStoreFlags{}});
        lighting::setScreenPassState(call, rhi::BlendState());
        if (first) {
            call.uniformSampler("DepthTexture", depth, depth.getTextureSamplingParameters());
        } else {
            call.uniformSampler("FrustumBounds", frustumBounds, lighting::nearestClampSampler());
            call.uniformSampler("DepthBounds", depthBounds, lighting::nearestClampSampler());
        }
        call.attachResource("DepthReduceParams", parameters);
        m_executor.executeDrawCall(call);
        frustumBounds = nextFrustum;
        depthBounds = nextDepth;
        if (size == glm::uvec2(1u)) {
            break;
        }
        size = quarter(size);
    }
    return {frustumBounds, depthBounds};
}

void SunShadowsBase::reduceDepth(const GBuffer& gBuffer, const world::Camera& camera, const glm::mat4& lightView)
{
    const rhi::RenderTarget& depth = gBuffer[GBufferTarget::DEPTH];
    if (!depth.isTexture() || !m_executor.getRenderTargetManager()) {
        return;
    }
    const auto [frustumBounds, depthBounds] = drawDepthReduction(depth, camera, lightView);

    // The read-back waits for the passes: this is why the tight fit is kept for captures.
    glm::vec4 rectangle(0.0f);
    rhi::TransferOperation readRectangle(frustumBounds.getTexture(), &rectangle, MemoryAmount(sizeof(rectangle)),
                                         rhi::TextureFormat::RGBA_32F, 0u);
    m_executor.executeTransferOperation(readRectangle);
    uint16_t halves[2] = {0, 0};
    rhi::TransferOperation readDepths(depthBounds.getTexture(), halves, MemoryAmount(sizeof(halves)),
                                      rhi::TextureFormat::RG_16F, 0u);
    m_executor.executeTransferOperation(readDepths);

    m_reducedRectangle =
        glm::vec4(std::floor(rectangle.x), std::ceil(rectangle.y), std::floor(rectangle.z), std::ceil(rectangle.w))
        + glm::vec4(-1.0f, 1.0f, -1.0f, 1.0f);
    const float compression = m_registry.r_cascadeRangeCompression.value;
    m_reducedDepth = glm::vec2(std::floor(glm::unpackHalf1x16(halves[0]) * compression),
                               std::ceil(glm::unpackHalf1x16(halves[1]) * compression));
}

bool SunShadowsBase::fitCascadeTightly(std::size_t index, glm::vec4& rectangle)
{
    float x0 = std::max(m_reducedRectangle.x, rectangle.x);
    float x1 = std::min(m_reducedRectangle.y, rectangle.y);
    float y0 = std::max(m_reducedRectangle.z, rectangle.z);
    float y1 = std::min(m_reducedRectangle.w, rectangle.w);
    if (!(x0 < x1) || !(y0 < y1)) {
        return false;
    }
    CascadeRecord& record = m_records[index];
    record.extent = glm::vec2(x1 - x0, y1 - y0);
    // The margins come from the next nearer cascade (cascade 0 and 1 from cascade 0).
    const glm::vec2 reference = m_records[index >= 2 ? index - 1 : 0].extent;
    const float marginX = TightMargin * reference.x;
    const float marginY = TightMargin * reference.y;
    x0 -= marginX;
    y0 -= marginX;
    x1 += marginY;
    y1 += marginY;

    const float width = x1 - x0;
    const float height = y1 - y0;
    const float usage = m_registry.r_cascadeMinUsage.value / (1.0f + m_safeZone);
    const glm::vec3 light = -sunUnitVector();
    if (light != record.lightDirection || width > record.mapSize.x || height > record.mapSize.y
        || width < record.mapSize.x * usage || height < record.mapSize.y * usage || record.mapSize == glm::vec2(0.0f)) {
        record.mapSize = glm::vec2(width, height) * (1.0f + m_safeZone);
    }
    const float resolution = static_cast<float>(std::max(m_resolution, 1u));
    const glm::vec2 texel = record.mapSize / resolution;
    record.usedSize = glm::uvec2(glm::min(glm::floor(glm::vec2(width, height) / texel), glm::vec2(resolution)));
    x1 = x0 + static_cast<float>(record.usedSize.x) * texel.x;
    y1 = y0 + static_cast<float>(record.usedSize.y) * texel.y;
    record.lightDirection = light;
    // Start on a texel boundary, so that edges hold still from frame to frame.
    const float shiftX = (x0 / texel.x - std::floor(x0 / texel.x)) * texel.x;
    const float shiftY = (y0 / texel.y - std::floor(y0 / texel.y)) * texel.y;
    rectangle = glm::vec4(x0 - shiftX, x1 - shiftX, y0 - shiftY, y1 - shiftY);
    return record.usedSize.x > 0 && record.usedSize.y > 0;
}

} // namespace vistrel::renderer::rl
