// The light volumes of the desktop path on the GPU: culling against the camera into indirect
// commands, and the draws of the shading and debug passes from them.

#include "world/lights/LightDataManager.h"

#include "cvars/CVarRegistry.h"

#include <algorithm>

namespace vistrel::renderer::world {

namespace {

constexpr const char* VolumeShadingShader = "Vistrel/Lighting/Light.glsl";
constexpr const char* VolumeCommandsShader = "Vistrel/Lighting/LightsWriteDrawCommands.glsl";
constexpr const char* VolumeCullingShader = "Vistrel/Lighting/LightCullCamIntersections.glsl";
// Marks of the culling calls for the frame's statistics.
constexpr std::uint32_t VolumeCullingDrawFlags = 0x110;

const auto VolumeRead = rhi::BufferAccessDirectionFlags(rhi::BufferAccessDirectionFlagBits::READ);
const auto VolumeWrite = rhi::BufferAccessDirectionFlags(rhi::BufferAccessDirectionFlagBits::WRITE);

} // namespace

// Leaves in m_visibleCommands the volumes that the shading pass has to draw. The compute step must
// come first: it writes the volumes that the camera intersects straight into m_visibleCommands and
// the candidates for the depth test into m_outsideCommands, which the draw after it uses as its
// arguments.
void LightDataManager::cullLightVolumes(const std::shared_ptr<rhi::UniformBuffer>& cameraBuffer,
                                        ProjectionType projection, const rhi::RenderTarget& depthTarget) const
{
    // The buffers have room for m_gpuCapacity slots. A larger light count would make the dispatch
    // and the draw run past their end, so nothing is culled in that case.
    const std::uint32_t n = getLightCountToDraw();
    if (n == 0 || !m_visibleCommands || !m_outsideCommands || !m_stencilVertexInput.indexBuffer || !cameraBuffer
        || n > m_gpuCapacity) {
        return;
    }
    cullCameraIntersectingAndOutSideFrustum(cameraBuffer, projection, m_visibleCommands, m_outsideCommands,
                                            std::nullopt);

    // The volumes outside the camera that survived the frustum test: the fragments of their
    // front faces that lie before the scene mark their command visible.
    rhi::shader::UberParams params;
    params.setEmptyMacro("DRAWCOMMANDS", true);
    params.setConstant("PROJECTION_TYPE", static_cast<int>(projection));
    rhi::DrawCall call;
    call.setShader(VolumeCommandsShader, params);
    call.uniformBuffer("CameraDataUbo", cameraBuffer);
    // The draw takes its arguments from m_outsideCommands and writes to m_visibleCommands. With
    // two buffers, marking one volume cannot alter the arguments of the volumes still to be drawn.
    call.storageBuffer("DrawCommands", m_visibleCommands, VolumeWrite, true, {});
    call.setRenderTargets(depthTarget);
    setStencilPassState(call);
    call.setVertexInputInfo(m_stencilVertexInput);
    call.userFlags |= VolumeCullingDrawFlags;
    call.setupMultiDrawElementsIndirect(rhi::PrimitiveType::TRIANGLES, rhi::IndexBufferType::UINT16, m_outsideCommands,
                                        0, static_cast<int>(n), static_cast<int>(DRAW_COMMAND_SIZE));
    m_executor.executeDrawCall(call);
}

// Sorts the volumes into two command buffers of the caller with one compute dispatch, without any
// rasterisation. It repeats the checks on count and capacity because it can be called apart from
// cullLightVolumes, with other buffers and a tile size.
void LightDataManager::cullCameraIntersectingAndOutSideFrustum(
    const std::shared_ptr<rhi::UniformBuffer>& cameraBuffer, ProjectionType projection,
    const std::shared_ptr<rhi::DrawIndirectBo>& camIntersecting, const std::shared_ptr<rhi::DrawIndirectBo>& regular,
    std::optional<glm::uvec2> tileSize) const
{
    const std::uint32_t n = getLightCountToDraw();
    if (n == 0 || !camIntersecting || !regular || !m_volumeTransformationsBuffer || !cameraBuffer
        || n > m_gpuCapacity) {
        return;
    }
    rhi::shader::UberParams params;
    params.setConstant("PROJECTION_TYPE", static_cast<int>(projection));
    // The presence of a tile size alone selects the tiled variant, whatever its value.
    params.setEmptyMacro("TILED_LIGHTING", tileSize.has_value());
    rhi::DrawCall call;
    call.setShader(VolumeCullingShader, params);
    call.uniformBuffer("CameraDataUbo", cameraBuffer);
    LightCullCamIntersectionsParams block;
    // Tiles of 16 by 8 give (0.03125, 0.0625). If either component is zero the division is skipped
    // and halfTileSize keeps the default of the block.
    if (tileSize && tileSize->x > 0 && tileSize->y > 0) {
        block.halfTileSize = glm::vec2(0.5f / float(tileSize->x), 0.5f / float(tileSize->y));
    }
    block.maxScale = m_cvars.r_tiledLightCullingMaxScale.value;
    block.lightType = static_cast<std::int32_t>(m_lightType);
    block.lightCount = n;
    call.attachResource("LightCullCamIntersectionsParams", rhi::DataBlock<64>::fromValue(block));
    call.storageBuffer("LightVolumeTransformations", m_volumeTransformationsBuffer, VolumeRead, false, {});
    call.storageBuffer("CamIntersectingCommandBuffer", camIntersecting, VolumeWrite, true, {});
    call.storageBuffer("RegularCommandBuffer", regular, VolumeWrite, true, {});
    // The group shrinks to n for few lights and the group count is rounded up. If
    // CULLING_GROUP_SIZE were 64, 10 lights would run as one group of 10, and 100 lights as (100 +
    // 63) / 64 = 2 groups, or 128 invocations, which is why the shader is also given the true
    // lightCount. Since n is not 0 here, the group is not empty either.
    const std::uint32_t group = std::min(n, CULLING_GROUP_SIZE);
    call.setupComputeDispatchGroupsAndGroupSize(glm::uvec3(1, 1, (n + group - 1) / group), glm::uvec3(1, 1, group));
    call.userFlags |= VolumeCullingDrawFlags;
    m_executor.executeDrawCall(call);
}

// Adds the macros of the pass to the caller's uberParams, which therefore stay changed after the
// call, and picks the shader with them. The macros have to be set before setShader, because they
// are part of what it is given.
rhi::DrawCall LightDataManager::getDrawCall(LightPass pass, rhi::shader::UberParams& uberParams) const
{
    rhi::DrawCall call;
    switch (pass) {
    case LightPass::DebugDraw:
    case LightPass::DebugDrawCameraIntersecting:
    case LightPass::DebugDrawVisible:
        uberParams.setEmptyMacro("DEBUG_DRAW", true);
        call.setShader(VolumeCommandsShader, uberParams);
        break;
    case LightPass::Shading:
        uberParams.setEmptyMacro(getShaderMacroNameForLightType(), true);
        // The shading over the volumes (the same file also shades the screen at once).
        uberParams.setEmptyMacro("LIGHT_VOLUMES", true);
        call.setShader(VolumeShadingShader, uberParams);
        break;
    // The remaining passes, ShadingWithoutShadows among them, get a call with no shader and
    // untouched uberParams; the caller has to set the shader before drawing.
    default:
        break;
    }
    return call;
}

// Issues one indirect command per slot. The count is n whatever the culling found, so a volume is
// left out through the contents of its command and not through a shorter list.
void LightDataManager::drawCommands(const std::shared_ptr<rhi::DrawIndirectBo>& buffer, rhi::DrawCall& drawCall) const
{
    const std::uint32_t n = getLightCountToDraw();
    if (!buffer || n == 0 || n > m_gpuCapacity) {
        return;
    }
    drawCall.setupMultiDrawElementsIndirect(rhi::PrimitiveType::TRIANGLES, rhi::IndexBufferType::UINT16, buffer, 0,
                                            static_cast<int>(n), static_cast<int>(DRAW_COMMAND_SIZE));
    m_executor.executeDrawCall(drawCall);
}

// Takes a call prepared by getDrawCall and chooses the command buffer and vertex input for the
// pass. The two shading passes draw what cullLightVolumes left visible, so culling has to run
// before them in the frame; the other passes use the stencil input.
void LightDataManager::drawLightVolumes(LightPass pass, rhi::DrawCall& drawCall, float value1, float value2) const
{
    if (pass == LightPass::Shading || pass == LightPass::ShadingWithoutShadows) {
        // The block is attached before the early return, so the call carries it even when there is
        // nothing to draw.
        drawCall.attachResource("LightParams", rhi::DataBlock<64>::fromValue(LightParams{0, value1, value2}));
        if (!m_visibleCommands || getLightCountToDraw() == 0) {
            return;
        }
        if (pass == LightPass::Shading && m_shadowMatricesBuffer) {
            // Optional: the light model reads the matrices through its own binding when it shadows.
            drawCall.storageBuffer("ShadowMatricesBlock", m_shadowMatricesBuffer, VolumeRead, false,
                                   rhi::BindingFlagBits::OPTIONAL);
        }
        drawCall.setVertexInputInfo(m_renderingVertexInput);
        drawCommands(m_visibleCommands, drawCall);
        return;
    }
    drawCall.setVertexInputInfo(m_stencilVertexInput);
    switch (pass) {
    case LightPass::DebugDrawCameraIntersecting:
        drawCommands(m_camIntersectingCommands, drawCall);
        break;
    case LightPass::DebugDrawVisible:
        drawCommands(m_visibleCommands, drawCall);
        break;
    // DebugDraw, like any pass not named above, shows the volumes without regard to culling.
    default:
        drawCommands(m_drawAllCommands, drawCall);
        break;
    }
}

// Draws one of the two culling results with the shader and state that the caller has already put
// in the call.
void LightDataManager::drawCulledLightVolumes(LightPassType type, rhi::DrawCall& drawCall) const
{
    drawCall.setVertexInputInfo(m_stencilVertexInput);
    drawCommands(type == LightPassType::CameraIntersecting ? m_camIntersectingCommands : m_visibleCommands, drawCall);
}

// Draws the volume of a single light by picking its command out of m_drawAllCommands, so the
// result does not depend on culling.
void LightDataManager::drawSpecificVolume(const std::shared_ptr<Light>& light, rhi::DrawCall& drawCall) const
{
    // Two limits apply: the light must lie within the slots on the CPU side and within the
    // capacity of the GPU buffers, which may still be sized for fewer lights.
    if (!light || light->getLightIndex() >= m_lightSlots.items.size() || !m_drawAllCommands
        || light->getLightIndex() >= m_gpuCapacity) {
        return;
    }
    drawCall.attachResource("LightType",
                            rhi::DataBlock<64>::fromValue(static_cast<std::int32_t>(light->getLightType())));
    drawCall.setVertexInputInfo(m_stencilVertexInput);
    // The last argument is an offset in bytes, not a command number: with commands of 20 bytes,
    // light index 3 would start at byte 60.
    drawCall.setupDrawElementsIndirect(rhi::PrimitiveType::TRIANGLES, rhi::IndexBufferType::UINT16, m_drawAllCommands,
                                       static_cast<int>(light->getLightIndex() * DRAW_COMMAND_SIZE));
    m_executor.executeDrawCall(drawCall);
}

// Draws from a command buffer of the caller, for example one filled by
// cullCameraIntersectingAndOutSideFrustum, with the vertex input of the shading pass.
void LightDataManager::drawLightVolumes(const std::shared_ptr<rhi::DrawIndirectBo>& buffer,
                                        rhi::DrawCall& drawCall) const
{
    drawCall.setVertexInputInfo(m_renderingVertexInput);
    drawCommands(buffer, drawCall);
}

} // namespace vistrel::renderer::world
