/*
 * Uploads the lights of one type and draws them as instances of one shared volume mesh, with the
 * slot number linking a light's record, transformation, near-plane flag and shadow index.
 * updateLightGpuData has to run first, since it sizes the buffers and builds the vertex inputs
 * that the draws use. In a frame, updateIntersectingLights refreshes the flags and their count,
 * cullLightVolumes marks the stencil, and drawLightVolumes shades the marked pixels, with a second
 * draw if the count is not zero. Shadow slots assigned by the base class reach the shaders through
 * updateShadowMapIndicesAndMatrices.
 */
#include "world/lights/LightDataManagerWeb.h"

#include "rhi/BlendState.h"
#include "rhi/DepthStencilState.h"
#include "rhi/SamplerSpecification.h"
#include "rhi/Texture2D.h"
#include "rhi/Texture2DArray.h"

#include <glm/mat4x4.hpp>

#include <algorithm>
#include <vector>

namespace vistrel::renderer::world {

namespace {

constexpr const char* ShadingShader = "Vistrel/Web/Light.glsl";
constexpr const char* CullingShader = "Vistrel/Web/LightCulling.web.glsl";
constexpr auto DeviceLocal = rhi::MemoryPropertyFlagBits::DEVICE_LOCAL_PREFERRED;

// The G-buffer's test of one stencil bit: equal, nothing written.
rhi::StencilState maskStencilBit(std::uint32_t bit) noexcept
{
    // One value serves as reference and as both masks, so the other bits play no part. Bit 7 gives
    // 0x80, and a pixel with stencil 0x85 passes because 0x85 & 0x80 equals 0x80.
    const std::uint32_t mask = 1u << bit;
    return rhi::StencilState(true, rhi::StencilOperationState(rhi::StencilOperation::KEEP, rhi::StencilOperation::KEEP,
                                                              rhi::StencilOperation::KEEP, rhi::CompareOperator::EQUAL,
                                                              mask, mask, mask));
}

// A lookup returns the result of comparing the reference with the stored depth, not the depth
// itself. GEQUAL passes where the reference is at least as large, which suits maps whose depth
// grows towards the light.
rhi::SamplerSpecification shadowMapSampler(rhi::TextureFilter filter)
{
    return rhi::SamplerSpecification(filter, filter, rhi::TextureWrapMode::CLAMP_TO_EDGE,
                                     rhi::TextureWrapMode::CLAMP_TO_EDGE, rhi::TextureWrapMode::CLAMP_TO_EDGE,
                                     rhi::TextureCompareMode::REFERENCE, rhi::TextureCompareFunction::GEQUAL);
}

// The shadow tables are uploaded and then sampled by the shading draw, so they must be both.
rhi::TextureUsageFlags tableUsage()
{
    return rhi::TextureUsageFlags(rhi::TextureUsageFlagBits::TRANSFER_DEST) | rhi::TextureUsageFlagBits::SAMPLED;
}

} // namespace

// The registry is kept as a reference, so it has to outlive this object.
LightDataManagerWeb::LightDataManagerWeb(const rhi::GPUResourceAllocatorPtr& allocator, const CVarRegistry& registry,
                                         rhi::RenderExecutor& executor, LightType type)
    : LightDataManagerBase(allocator, executor, type)
    , m_registry(registry)
{
}

LightDataManagerWeb::~LightDataManagerWeb() = default;

// Rebuilds everything on the GPU that depends on the set of lights, and does nothing while the
// dirty flag is clear. Buffers come first, then the vertex inputs that refer to them, then the
// contents.
void LightDataManagerWeb::updateLightGpuData()
{
    if (!m_gpuDataDirty.load()) {
        return;
    }
    const unsigned n = getLightCountToDraw();
    reallocateGpuDataBuffers(n);
    // The vertex inputs hold the buffers themselves, so they are rebuilt after the reallocation;
    // otherwise they would go on pointing to the buffers that were replaced.
    setupVertexInputInfos();
    // The matrices of the lights are refreshed in a pass of their own, before any record or
    // transformation is read from them.
    for (std::size_t slot = 0; slot < n; ++slot) {
        if (const auto& light = m_lightSlots.items[slot]) {
            light->updateCameraMatrices();
        }
    }
    // An empty slot keeps a zero record and an identity transformation. It is uploaded like the
    // others, so that instance i always reads slot i.
    std::vector<glm::uvec3> records(n, glm::uvec3(0));
    std::vector<glm::mat4> transformations(n, glm::mat4(1.0f));
    for (std::size_t slot = 0; slot < n; ++slot) {
        if (const auto& light = m_lightSlots.items[slot]) {
            records[slot] = light->getGpuData();
            transformations[slot] = light->getMeshTransformation(Light::MESH_RADIUS_PADDING);
        }
    }
    // The vectors are copied as raw bytes, so the element sizes must equal the strides the GPU
    // side uses. For 5 slots that is 5 * 12 = 60 bytes of records and 5 * 64 = 320 bytes of
    // transformations.
    static_assert(sizeof(glm::uvec3) == LIGHT_RECORD_SIZE && sizeof(glm::mat4) == VOLUME_TRANSFORMATION_SIZE);
    if (m_lightDataBuffer) {
        m_executor.updateBufferData(*m_lightDataBuffer, records.data(), MemoryAmount(n * LIGHT_RECORD_SIZE),
                                    MemoryOffset(0));
    }
    if (m_volumeTransformationsBuffer) {
        m_executor.updateBufferData(*m_volumeTransformationsBuffer, transformations.data(),
                                    MemoryAmount(n * VOLUME_TRANSFORMATION_SIZE), MemoryOffset(0));
    }
    updateAllShadowMapIndices();
    updateShadowMatricesGpuData();
    m_gpuDataDirty.exchange(false);
}

void LightDataManagerWeb::reallocateGpuDataBuffers(unsigned capacity)
{
    if (!m_cameraIntersectionFlagsBuffer || m_cameraIntersectionFlagsBuffer->getSize() != capacity) {
        // One byte per slot, and at least one byte, so that no buffer of size zero is requested
        // when there are no lights.
        m_cameraIntersectionFlagsBuffer =
            allocateBufferPtr<rhi::VBO>("LightDataManagerWeb::CameraIntersectionFlags", std::max(capacity, 1u), nullptr,
                                        rhi::BufferUsageFlags(rhi::BufferUsageFlagBits::VERTEX), DeviceLocal);
    }
    LightDataManagerBase::reallocateGpuDataBuffers(capacity);
}

void LightDataManagerWeb::setupVertexInputInfos()
{
    // Without lights the vertex inputs stay as they are. If they were never built they have no
    // index buffer, which is what cullLightVolumes checks for.
    if (m_lightSlots.items.empty()) {
        return;
    }
    initializeLightVolumeBuffers();
    m_stencilVertexInput = getVertexInputInfoForTransformedLightVolume("LightDataManager::LightStencilVAO");
    m_renderingVertexInput = getVertexInputInfoForTransformedLightVolume("LightDataManager::LightRenderingVAO");
    // The record and the flag of a slot are added behind the entries of the transformed volume,
    // which makes 7 in all. The stencil input goes without them, as its pass needs only the shape.
    m_renderingVertexInput.bindings[5] = {
        m_lightDataBuffer, 6, rhi::VertexFormat::RGB32_UINT, LIGHT_RECORD_SIZE, 0, 1, 0};
    m_renderingVertexInput.bindings[6] = {m_cameraIntersectionFlagsBuffer, 5, rhi::VertexFormat::R8_UINT, 1, 0, 1, 0};
    m_renderingVertexInput.numBindings = 7;
}

// Draws one instance per slot up to the highest used one. The stencil and shading passes share
// this setup, so both cover the same volumes in the same order.
void LightDataManagerWeb::setupInstancedDraw(rhi::DrawCall& drawCall) const
{
    drawCall.setupDrawElementsInstanced(rhi::PrimitiveType::TRIANGLES, rhi::IndexBufferType::UINT16,
                                        static_cast<int>(m_volumeIndexCount), 0,
                                        static_cast<int>(getLightCountToDraw()), 0);
}

// Draws the volumes into the stencil bits of the target, which drawLightVolumes tests later; it
// must therefore run before the shading of the same frame.
void LightDataManagerWeb::cullLightVolumes(const std::shared_ptr<rhi::UniformBuffer>& cameraBuffer,
                                           const rhi::RenderTarget& target) const
{
    if (getLightCountToDraw() == 0 || !m_stencilVertexInput.indexBuffer) {
        return;
    }
    rhi::DrawCall call;
    call.setShader(CullingShader, rhi::shader::UberParams());
    call.uniformBuffer("CameraDataUbo", cameraBuffer);
    setStencilPassState(call);
    call.setRenderTargets(target);
    setupInstancedDraw(call);
    call.setVertexInputInfo(m_stencilVertexInput);
    m_executor.executeDrawCall(call);
}

// Changes the caller's uberParams as well as returning a call. DebugDraw borrows the culling
// shader with an extra macro, since it too needs only the volumes.
rhi::DrawCall LightDataManagerWeb::getDrawCall(LightPass pass, rhi::shader::UberParams& uberParams) const
{
    rhi::DrawCall call;
    if (pass == LightPass::DebugDraw) {
        uberParams.setEmptyMacro("DEBUG_DRAW", true);
    }
    uberParams.setEmptyMacro(getShaderMacroNameForLightType(), true);
    if (pass == LightPass::DebugDraw) {
        call.setShader(CullingShader, uberParams);
    } else if (pass == LightPass::Shading) {
        call.setShader(ShadingShader, uberParams);
    } else {
        // Other passes, such as ShadingWithoutShadows, get the macros but no shader; the caller
        // has to choose one.
        call.uberParams = uberParams;
    }
    return call;
}

// Issues one or two instanced draws through the same call. The second overwrites the LightParams
// block and the stencil test of the first, and the call keeps the state of the last draw when this
// returns.
void LightDataManagerWeb::drawLightVolumes(LightPass pass, rhi::DrawCall& drawCall, float value1, float value2) const
{
    const bool stencilled = pass == LightPass::Shading || pass == LightPass::ShadingWithoutShadows;
    const auto draw = [&](std::int32_t mode, std::uint32_t stencilBit) {
        drawCall.attachResource("LightParams", rhi::DataBlock<64>::fromValue(LightParams{mode, value1, value2}));
        // Passes other than shading keep the stencil state that the caller has set.
        if (stencilled) {
            drawCall.pipelineState.depthStencil.setStencilState(maskStencilBit(stencilBit));
        }
        if (pass == LightPass::Shading) {
            // The tables are bound only for the pass with shadows, and only once they exist: the
            // textures are first created when there are lights or slots to store.
            if (m_shadowMapIndicesTexture) {
                drawCall.uniformSampler(
                    "ShadowMapIds", std::static_pointer_cast<rhi::TextureBase>(m_shadowMapIndicesTexture->getTexture()),
                    rhi::SamplerSpecification());
            }
            // Point lights get the index table but no matrices.
            if (m_lightType != LightType::Point && m_shadowMatricesTexture) {
                drawCall.uniformSampler(
                    "ShadowMatrices", std::static_pointer_cast<rhi::TextureBase>(m_shadowMatricesTexture->getTexture()),
                    rhi::SamplerSpecification());
            }
        }
        setupInstancedDraw(drawCall);
        drawCall.setVertexInputInfo(m_renderingVertexInput);
        m_executor.executeDrawCall(drawCall);
    };
    draw(0, detail::getLightTypeStencilBit(m_lightType));
    // Both draws submit all instances: with 10 slots and 2 volumes at the near plane, each draw
    // has 10 instances, and the mode together with the per-slot flag tells the shader which of
    // them count. The second draw is skipped when no volume was flagged.
    if (m_camIntersectingVolumesCount != 0) {
        draw(1, CAMERA_INSIDE_STENCIL_BIT);
    }
}

// Tests each volume against the near plane on the CPU. It has to run after the camera has moved
// and before drawLightVolumes, which relies on both the count and the uploaded flags.
void LightDataManagerWeb::updateIntersectingLights(const Frustum& frustum)
{
    const std::uint32_t n = getLightCountToDraw();
    if (n == 0) {
        return;
    }
    const auto points = Frustum::CalculateFrustumPointsFromViewProjection(frustum.getViewProjMatrix());
    // The first four frustum points serve as the corners of the near plane.
    const std::array<glm::vec3, 4> corners{points[0], points[1], points[2], points[3]};
    const float nearDistance = frustum.getClipPlanes().x;
    m_camIntersectingVolumesCount = 0;
    std::vector<std::uint8_t> flags(n, 0);
    for (std::uint32_t slot = 0; slot < n && slot < m_lightSlots.items.size(); ++slot) {
        const auto& light = m_lightSlots.items[slot];
        if (!light) {
            continue;
        }
        // The same padding as in updateLightGpuData, so the volume tested here is the volume that
        // is drawn. A smaller one could miss a light whose drawn mesh already reaches the near
        // plane.
        const glm::mat4 transformation = light->getMeshTransformation(Light::MESH_RADIUS_PADDING);
        if (LightVolumeIntersectsNearFrustum(corners, m_lightType, transformation, nearDistance)) {
            ++m_camIntersectingVolumesCount;
            flags[light->getLightIndex()] = 1;
        }
    }
    if (m_cameraIntersectionFlagsBuffer) {
        // The buffer may still be sized for an earlier light count: with 6 flags and room for 4,
        // only the first 4 are written. Zeros are uploaded too, which clears the flags of the
        // previous call.
        const auto size = std::min<std::size_t>(flags.size(), m_cameraIntersectionFlagsBuffer->getSize());
        m_executor.updateBufferData(*m_cameraIntersectionFlagsBuffer, flags.data(), MemoryAmount(size),
                                    MemoryOffset(0));
    }
}

// Makes sure the depth array has the wanted size and returns true if it had to be created anew. A
// new array starts without defined contents, so its maps must be rendered before they are read.
bool LightDataManagerWeb::initShadowMapTexture(unsigned units, unsigned resolution)
{
    const bool spot = m_lightType == LightType::Spot;
    // A spot light takes one layer and any other unit takes a cube of six: 3 units give 3 layers
    // for spot lights and 18 for the other types.
    const unsigned layers = spot ? units : 6 * units;
    if (m_shadowmapTexture && m_shadowmapTexture->getResolution(0) == glm::uvec2(resolution)
        && m_shadowmapTexture->getDepthOrLayers() == layers) {
        return false;
    }
    // The old array is let go before the new one is requested, so this object does not hold both
    // at once.
    m_shadowmapTexture.reset();
    const std::string name = "ShadowMaps_" + toString(m_lightType);
    m_shadowmapTexture = allocate2DArray(
        name.c_str(), rhi::TextureFormat::DEPTH_16, glm::uvec2(resolution), layers,
        shadowMapSampler(spot ? rhi::TextureFilter::LINEAR : rhi::TextureFilter::NEAREST), rhi::InitialClearState::NONE,
        rhi::TextureUsageFlags(rhi::TextureUsageFlagBits::SAMPLED) | rhi::TextureUsageFlagBits::ATTACHMENT,
        static_cast<rhi::MipMapLevels>(1), DeviceLocal, rhi::Multisample::SAMPLES_1);
    return true;
}

// Lets the base class rebuild the table, then uploads it whole. A texture that is large enough is
// reused, so it does not shrink when lights go away; otherwise a new one is created with the data.
void LightDataManagerWeb::updateAllShadowMapIndices()
{
    LightDataManagerBase::updateAllShadowMapIndices();
    if (m_shadowMapIndices.empty()) {
        return;
    }
    if (m_shadowMapIndicesTexture && m_shadowMapIndicesTexture->getTexelCount() >= m_shadowMapIndices.size()) {
        m_shadowMapIndicesTexture->updateData(m_executor, m_shadowMapIndices);
        return;
    }
    // Each slot is one 32-bit texel, so 100 slots take 400 bytes.
    m_shadowMapIndicesTexture = allocateLinearTextureMemory(
        "LightDataManagerWeb::ShadowMapIndices", rhi::TextureFormat::R_32UI, rhi::TextureFormat::R_32UI,
        m_shadowMapIndices.size(), tableUsage(), static_cast<const void*>(m_shadowMapIndices.data()),
        MemoryAmount(m_shadowMapIndices.size() * 4));
}

void LightDataManagerWeb::updateShadowMatricesGpuData()
{
    if (m_shadowMatrices.empty()) {
        return;
    }
    // A matrix fills four RGBA texels, one per column: 8 matrices need 32 texels, or 8 * 64 = 512
    // bytes.
    if (m_shadowMatricesTexture && m_shadowMatricesTexture->getTexelCount() >= 4 * m_shadowMatrices.size()) {
        m_shadowMatricesTexture->updateData(m_executor, m_shadowMatrices);
        return;
    }
    m_shadowMatricesTexture = allocateLinearTextureMemory(
        "LightDataManagerWeb::ShadowMatrices", rhi::TextureFormat::RGBA_32F, rhi::TextureFormat::RGBA_32F,
        4 * m_shadowMatrices.size(), tableUsage(), static_cast<const void*>(m_shadowMatrices.data()),
        MemoryAmount(m_shadowMatrices.size() * sizeof(glm::mat4)));
}

// Carries the slot changes made through setShadowMapIndex to the GPU. Both tables go up together,
// because a slot published without its matrix would be sampled with the wrong projection.
bool LightDataManagerWeb::updateShadowMapIndicesAndMatrices()
{
    if (m_shadowMapIndicesDirtyBegin >= m_shadowMapIndicesDirtyEnd) {
        return false;
    }
    updateShadowMatricesGpuData();
    if (m_shadowMapIndicesTexture && !m_shadowMapIndices.empty()) {
        // setShadowMapIndex can lengthen the table beyond the texture, so the upload stops at
        // whichever is shorter.
        const std::size_t texels =
            std::min<std::size_t>(m_shadowMapIndices.size(), m_shadowMapIndicesTexture->getTexelCount());
        m_shadowMapIndicesTexture->updateDataInternal(m_executor, m_shadowMapIndices.data(), MemoryAmount(texels * 4));
    }
    // Here the range only tells whether something changed; the upload is not limited to it. After
    // this reset, a change at index 5 gives the range 0 to 6, which is no longer empty and
    // triggers the next upload.
    m_shadowMapIndicesDirtyBegin = 0;
    m_shadowMapIndicesDirtyEnd = 0;
    return true;
}

} // namespace vistrel::renderer::world
