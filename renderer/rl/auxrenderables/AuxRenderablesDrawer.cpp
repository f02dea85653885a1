/*
 * Draws the manager's auxiliary renderables over a finished colour image, straight into it or
 * through a 4-sample copy that is resolved back. A frame enters at render, which picks the path
 * and sets m_depth; drawAuxRenderables then fills one draw call with targets, buffers and
 * parameters, and processDrawElements submits it again for each bucket of indirect commands with
 * changed pipeline state. The buckets, buffers and textures belong to the manager and are read
 * afresh at each draw. Since the one call carries its state from pass to pass, the order of the
 * passes matters.
 */
#include "rl/auxrenderables/AuxRenderablesDrawer.h"

#include "rl/auxrenderables/AuxRenderablesManager.h"

#include "control/camera/Camera.h"
#include "cvars/CVarRegistry.h"
#include "rhi/ClearInfo.h"
#include "rhi/DrawCall.h"
#include "rhi/DrawElementsIndirectCommand.h"
#include "rhi/GraphicsApiMode.h"
#include "rhi/RenderExecutor.h"
#include "rhi/RenderTargetManager.h"
#include "rhi/Texture2D.h"

#include <glm/mat4x4.hpp>

#include <array>

namespace vistrel::renderer::rl::auxrenderables {

namespace {

using Blending = AuxMaterial::AlphaBlending;
using WriteDepth = AuxRenderablesManager::WriteDepth;

// The byte step from one command to the next in the indirect buffers, which are read as tightly
// packed.
constexpr uint32_t CommandSize = sizeof(rhi::DrawElementsIndirectCommand);
// Each cull mode has command buckets of its own, so the front passes go through all three.
constexpr std::array<rhi::CullFaceMode, 3> CullModes = {rhi::CullFaceMode::NONE, rhi::CullFaceMode::FRONT,
                                                        rhi::CullFaceMode::BACK};

// Both modes keep one minus the source's alpha of the image and differ in the source factor. With
// alpha 0.25, Blend gives a quarter of the source plus three quarters of the image, while None
// adds the whole source to those three quarters. At alpha 1 both replace the image.
rhi::BlendState blendStateFor(Blending blending)
{
    const rhi::BlendFactor source = blending == Blending::None ? rhi::BlendFactor::ONE : rhi::BlendFactor::SRC_ALPHA;
    return rhi::BlendState(rhi::ColorBlendAttachment(rhi::BlendOperation::ADD, source,
                                                     rhi::BlendFactor::ONE_MINUS_SRC_ALPHA, rhi::ColorChannel::ALL),
                           glm::vec4(0.0f));
}

// Takes the next free slot and counts it, so the order of calls numbers the slots, while location
// names the shader input. A divisor of 0 steps the buffer per vertex, 1 per instance.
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
                                           const CVarRegistry& registry, AuxRenderablesManager& manager)
    : rhi::GPUResourceAllocatorUser("AuxRenderablesDrawer", allocator)
    , m_executor(executor)
    , m_manager(manager)
    , m_registry(registry)
{
}

AuxRenderablesDrawer::~AuxRenderablesDrawer() = default;

// Gives no drawer when there is no manager, so the caller has to check the result; the highlight
// provider is handed to the manager only when there is one.
std::unique_ptr<AuxRenderablesDrawer>
AuxRenderablesDrawer::makeForRenderer(AuxRenderablesManager* manager, const rhi::GPUResourceAllocatorPtr& allocator,
                                      rhi::RenderExecutor& executor, const CVarRegistry& registry,
                                      std::shared_ptr<selection::SelectionHighlight::IDataProvider> highlights)
{
    if (manager == nullptr) {
        return nullptr;
    }
    manager->setAuxRenderableHighlightProvider(std::move(highlights));
    return std::make_unique<AuxRenderablesDrawer>(allocator, executor, registry, *manager);
}

bool AuxRenderablesDrawer::usesMsaa(glm::uvec2 size) const
{
    if (m_registry.r_auxRenderablesDisableMSAA.value) {
        return false;
    }
    // Clamped before the conversion, because -1 as unsigned would be 4294967295 and turn
    // multisampling on for any size. A limit of 0 or less turns it off.
    const auto limit = unsigned(std::max(0, m_registry.r_auxRenderablesMSAAMaxResolution.value));
    // One side below the limit is enough: with a limit of 1000, an image of 1920 by 900 is
    // multisampled and one of 1920 by 1080 is not.
    return limit > size.x || limit > size.y;
}

// Returns the colour target it was given in each case, with the renderables drawn into it or
// untouched when there is nothing to draw.
rhi::RenderTarget AuxRenderablesDrawer::render(const rhi::RenderTarget& colour, const rhi::RenderTarget& sceneDepth,
                                               const world::Camera& camera,
                                               const std::shared_ptr<rhi::Texture2D>& sunOcclusion,
                                               const glm::vec3& sunDirection,
                                               const world::CameraUbo::CameraBuffer& cameraBuffer,
                                               rhi::RenderTargetManager& targets, bool captureWithoutVR)
{
    // Reset before the early return, so a frame that draws nothing does not report the count of
    // the frame before.
    m_submissions = 0;
    if (!sceneDepth.isTexture() || !colour.isTexture()
        || !m_manager.visibleAuxRenderablesToDraw(captureWithoutVR,
                                                  m_registry.r_auxRenderablesForceVisibleInCapture.value)) {
        return colour;
    }
    const glm::uvec2 size = colour.getTargetTextureResolution();
    if (!usesMsaa(size)) {
        // Without multisampling the two 4-sample textures are let go rather than kept idle;
        // prepareMsaaTargets makes them again when the path changes back.
        m_msaaColour.reset();
        m_msaaDepth.reset();
        rhi::RenderTargetParameters request;
        request.name = "AuxRenderablesDrawer::MSAARenderTargetDepth";
        request.texFormat = rhi::TextureFormat::DEPTH_32F;
        // The depth takes the size of the colour image, as the two are attached together.
        request.resolution = glm::uvec3(size, 0);
        request.resolutionType = colour.getResolutionType();
        request.ratioToResolutionType = glm::vec2(1.0f);
        request.usage =
            rhi::TextureUsageFlags(rhi::TextureUsageFlagBits::ATTACHMENT) | rhi::TextureUsageFlagBits::TRANSFER_DEST;
        m_depth = targets.getTextureForRenderTarget(request);
        targets.clearRenderTargetIfNew(m_depth);
        drawAuxRenderables(colour, sceneDepth, camera, sunOcclusion, sunDirection, cameraBuffer, false);
        // Given back at once: the pool may be gone before the drawer.
        m_depth = rhi::RenderTarget();
        return colour;
    }
    // The resolve needs the image's own format.
    prepareMsaaTargets(size, colour.getTexture()->getGpuFormat());
    // The image has to be in the samples before the renderables are drawn: they blend over it, and
    // the blit below then writes the whole result back over the original.
    copyIntoMsaaTargets(colour);
    const rhi::RenderTarget multisampled(std::static_pointer_cast<rhi::TextureBase>(m_msaaColour));
    drawAuxRenderables(multisampled, sceneDepth, camera, sunOcclusion, sunDirection, cameraBuffer, true);
    m_executor.blit(multisampled, colour, false);
    return colour;
}

// Reuses both textures while they still fit and makes new ones when the size changes, or for the
// colour when the format does. The new ones start with undefined contents, which
// copyIntoMsaaTargets then fills.
void AuxRenderablesDrawer::prepareMsaaTargets(glm::uvec2 size, rhi::TextureFormat format)
{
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
    if (!m_msaaDepth || glm::uvec2(m_msaaDepth->getWidth(), m_msaaDepth->getHeight()) != size
        || m_msaaDepth->getSamples() != uint32_t(rhi::Multisample::SAMPLES_4)) {
        m_msaaDepth =
            allocate2DTexture("AuxRenderablesDrawer::MSAARenderTargetDepth", rhi::TextureFormat::DEPTH_32F, size,
                              rhi::SamplerSpecification(), rhi::InitialClearState::NONE,
                              rhi::TextureUsageFlags(rhi::TextureUsageFlagBits::ATTACHMENT), rhi::MipMapLevels(1),
                              rhi::MemoryPropertyFlagBits::DEVICE_LOCAL_PREFERRED, rhi::Multisample::SAMPLES_4, false);
    }
    // This depth belongs to the drawer and not to the pool, so unlike the single-sample one it may
    // stay in m_depth after the frame.
    m_depth = rhi::RenderTarget(std::static_pointer_cast<rhi::TextureBase>(m_msaaDepth));
}

// Draws the image into the samples and clears the depth in the same pass.
void AuxRenderablesDrawer::copyIntoMsaaTargets(const rhi::RenderTarget& colour)
{
    rhi::AttachmentLoadStoreFlags clearDepth;
    clearDepth.loadOp = rhi::AttachmentLoadOp::CLEAR;
    // With reverse depth 0 is the far plane, so whatever is drawn first passes the
    // GREATER_OR_EQUAL test.
    clearDepth.clearValue = std::pair<float, int>(0.0f, 0);
    rhi::AttachmentLoadStoreFlags writeColour;
    // The old samples need no loading, since the copy replaces them.
    writeColour.loadOp = rhi::AttachmentLoadOp::DONT_CARE;
    rhi::DrawCall copy;
    copy.setShader("Vistrel/Frame/Simple2D.glsl", {});
    copy.setRenderTargets(
        rhi::RenderTargetWithFlags{m_depth, clearDepth},
        rhi::RenderTargetWithFlags{rhi::RenderTarget(std::static_pointer_cast<rhi::TextureBase>(m_msaaColour)),
                                   writeColour});
    copy.pipelineState.blend = rhi::BlendState();
    // The copy neither tests nor writes depth, which leaves the cleared value in place for the
    // renderables.
    copy.pipelineState.depthStencil =
        rhi::DepthStencilState(rhi::DepthState(false, rhi::CompareOperator::ALWAYS, false), rhi::StencilState());
    copy.pipelineState.rasterizer.cullFaceMode = rhi::CullFaceMode::NONE;
    copy.uniformSampler("Sampler", colour, rhi::SamplerSpecification());
    m_executor.executeDrawCall(copy);
}

void AuxRenderablesDrawer::drawAuxRenderables(const rhi::RenderTarget& colour, const rhi::RenderTarget& sceneDepth,
                                              const world::Camera& camera,
                                              const std::shared_ptr<rhi::Texture2D>& sunOcclusion,
                                              const glm::vec3& sunDirection,
                                              const world::CameraUbo::CameraBuffer& cameraBuffer, bool msaa)
{
    // m_depth has to be set by render beforehand; without it, or with an empty draw list, nothing
    // is bound or drawn.
    if (m_manager.getSortedRenderablesCount() == 0 || !m_depth.isTexture()) {
        return;
    }
    if (!msaa) {
        // Cleared to the far plane (reverse depth) where the frame first draws into it.
        m_depth.setNeedsClear(true);
    }
    rhi::DrawCall call;
    call.setShader("Vistrel/Frame/DrawRenderables.glsl", {});
    // Both loaded: the renderables go over the image, and the multisampled depth was cleared by
    // the copy into the samples.
    call.setRenderTargets(m_depth, colour);
    call.uniformBuffer("CameraDataUbo", cameraBuffer.buffer);
    // Without a texel of its own the sun shines fully: the white texture.
    const std::shared_ptr<rhi::Texture2D>& sun = sunOcclusion ? sunOcclusion : m_manager.getDefaultWhiteTexture();
    call.uniformSampler("SunOcclusion", std::static_pointer_cast<rhi::TextureBase>(sun), rhi::SamplerSpecification());
    // The scene's depth comes in as a texture and not as the depth attachment, which holds the
    // renderables' own depth.
    call.uniformSampler("SceneDepth", sceneDepth, rhi::SamplerSpecification());
    if (!m_manager.hasElementsToDraw()) {
        return;
    }
    // The texture array is bound on the other APIs but not under OpenGL.
    setBuffers(call, m_executor.apiMode() != rhi::GraphicsApiMode::OPENGL);
    // Reads the resolution from the call's targets, so setRenderTargets has to come first.
    updateDrawParams(call, sunDirection, cameraBuffer, camera, 0);
    processDrawElements(call);
}

// Fills the constant block shared by the normal draw and the effect draw. The call must already
// have its targets, and cameraBuffer.camera must not be null, as it is used here unchecked.
void AuxRenderablesDrawer::updateDrawParams(rhi::DrawCall& call, const glm::vec3& sunDirection,
                                            const world::CameraUbo::CameraBuffer& cameraBuffer,
                                            const world::Camera& camera, unsigned drawParameter) const
{
    const glm::uvec2 resolution = call.targets[0].getTargetTextureResolution();
    // The path runs from the buffer camera's view space to the world, then into the view of
    // camera, through its unjittered projection and TO_UV. When both cameras are the same, the two
    // view matrices cancel out.
    const glm::dmat4 bufferViewToWorld = glm::inverse(glm::dmat4(cameraBuffer.camera->getViewMatrix()));
    const glm::dmat4 viewToUv = glm::dmat4(world::Camera::TO_UV) * glm::dmat4(camera.getUnjitteredProjectionMat4())
                                * glm::dmat4(camera.getViewMatrix()) * bufferViewToWorld;
    // Narrowed to float only after the product is formed. Far from the origin the large
    // translations of the two view matrices cancel, and floats near 1000000 are 0.0625 apart,
    // which would show as an error in the result.
    const glm::mat4 single(viewToUv);
    DrawRenderablesParams block{};
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) {
            // Stored column after column: column 3, row 1 goes to element 13.
            block.viewToUv[column * 4 + row] = single[column][row];
        }
    }
    block.sunDirection[0] = sunDirection.x;
    block.sunDirection[1] = sunDirection.y;
    block.sunDirection[2] = sunDirection.z;
    block.drawParameter = drawParameter;
    block.ones[0] = 1.0f;
    block.ones[1] = 1.0f;
    block.ones[2] = 1.0f;
    // A width of 0 gives 0 instead of a division by zero; 1920 gives about 0.00052.
    block.inverseResolution[0] = resolution.x > 0 ? 1.0f / float(resolution.x) : 0.0f;
    block.inverseResolution[1] = resolution.y > 0 ? 1.0f / float(resolution.y) : 0.0f;
    const glm::vec2 depthToPos = camera.getDepthToPos();
    block.depthToPos[0] = depthToPos.x;
    block.depthToPos[1] = depthToPos.y;
    call.attachResource("DrawRenderablesParams", rhi::DataBlock<128>::fromValue(block));
}

