#include "rl/auxrenderables/AuxRenderablesDrawer.h"

#include "rl/auxrenderables/AuxRenderablesManager.h"

#include "control/camera/Camera.h"
#include "cvars/CVarRegistry.h"
#include "rhi/ClearInfo.h"
#include "rhi/DrawCall.h"
#include "rhi/DrawElementsIndirectCommand.h"
#include "rhi/GraphicsApiMode.h"
#include "rhi/RenderExecutor.h"
#include "rhi/Texture2D.h"

#include <glm/mat4x4.hpp>

#include <array>

namespace vistrel::renderer::rl::auxrenderables {

namespace {

using Blending = AuxMaterial::AlphaBlending;
using WriteDepth = AuxRenderablesManager::WriteDepth;

constexpr uint32_t CommandSize = sizeof(rhi::DrawElementsIndirectCommand);
constexpr std::array<rhi::CullFaceMode, 3> CullModes = {rhi::CullFaceMode::NONE, rhi::CullFaceMode::FRONT,
                                                        rhi::CullFaceMode::BACK};

rhi::BlendState blendStateFor(Blending blending)
{
    const rhi::BlendFactor source = blending == Blending::None ? rhi::BlendFactor::ONE : rhi::BlendFactor::SRC_ALPHA;
    return rhi::BlendState(rhi::ColorBlendAttachment(rhi::BlendOperation::ADD, source,
                                                     rhi::BlendFactor::ONE_MINUS_SRC_ALPHA, rhi::ColorChannel::ALL),
                           glm::vec4(0.0f));
}

void bindVertexBuffer(rhi::DrawCall::VertexInputInfo& info, const std::shared_ptr<rhi::VBO>& buffer, uint32_t location,
                      rhi::VertexFormat format, uint32_t stride, uint32_t divisor)
{
    rhi::DrawCall::VertexInputInfo::BindingInfo& slot = info.bindings.at(info.numBindings++);
    slot.buffer = buffer;
    slot.location = location;
    slot.format = format;
    slot.stride = stride;
    slot.divisor = divisor;
}

} // namespace

AuxRenderablesDrawer::AuxRenderablesDrawer(const rhi::GPUResourceAllocatorPtr& allocator, rhi::RenderExecutor& executor,
                                           AuxRenderablesManager& manager, const CVarRegistry* registry)
    : rhi::GPUResourceAllocatorUser("AuxRenderablesDrawer", allocator)
    , m_executor(executor)
    , m_manager(manager)
    , m_registry(registry)
{
}

bool AuxRenderablesDrawer::usesMsaa(glm::uvec2 size) const
{
    if (m_registry == nullptr || m_registry->r_auxRenderablesDisableMSAA.value) {
        return false;
    }
    const auto limit = unsigned(std::max(0, m_registry->r_auxRenderablesMSAAMaxResolution.value));
    return limit > size.x || limit > size.y;
}

std::shared_ptr<rhi::Texture2D> AuxRenderablesDrawer::depthTarget(glm::uvec2 size, rhi::Multisample samples)
{
    if (!m_depth || glm::uvec2(m_depth->getWidth(), m_depth->getHeight()) != size
        || m_depth->getSamples() != uint32_t(samples)) {
        m_depth = allocate2DTexture(
            samples == rhi::Multisample::SAMPLES_1 ? "AuxRenderablesDrawer::Depth"
                                                   : "AuxRenderablesDrawer::MSAARenderTargetDepth",
            rhi::TextureFormat::DEPTH_32F, size, rhi::SamplerSpecification(), rhi::InitialClearState::NONE,
            rhi::TextureUsageFlags(rhi::TextureUsageFlagBits::ATTACHMENT) | rhi::TextureUsageFlagBits::TRANSFER_DEST,
            rhi::MipMapLevels(1), rhi::MemoryPropertyFlagBits::DEVICE_LOCAL_PREFERRED, samples, false);
    }
    return m_depth;
}

AuxRenderablesDrawer::~AuxRenderablesDrawer() = default;

std::unique_ptr<AuxRenderablesDrawer>
AuxRenderablesDrawer::makeForRenderer(AuxRenderablesManager* manager, const rhi::GPUResourceAllocatorPtr& allocator,
                                      rhi::RenderExecutor& executor, const CVarRegistry& registry,
                                      std::shared_ptr<selection::SelectionHighlight::IDataProvider> highlights)
{
    if (manager == nullptr) {
        return nullptr;
    }
    manager->setAuxRenderableHighlightProvider(std::move(highlights));
    return std::make_unique<AuxRenderablesDrawer>(allocator, executor, *manager, &registry);
}

rhi::RenderTarget AuxRenderablesDrawer::render(const rhi::RenderTarget& colour, const rhi::RenderTarget& sceneDepth,
                                               const world::Camera& camera, const glm::vec3& sunDirection,
                                               bool captureWithoutVR,
                                               const std::shared_ptr<rhi::Texture2D>& sunOcclusion)
{
    m_submissions = 0;
    const bool visibleInCapture = m_registry != nullptr && m_registry->r_auxRenderablesForceVisibleInCapture.value;
    if (!sceneDepth.isTexture() || !colour.isTexture()
        || !m_manager.visibleAuxRenderablesToDraw(captureWithoutVR, visibleInCapture)) {
        return colour;
    }
    const glm::uvec2 size = colour.getTargetTextureResolution();
    if (!usesMsaa(size)) {
        m_msaaColour.reset();
        depthTarget(size, rhi::Multisample::SAMPLES_1);
        drawAuxRenderables(colour, sceneDepth, camera, sunDirection, sunOcclusion);
        return colour;
    }
    // The resolve needs the image's own format.
    const rhi::TextureFormat format = colour.getTexture()->getGpuFormat();
    if (!m_msaaColour || glm::uvec2(m_msaaColour->getWidth(), m_msaaColour->getHeight()) != size
        || m_msaaColour->getGpuFormat() != format) {
        m_msaaColour =
            allocate2DTexture("AuxRenderablesDrawer::MSAARenderTargetColor", format, size, rhi::SamplerSpecification(),
                              rhi::InitialClearState::NONE,
                              rhi::TextureUsageFlags(rhi::TextureUsageFlagBits::ATTACHMENT)
                                  | rhi::TextureUsageFlagBits::TRANSFER_SOURCE | rhi::TextureUsageFlagBits::BLIT_SOURCE,
                              rhi::MipMapLevels(1), rhi::MemoryPropertyFlagBits::DEVICE_LOCAL_PREFERRED,
                              rhi::Multisample::SAMPLES_4, false);
    }
    depthTarget(size, rhi::Multisample::SAMPLES_4);
    const rhi::RenderTarget multisampled(std::static_pointer_cast<rhi::TextureBase>(m_msaaColour));

    // The image into every sample, drawn over after, resolved back.
    rhi::DrawCall copy;
    copy.setShader("Vistrel/Frame/Simple2D.glsl", {});
    copy.setRenderTargets(
        rhi::RenderTargetWithFlags{multisampled, rhi::AttachmentLoadStoreFlags{rhi::AttachmentLoadOp::DONT_CARE,
                                                                               rhi::AttachmentStoreOp::STORE,
                                                                               rhi::AttachmentLoadOp::DONT_CARE,
                                                                               rhi::AttachmentStoreOp::STORE,
                                                                               {}}});
    copy.pipelineState.blend = rhi::BlendState();
    copy.pipelineState.depthStencil.depth.depthTestEnable = false;
    copy.pipelineState.depthStencil.depth.depthWriteEnable = false;
    copy.pipelineState.rasterizer.cullFaceMode = rhi::CullFaceMode::NONE;
    copy.uniformSampler("Sampler", colour, rhi::SamplerSpecification());
    m_executor.executeDrawCall(copy);

    drawAuxRenderables(multisampled, sceneDepth, camera, sunDirection, sunOcclusion);
    m_executor.blit(multisampled, colour, false);
    return colour;
}

void AuxRenderablesDrawer::drawAuxRenderables(const rhi::RenderTarget& colour, const rhi::RenderTarget& sceneDepth,
                                              const world::Camera& camera, const glm::vec3& sunDirection,
                                              const std::shared_ptr<rhi::Texture2D>& sunOcclusion)
{
    if (m_manager.getSortedRenderablesCount() == 0 || !m_manager.hasElementsToDraw()) {
        return;
    }
    rhi::RenderTarget depth(std::static_pointer_cast<rhi::TextureBase>(m_depth));
    rhi::ClearInfo far{};
    far.aspectMask = rhi::ClearInfo::DEPTH;
    far.depth = 0.0f;
    m_executor.clearRenderTargets(far, &depth, 1);

    rhi::DrawCall call;
    call.setShader("Vistrel/Frame/DrawRenderables.glsl", {});
    call.setRenderTargets(depth, colour);
    call.uniformSampler("SceneDepth", sceneDepth, rhi::SamplerSpecification());
    // Without a texel of its own the sun shines fully: the white texture.
    const std::shared_ptr<rhi::Texture2D>& sun = sunOcclusion ? sunOcclusion : m_manager.getDefaultWhiteTexture();
    call.uniformSampler("SunOcclusion", std::static_pointer_cast<rhi::TextureBase>(sun), rhi::SamplerSpecification());
    setBuffers(call, m_executor.apiMode() != rhi::GraphicsApiMode::OPENGL);
    updateDrawParams(call, sunDirection, camera, 0);
    processDrawElements(call);
}

void AuxRenderablesDrawer::updateDrawParams(rhi::DrawCall& call, const glm::vec3& sunDirection,
                                            const world::Camera& camera, unsigned drawParameter) const
{
    const glm::uvec2 resolution = call.targets[0].getTargetTextureResolution();
    const glm::dmat4 viewProjection =
        glm::dmat4(camera.getUnjitteredProjectionMat4()) * glm::dmat4(camera.getViewMatrix());
    const glm::mat4 single(viewProjection);
    DrawRenderablesParams block{};
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) {
            block.viewProjection[column * 4 + row] = single[column][row];
        }
    }
    block.sunDirection[0] = sunDirection.x;
    block.sunDirection[1] = sunDirection.y;
    block.sunDirection[2] = sunDirection.z;
    const glm::vec3 eye = camera.getPosition();
    block.cameraPosition[0] = eye.x;
    block.cameraPosition[1] = eye.y;
    block.cameraPosition[2] = eye.z;
    block.cameraPosition[3] = 1.0f;
    block.inverseResolution[0] = resolution.x > 0 ? 1.0f / float(resolution.x) : 0.0f;
    block.inverseResolution[1] = resolution.y > 0 ? 1.0f / float(resolution.y) : 0.0f;
    block.drawParameter = drawParameter;
    call.attachResource("DrawRenderablesParams", rhi::DataBlock<128>::fromValue(block));
}

void AuxRenderablesDrawer::prepareVertexInput(rhi::DrawCall& call) const
{
    const AuxRenderablesManager::VertexInputData buffers = m_manager.getVertexInputData();
    rhi::DrawCall::VertexInputInfo info;
    info.indexBuffer = buffers.indices;
    bindVertexBuffer(info, buffers.vertices, 0, rhi::VertexFormat::RGB32_SFLOAT, 12, 0);
    bindVertexBuffer(info, buffers.uvs, 1, rhi::VertexFormat::RG32_SFLOAT, 8, 0);
    bindVertexBuffer(info, buffers.normals, 2, rhi::VertexFormat::R32_UINT, 4, 0);
    bindVertexBuffer(info, buffers.matrixIndices, 3, rhi::VertexFormat::R32_UINT, 4, 1);
    bindVertexBuffer(info, buffers.materialIndices, 4, rhi::VertexFormat::R32_UINT, 4, 1);
    call.setVertexInputInfo(info);
}

void AuxRenderablesDrawer::drawAuxRenderableWithEffect(rhi::DrawCall& call, const selection::EntityVisualEffect& effect)
{
    const std::shared_ptr<rhi::DrawIndirectBo> commands =
        m_manager.getIndirectDrawCommandBuffersForHighlightEffect(effect);
    const uint32_t count = m_manager.getHighlightCommandCount(effect);
    const AuxRenderablesManager::VertexInputData buffers = m_manager.getVertexInputData();
    if (!commands || count == 0 || !buffers.vertices || !buffers.matrixIndices || !buffers.indices
        || !m_manager.getMatricesBuffer()) {
        return;
    }
    rhi::DrawCall::VertexInputInfo info;
    info.indexBuffer = buffers.indices;
    bindVertexBuffer(info, buffers.vertices, 0, rhi::VertexFormat::RGB32_SFLOAT, 12, 0);
    bindVertexBuffer(info, buffers.matrixIndices, 3, rhi::VertexFormat::R32_UINT, 4, 1);
    call.setVertexInputInfo(info);
    call.storageBuffer("Matrices", m_manager.getMatricesBuffer(),
                       rhi::BufferAccessDirectionFlags(rhi::BufferAccessDirectionFlagBits::READ), false, {});
    submitInstancedDrawCall(call, commands, count);
}