// Positions, texture coordinates and normals advance per vertex with strides of 12, 8 and 4 bytes:
// three floats, two floats and one packed word. The matrix and material indices advance per
// instance, so each instance finds its own records in the storage buffers. The locations have to
// match the inputs of the shader in the call.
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

// Draws the renderables that carry one highlight effect with a call whose shader, targets and
// pipeline state the caller has set. It adds the manager's buffers, the parameters and the vertex
// input, and leaves m_submissions alone.
void AuxRenderablesDrawer::drawAuxRenderableWithEffect(rhi::DrawCall& call,
                                                       const world::CameraUbo::CameraBuffer& cameraBuffer,
                                                       const selection::EntityVisualEffect& effect)
{
    const std::shared_ptr<rhi::DrawIndirectBo> commands =
        m_manager.getIndirectDrawCommandBuffersForHighlightEffect(effect);
    const uint32_t count = m_manager.getHighlightCommandCount(effect);
    const AuxRenderablesManager::VertexInputData buffers = m_manager.getVertexInputData();
    // The effect draw can be asked for without render having drawn anything, so it checks each
    // buffer it needs and does nothing while one is missing.
    if (!commands || count == 0 || !buffers.vertices || !buffers.matrixIndices || !buffers.indices
        || !m_manager.getMatricesBuffer() || !m_manager.getMaterialsBuffer() || cameraBuffer.camera == nullptr) {
        return;
    }
    call.uniformBuffer("CameraDataUbo", cameraBuffer.buffer);
    const auto read = rhi::BufferAccessDirectionFlags(rhi::BufferAccessDirectionFlagBits::READ);
    call.storageBuffer("Matrices", m_manager.getMatricesBuffer(), read, false, {});
    // The caller's shader may shade by the material or only outline the shape.
    call.storageBuffer("Materials", m_manager.getMaterialsBuffer(), read, false,
                       rhi::BindingFlags(rhi::BindingFlagBits::OPTIONAL));
    // There is no sun in an effect draw, so a fixed direction fills the field. The camera is the
    // buffer's own, which makes viewToUv its plain projection to texture coordinates.
    updateDrawParams(call, glm::vec3(1.0f, 0.0f, 0.0f), cameraBuffer, *cameraBuffer.camera, 0);
    prepareVertexInput(call);
    submitInstancedDrawCall(call, commands, count);
}

// The shader reaches these records through the per-instance indices that prepareVertexInput binds,
// so both have to come from the same state of the manager.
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

// Tells whether it drew, which the passes add to m_submissions as 1 or 0. A bucket without a
// buffer or without commands costs no draw call.
bool AuxRenderablesDrawer::submitInstancedDrawCall(rhi::DrawCall& call,
                                                   const std::shared_ptr<rhi::DrawIndirectBo>& commands, uint32_t count)
{
    if (!commands || count == 0) {
        return false;
    }
    // One call draws the first count commands from the start of the buffer, each with its own
    // index range and instances.
    call.setupMultiDrawElementsIndirect(rhi::PrimitiveType::TRIANGLES, rhi::IndexBufferType::UINT32, commands, 0,
                                        int(count), int(CommandSize));
    m_executor.executeDrawCall(call);
    return true;
}

// Submits one bucket. The buffer and the count are looked up with the same four keys, since a
// count from another bucket would run past the valid commands or leave some out. Blend, depth and
// polygon offset state must already be set on the call, because this sets just the cull mode.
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

// Draws one bucket a second time: depth-tested and written, without polygon offset, and not culled
// by its material. Renderables in other buckets get no such pass.
void AuxRenderablesDrawer::processBehindPass(rhi::DrawCall& call, Blending blending)
{
    // The macro stays set on the call, so no front pass may follow on the same call.
    call.uberParams.setEmptyMacro("BEHIND_PASS", true);
    // The attachment still holds the depth the front passes wrote, and the equal part of the
    // comparison lets the same surfaces through again. Nothing is written, so this pass leaves
    // that depth as it was.
    call.pipelineState.depthStencil.setDepthState(rhi::DepthState(true, rhi::CompareOperator::GREATER_OR_EQUAL, false));
    // These materials ask for no culling, but here the back faces are dropped, so a closed convex
    // shape is blended once per pixel and not twice.
    call.pipelineState.rasterizer.cullFaceMode = rhi::CullFaceMode::BACK;
    m_submissions += submitInstancedDrawCall(call,
                                             m_manager.getIndirectDrawCommandBufferForDrawPass(
                                                 blending, WriteDepth::TestAndWrite, false, rhi::CullFaceMode::NONE),
                                             m_manager.getCommandCount(AuxRenderablesManager::bucketIndex(
                                                 blending, WriteDepth::TestAndWrite, false, rhi::CullFaceMode::NONE)));
}