void AuxRenderablesDrawer::setBuffers(rhi::DrawCall& call, bool bindTextures) const
{
    const auto read = rhi::BufferAccessDirectionFlags(rhi::BufferAccessDirectionFlagBits::READ);
    call.storageBuffer("Matrices", m_manager.getMatricesBuffer(), read, false, {});
    call.storageBuffer("Materials", m_manager.getMaterialsBuffer(), read, false, {});
    if (!bindTextures) {
        return;
    }
    call.uniformSamplerArray("AlbedoAndRoughnessTexture", m_manager.getSamplerArray());
}

bool AuxRenderablesDrawer::submitInstancedDrawCall(rhi::DrawCall& call,
                                                   const std::shared_ptr<rhi::DrawIndirectBo>& commands, uint32_t count)
{
    if (!commands || count == 0) {
        return false;
    }
    call.setupMultiDrawElementsIndirect(rhi::PrimitiveType::TRIANGLES, rhi::IndexBufferType::UINT32, commands, 0,
                                        int(count), int(CommandSize));
    m_executor.executeDrawCall(call);
    return true;
}

void AuxRenderablesDrawer::processFrontPass(rhi::DrawCall& call, Blending blending, WriteDepth writeDepth,
                                            bool polygonOffset, rhi::CullFaceMode cull)
{
    call.pipelineState.rasterizer.cullFaceMode =
        cull == rhi::CullFaceMode::FRONT || cull == rhi::CullFaceMode::BACK ? cull : rhi::CullFaceMode::NONE;
    // The bucket's buffer may be larger than its commands: buffers only grow.
    m_submissions += submitInstancedDrawCall(
        call, m_manager.getIndirectDrawCommandBufferForDrawPass(blending, writeDepth, polygonOffset, cull),
        m_manager.getCommandCount(AuxRenderablesManager::bucketIndex(blending, writeDepth, polygonOffset, cull)));
}

void AuxRenderablesDrawer::processBehindPass(rhi::DrawCall& call, Blending blending)
{
    call.uberParams.setEmptyMacro("BEHIND_PASS", true);
    call.pipelineState.depthStencil.setDepthState(rhi::DepthState(true, rhi::CompareOperator::GREATER_OR_EQUAL, false));
    call.pipelineState.rasterizer.cullFaceMode = rhi::CullFaceMode::BACK;
    m_submissions += submitInstancedDrawCall(call,
                                             m_manager.getIndirectDrawCommandBufferForDrawPass(
                                                 blending, WriteDepth::TestAndWrite, false, rhi::CullFaceMode::NONE),
                                             m_manager.getCommandCount(AuxRenderablesManager::bucketIndex(
                                                 blending, WriteDepth::TestAndWrite, false, rhi::CullFaceMode::NONE)));
}

void AuxRenderablesDrawer::processDrawElements(rhi::DrawCall& call)
{
    call.pipelineState.depthStencil =
        rhi::DepthStencilState(rhi::GetGeometryWriteDepthState(true), rhi::StencilState());
    call.pipelineState.rasterizer.cullFaceMode = rhi::CullFaceMode::NONE;
    call.pipelineState.rasterizer.polygonOffset = rhi::PolygonOffsetState();
    prepareVertexInput(call);

    const auto front = [&](Blending blending, WriteDepth writeDepth, bool polygonOffset) {
        call.pipelineState.rasterizer.polygonOffset =
            polygonOffset ? rhi::PolygonOffsetState(true, 3.0f, 3.0f) : rhi::PolygonOffsetState();
        for (const rhi::CullFaceMode cull : CullModes) {
            processFrontPass(call, blending, writeDepth, polygonOffset, cull);
        }
    };
    for (const Blending blending : {Blending::None, Blending::Blend}) {
        call.pipelineState.blend = blendStateFor(blending);
        call.pipelineState.depthStencil.setDepthState(
            rhi::DepthState(true, rhi::CompareOperator::GREATER_OR_EQUAL, true));
        front(blending, WriteDepth::TestAndWrite, false);
        front(blending, WriteDepth::TestAndWrite, true);
        call.pipelineState.depthStencil.setDepthState(
            rhi::DepthState(true, rhi::CompareOperator::GREATER_OR_EQUAL, false));
        front(blending, WriteDepth::TestNoWrite, false);
        front(blending, WriteDepth::TestNoWrite, true);
        call.pipelineState.depthStencil.setDepthState(
            rhi::DepthState(false, rhi::CompareOperator::GREATER_OR_EQUAL, true));
        front(blending, WriteDepth::WriteNoTest, false);
        front(blending, WriteDepth::WriteNoTest, true);
    }

    // What the scene hides of the depth-tested and written renderables, faintly.
    for (const Blending blending : {Blending::None, Blending::Blend}) {
        call.pipelineState.blend = blendStateFor(blending);
        processBehindPass(call, blending);
    }
}

} // namespace vistrel::renderer::rl::auxrenderables