// Submits at most 38 draws: two blend modes by three depth groups by two offset settings by three
// cull modes make 36, and the behind pass adds one per blend mode.
void AuxRenderablesDrawer::processDrawElements(rhi::DrawCall& call)
{
    call.pipelineState.depthStencil =
        rhi::DepthStencilState(rhi::GetGeometryWriteDepthState(true), rhi::StencilState());
    call.pipelineState.rasterizer.cullFaceMode = rhi::CullFaceMode::NONE;
    call.pipelineState.rasterizer.polygonOffset = rhi::PolygonOffsetState();
    // Bound once, as the passes below differ in commands and pipeline state but share the same
    // vertex and index buffers.
    prepareVertexInput(call);

    const auto front = [&](Blending blending, WriteDepth writeDepth, bool polygonOffset) {
        // Set for both cases, because the call would otherwise keep the offset of the pass before.
        call.pipelineState.rasterizer.polygonOffset =
            polygonOffset ? rhi::PolygonOffsetState(true, 3.0f, 3.0f) : rhi::PolygonOffsetState();
        for (const rhi::CullFaceMode cull : CullModes) {
            processFrontPass(call, blending, writeDepth, polygonOffset, cull);
        }
    };
    // Unblended renderables come first, so that the blended ones mix with them and are tested
    // against their depth.
    for (const Blending blending : {Blending::None, Blending::Blend}) {
        call.pipelineState.blend = blendStateFor(blending);
        call.pipelineState.depthStencil.setDepthState(
            rhi::DepthState(true, rhi::CompareOperator::GREATER_OR_EQUAL, true));
        front(blending, WriteDepth::TestAndWrite, false);
        front(blending, WriteDepth::TestAndWrite, true);
        // Drawn after the writing group of the same blend mode, so these are hidden by its nearer
        // surfaces but do not hide one another.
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
        // The loop above leaves the state for Blend on the call, so it is set again for each mode.
        call.pipelineState.blend = blendStateFor(blending);
        processBehindPass(call, blending);
    }
}

} // namespace vistrel::renderer::rl::auxrenderables
