/*
 * Grows grass on the GPU in two steps that share buffers. writePositions() rasterises the grass
 * surfaces from above, which fills the position and attribute buffers, two counters and a specular
 * target; renderQuads() then copies the counters into indirect draw commands and draws a detailed
 * and a simple mesh that many times. The second step relies on the settings, raster matrix and
 * target that the first one stored, so writePositions() must come first. renderScreenSpaceGrass()
 * is independent of both: it draws the grass surfaces themselves again to change their normals.
 */
#include "rl/grass/GrassRenderer.h"

#include "rhi/RendererErrorState.h"
#include "rl/grass/GrassPlacement.h"
#include "rl/scene/ModelRenderManager.h"
#include "rl/scene/SceneRendering.h"
#include "rl/scene/SceneRenderingManager.h"
#include "rl/settings/RenderSettings.h"
#include "rl/targets/GBuffer.h"

#include "cvars/CVarRegistry.h"
#include "control/environment/WindProperties.h"
#include "foundation/Log.h"
#include "foundation/math/SectionPlaneState.h"
#include "foundation/meshes/SimpleMesh.h"
#include "models/ModelLoaderGLTF.h"
#include "rhi/DrawCall.h"
#include "rhi/DrawElementsIndirectCommand.h"
#include "rhi/RenderExecutor.h"
#include "rhi/RenderTargetManager.h"
#include "rhi/Texture2D.h"
#include "rhi/TypedBuffers.h"
#include "world/textures/TextureDataManager.h"

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/trigonometric.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace vistrel::renderer::rl {
namespace {

// The sizes are fixed by the capacity and not by the current raster. Both shaders receive the same
// capacity as RASTER_SIZE, so a change here reaches the writer and the reader together.
constexpr uint32_t PositionBytes = GrassRenderer::RasterCapacity * 16u;
constexpr uint32_t AttributeBytes = GrassRenderer::RasterCapacity * 4u;
// The stencil bits of the G-buffer: geometry, and geometry with its own velocity.
constexpr uint32_t GeometryStencil = 128;
// 192 is 128 + 64: the geometry bit stays set, so a test for that bit alone also accepts geometry
// with its own velocity.
constexpr uint32_t GeometryOwnVelocityStencil = 192;

// "GrassPositionParams".
struct GrassPositionParams {
    // Three rows are enough because the raster camera is orthographic: the fourth row of its
    // matrix and of the inverse is (0, 0, 0, 1). The sizes add up to 48 + 16 + 48 + 16 = 128
    // bytes, with isBackside filling the four bytes after the vec3.
    glm::vec4 rasterRows[3];
    glm::vec3 billboardOffset{0.0f};
    uint32_t isBackside = 0;
    glm::vec4 inverseRasterRows[3];
    glm::vec2 rasterSize{0.0f};
    float drawDistance = 0.0f;
    float positionShaderParam = 0.0f;
};
static_assert(sizeof(GrassPositionParams) == 128);

// "GrassDrawParams".
struct GrassDrawParams {
    // The block takes 64 + 16 + 16 = 96 bytes and travels in a 128-byte data block. The assertion
    // below catches a new field that would change the size the shader expects.
    glm::mat4 worldToRasterUv{1.0f};
    glm::vec4 sectionPlane{0.0f};
    float drawDistance = 0.0f;
    float pixelAngle = 0.0f;
    float drawShaderParam = 0.0f;
    uint32_t isSimpleMesh = 0;
};
static_assert(sizeof(GrassDrawParams) == 96);

rhi::SamplerSpecification sampler(rhi::TextureFilter filter, rhi::TextureWrapMode wrap)
{
    return rhi::SamplerSpecification(filter, filter, wrap, wrap, wrap);
}

void rows(const glm::mat4& matrix, glm::vec4 (&out)[3])
{
    // glm stores columns, so element r of the transposed matrix is row r of the original. The
    // fourth row is left out, which suits matrices without perspective only.
    const glm::mat4 transposed = glm::transpose(matrix);
    for (int r = 0; r < 3; ++r) {
        out[r] = transposed[r];
    }
}

// Two crossed vertical quads one unit high.
meshes::IndexedMesh crossedQuads()
{
    // Each quad consists of two triangles over the same four corners. In the texture u follows the
    // width and v the height, so v is 0 at the foot and 1 at the tip.
    meshes::SimpleMesh simple;
    simple.addPolygonWithUVs({-0.6928f, 1, 0}, {0.6059f, 1, 0}, {-0.6928f, 0, 0}, {0, 1}, {1, 1}, {0, 0});
    simple.addPolygonWithUVs({0.6059f, 0, 0}, {-0.6928f, 0, 0}, {0.6059f, 1, 0}, {1, 0}, {0, 0}, {1, 1});
    simple.addPolygonWithUVs({0, 1, -0.7833f}, {0, 1, 0.7376f}, {0, 0, -0.7833f}, {0, 1}, {1, 1}, {0, 0});
    simple.addPolygonWithUVs({0, 0, 0.7376f}, {0, 0, -0.7833f}, {0, 1, 0.7376f}, {1, 0}, {0, 0}, {1, 1});
    meshes::IndexedMesh mesh(simple);
    mesh.prepareForUsage();
    mesh.updateBounds();
    return mesh;
}

} // namespace

GrassRenderer::GrassRenderer(const rhi::GPUResourceAllocatorPtr& allocator, rhi::RenderExecutor& executor,
                             SceneRenderingManager& sceneRenderingManager, const CVarRegistry& registry,
                             const FilesystemBase& filesystem,
                             std::shared_ptr<rhi::RenderTargetManager> renderTargetManager)
    : rhi::GPUResourceAllocatorUser("GrassRenderer", allocator, 0, rhi::GpuMemoryTrackerBase::AllocationGroup::GEOMETRY)
    , m_executor(executor)
    , m_sceneRenderingManager(sceneRenderingManager)
    , m_registry(registry)
    , m_filesystem(filesystem)
    , m_renderTargetManager(std::move(renderTargetManager))
{
}

GrassRenderer::~GrassRenderer()
{
    // This runs before members and the allocator base are destroyed, so the meshes and the target
    // are given up while what they were made from still exists.
    m_detailedMeshGpu.unloadFromGpu();
    m_simpleMeshGpu.unloadFromGpu();
    m_grassSpecularTarget = rhi::RenderTarget();
}

// Creates what does not depend on the frame. The counters come first and the quad buffers last. If
// the blade mesh cannot be used, the method stops in between, and the missing buffers and meshes
// make writePositions() and renderQuads() return early.
void GrassRenderer::initialize()
{
    world::TextureDataManager& textures = m_sceneRenderingManager.getTextureDataManager();
    m_windNoiseTexture =
        textures.getTextureFromFile(world::WindProperties::NoiseTextureFile,
                                    sampler(rhi::TextureFilter::LINEAR_MIPMAP_LINEAR, rhi::TextureWrapMode::REPEAT),
                                    LoadTextureFlags(LoadTextureFlagBits::Mipmaps), false);

    // The three usages follow a counter's way through a frame: it is cleared as a transfer
    // destination, raised by the shader as storage and copied into the draw command as a transfer
    // source.
    const auto counterUsage = rhi::BufferUsageFlags(rhi::BufferUsageFlagBits::STORAGE)
                              | rhi::BufferUsageFlagBits::TRANSFER_SRC | rhi::BufferUsageFlagBits::TRANSFER_DST;
    const auto deviceLocal = rhi::MemoryPropertyFlags(rhi::MemoryPropertyFlagBits::DEVICE_LOCAL_PREFERRED);
    m_numGrassQuads =
        allocateBufferPtr<rhi::SSBO>("GrassRenderer::NumGrassQuads", 4, nullptr, counterUsage, deviceLocal);
    m_numSimpleGrassQuads =
        allocateBufferPtr<rhi::SSBO>("GrassRenderer::NumSimpleGrassQuads", 4, nullptr, counterUsage, deviceLocal);

    const models::GltfModelData blade = models::ModelLoaderGLTF::CreateFromGLTF(m_filesystem, MeshFile, {});
    if (!blade.valid || blade.mesh.positions.empty() || blade.mesh.indices.size() < 3) {
        PLOG_ERROR << "GrassRenderer::initialize: GrassMesh.gltf not found";
        return;
    }
    m_simpleMesh = crossedQuads();
    m_simpleMeshGpu.loadToGpu(m_simpleMesh, m_executor, getGPUResourceAllocator(), "GrassRenderer");
    meshes::SimpleMesh detailed;
    // A blade file may have fewer texture coordinates than positions; the vertices without one get
    // (0, 0).
    const auto uvOf = [&](uint32_t index) {
        return index < blade.mesh.uvs.size() ? blade.mesh.uvs[index] : glm::vec2(0.0f);
    };
    // One or two indices left at the end are ignored: 8 indices give the triangles 0-2 and 3-5. A
    // triangle that points past the positions is skipped and the others are kept.
    for (size_t t = 0; t + 2 < blade.mesh.indices.size(); t += 3) {
        const uint32_t a = blade.mesh.indices[t];
        const uint32_t b = blade.mesh.indices[t + 1];
        const uint32_t c = blade.mesh.indices[t + 2];
        if (std::max({a, b, c}) >= blade.mesh.positions.size()) {
            continue;
        }
        detailed.addPolygonWithUVs(blade.mesh.positions[a], blade.mesh.positions[b], blade.mesh.positions[c], uvOf(a),
                                   uvOf(b), uvOf(c));
    }
    m_detailedMesh = meshes::IndexedMesh(detailed);
    m_detailedMesh.prepareForUsage();
    m_detailedMesh.updateBounds();
    m_detailedMeshGpu.loadToGpu(m_detailedMesh, m_executor, getGPUResourceAllocator(), "GrassRenderer");

    const auto commandUsage = rhi::BufferUsageFlags(rhi::BufferUsageFlagBits::INDIRECT_DRAW)
                              | rhi::BufferUsageFlagBits::TRANSFER_SRC | rhi::BufferUsageFlagBits::TRANSFER_DST;
    // The second field is the instance count. It starts at 0, so a command draws nothing until a
    // counter has been copied into it. Five fields of 4 bytes make the 20 bytes allocated below.
    const rhi::DrawElementsIndirectCommand detailedCommand{m_detailedMesh.getNumIndices(), 0, 0, 0, 0};
    const rhi::DrawElementsIndirectCommand simpleCommand{m_simpleMesh.getNumIndices(), 0, 0, 0, 0};
    m_detailedIndirectCommands = allocateBufferPtr<rhi::DrawIndirectBo>(
        "GrassRenderer::DetailedIndirectDrawCommandBuffer", 20, &detailedCommand, commandUsage, deviceLocal);
    m_simpleIndirectCommands = allocateBufferPtr<rhi::DrawIndirectBo>("GrassRenderer::SimpleIndirectDrawCommandBuffer",
                                                                      20, &simpleCommand, commandUsage, deviceLocal);

    const auto storage = rhi::BufferUsageFlags(rhi::BufferUsageFlagBits::STORAGE);
    m_quadPositions =
        allocateBufferPtr<rhi::SSBO>("GrassRenderer::QuadPositions", PositionBytes, nullptr, storage, deviceLocal);
    m_quadAttributes =
        allocateBufferPtr<rhi::SSBO>("GrassRenderer::QuadAttributes", AttributeBytes, nullptr, storage, deviceLocal);
    // The pair is kept or dropped as a whole, since the position pass writes both. The null
    // pointers then stop writePositions().
    if (!m_quadPositions || !m_quadAttributes) {
        PLOG_ERROR << "Failed to allocate GrassRenderer::QuadPositions SSBO or GrassRenderer::QuadNormals SSBO";
        m_quadPositions.reset();
        m_quadAttributes.reset();
    }
}

bool GrassRenderer::isGrassActive() const
{
    return grass::isGrassActive(m_registry);
}

// Uses the settings stored by the last writePositions(), so that placing and drawing work with the
// same distance for the same camera.
float GrassRenderer::calcGrassDrawDistance(const world::Camera& camera) const
{
    return grass::calcGrassDrawDistance(m_settings, camera);
}

// Passing no side counts the draw commands of front and back faces together.
bool GrassRenderer::hasGrass() const
{
    return m_sceneRenderingManager.getModelRenderManager().getNumCommands(rhi::DrawType::GRASS_DRAW, std::nullopt) > 0;
}

void GrassRenderer::loadImages()
{
    if (m_imagesLoaded) {
        return;
    }
    // The flag is set before loading, so the images are requested once even if one of them fails.
    // Loading waits until grass is first drawn, which spares scenes without grass the textures.
    m_imagesLoaded = true;
    world::TextureDataManager& textures = m_sceneRenderingManager.getTextureDataManager();
    // Clamping keeps the filter at a blade's edge from mixing in the opposite side of the image.
    // The normal map further down is tiled over surfaces and has to repeat instead.
    const rhi::SamplerSpecification clamped =
        sampler(rhi::TextureFilter::LINEAR_MIPMAP_LINEAR, rhi::TextureWrapMode::CLAMP_TO_EDGE);
    m_grassTextures[0] = textures.getTextureFromFile("Vistrel/Common/grass.png", clamped,
                                                     LoadTextureFlags(LoadTextureFlagBits::Mipmaps), true);
    m_grassTextures[1] = textures.getTextureFromFile("Vistrel/Common/carpet.png", clamped,
                                                     LoadTextureFlags(LoadTextureFlagBits::Mipmaps), true);
    m_grassNormalTexture =
        textures.getTextureFromFile("Vistrel/Common/GrassNormal.png",
                                    sampler(rhi::TextureFilter::LINEAR_MIPMAP_LINEAR, rhi::TextureWrapMode::REPEAT),
                                    LoadTextureFlags(LoadTextureFlagBits::Mipmaps), true);
}

bool GrassRenderer::windActive() const
{
    // Only the fourth component decides; the epsilon treats a value that is zero up to rounding as
    // no wind.
    return m_sceneRenderingManager.getWindVector().w > std::numeric_limits<float>::epsilon();
}

// Draws the grass surfaces into the raster so that the shader can put out positions and count
// them. The settings are refreshed before the checks, so they are current even when nothing is
// written. An unusable camera or a scene without grass ends the method here, and renderQuads()
// makes the same tests before it draws.
void GrassRenderer::writePositions(const world::CameraUbo::CameraBuffer& camera, settings::QualityState quality)
{
    m_settings = settings::getGrassRenderSettings(quality, m_registry);
    if (!camera.camera || !camera.buffer || !hasGrass() || !m_numGrassQuads || !m_numSimpleGrassQuads
        || !m_quadPositions || !m_quadAttributes) {
        return;
    }
    const world::Camera& view = *camera.camera;
    const float drawDistance = calcGrassDrawDistance(view);
    if (!grass::detail::isCameraValidForGrassRendering(view, drawDistance)) {
        return;
    }
    const grass::GrassRaster raster =
        grass::updateGrassViewport(view, m_settings, m_sceneRenderingManager.getGlobalGeometricBoundingBox(),
                                   m_registry.r_farClippingDistance.value, m_registry.vr_hmd.value);
    // renderQuads() needs this very matrix to find the cell of a position again; one computed anew
    // from a moved camera would point to other cells.
    m_rasterViewProjection = raster.viewProjection;
    // The counters go up by atomic additions over both sides, so they are cleared once per
    // placement and not between the sides. Without this the counts of earlier frames would add up.
    m_executor.clearBuffer(*m_numGrassQuads);
    m_executor.clearBuffer(*m_numSimpleGrassQuads);

    rhi::TextureDefinitionParameters texture;
    texture.texFormat = rhi::TextureFormat::R_8;
    texture.resolution = glm::uvec3(raster.size, 0);
    texture.samplerSpec = sampler(rhi::TextureFilter::NEAREST, rhi::TextureWrapMode::CLAMP_TO_EDGE);
    // The target has one texel per raster cell, so it follows the raster's size. Nearest filtering
    // keeps the values of neighbouring cells apart.
    m_grassSpecularTarget = m_renderTargetManager->getTextureForRenderTarget(
        rhi::RenderTargetParameters("GrassSpecular", texture, rhi::ResolutionType::Absolute, glm::vec2(1.0f)));
    m_executor.clearRenderTargets(m_grassSpecularTarget);

    rhi::shader::UberParams params;
    // These three constants have to match those in renderQuads(), because both shaders work on the
    // same buffers.
    params.setConstant("MAX_GRASS_HEIGHT", MaxGrassHeight);
    params.setConstant("RASTER_SIZE", int(RasterCapacity));
    params.setConstant("UNITS_PER_METER", m_settings.unitsPerMeter);
    rhi::DrawCall call;
    call.setShader("Vistrel/Grass/GrassPosition.glsl", params);
    call.setRenderTargets(m_grassSpecularTarget);
    call.viewportSize = raster.size;
    // Only the cells the distance-limited view covers (within the raster).
    const glm::uvec2 offset = glm::min(glm::uvec2(raster.rect.x, raster.rect.y), raster.size);
    // The offset is limited first, so the subtraction cannot wrap. With a raster of 91 cells, an
    // offset of 40 and a wanted extent of 60, 51 cells are left.
    const glm::uvec2 extent = glm::min(glm::uvec2(raster.rect.z, raster.rect.w), raster.size - offset);
    m_rasterRect = glm::uvec4(offset, extent);
    // The counters are already cleared here, so an empty rectangle leads to draws with zero
    // instances and not to the grass of the last frame.
    if (extent.x == 0 || extent.y == 0) {
        return;
    }
    call.scissor.offset = glm::ivec2(offset);
    call.scissor.extent = extent;
    call.pipelineState.blend = rhi::BlendState();
    // Without a depth test a surface below another one still reaches the shader, so stacked floors
    // can both get grass, whatever order they are drawn in.
    call.pipelineState.depthStencil =
        rhi::DepthStencilState(rhi::DepthState(false, rhi::CompareOperator::ALWAYS, false), rhi::StencilState());
    // The two sides are separate draws below, and each tells the shader its side through
    // isBackside, so no face is culled here.
    call.pipelineState.rasterizer.cullFaceMode = rhi::CullFaceMode::NONE;
    const auto readWrite = rhi::BufferAccessDirectionFlags(rhi::BufferAccessDirectionFlagBits::READ)
                           | rhi::BufferAccessDirectionFlagBits::WRITE;
    call.storageBuffer("GrassPositions", m_quadPositions,
                       rhi::BufferAccessDirectionFlags(rhi::BufferAccessDirectionFlagBits::WRITE), true, {});
    call.storageBuffer("GrassAttributes", m_quadAttributes,
                       rhi::BufferAccessDirectionFlags(rhi::BufferAccessDirectionFlagBits::WRITE), true, {});
    call.storageBuffer("AtomicDetailedMeshCtr", m_numGrassQuads, readWrite, true, {});
    call.storageBuffer("AtomicSimpleMeshCtr", m_numSimpleGrassQuads, readWrite, true, {});
    call.storageBuffer("InstanceDataBuffer", m_sceneRenderingManager.getModelInstanceBuffer(),
                       rhi::BufferAccessDirectionFlags(rhi::BufferAccessDirectionFlagBits::READ), false, {});
    updateMaterialUniforms(call, m_sceneRenderingManager);
    call.uniformBuffer("CameraDataUbo", camera.buffer);

    GrassPositionParams block;
    rows(m_rasterViewProjection, block.rasterRows);
    rows(glm::inverse(m_rasterViewProjection), block.inverseRasterRows);
    // Half the diagonal of the blade's bounding box: a box of 0.6 by 0.8 by 0 has a diagonal of 1
    // and gives 0.5. The offset is a vector of that length along the screen's diagonal; up and
    // right are perpendicular, so their sum is never zero.
    const float radius = glm::length(m_detailedMesh.getAabb().getMax() - m_detailedMesh.getAabb().getMin()) * 0.5f;
    block.billboardOffset = glm::normalize(view.getUp() + view.getRight()) * radius;
    block.rasterSize = glm::vec2(raster.size);
    block.drawDistance = drawDistance;
    block.positionShaderParam = m_settings.positionShaderParam;
    ModelRenderManager& models = m_sceneRenderingManager.getModelRenderManager();
    for (const rhi::FaceOrientation side : {rhi::FaceOrientation::FRONT, rhi::FaceOrientation::BACK}) {
        block.isBackside = side == rhi::FaceOrientation::BACK ? 1u : 0u;
        // The block is attached again for each side because isBackside changes. The buffers and
        // counters stay bound, so the back side adds to what the front side has written.
        call.attachResource("GrassPositionParams", rhi::DataBlock<128>::fromValue(block));
        if (models.getNumCommands(rhi::DrawType::GRASS_DRAW, side) > 0) {
            models.drawAllModels(rhi::DrawType::GRASS_DRAW, side,
                                 rhi::VertexAttributeBits::Position | rhi::VertexAttributeBits::Uv, call);
        }
    }
}

// Overwrites the bytes 4 to 7 of the command, its instance count. A counter of 1500 makes the next
// indirect draw run 1500 instances; the index count in front of it stays as initialize() set it.
// The copy happens on the GPU, so the CPU does not wait for the number.
void GrassRenderer::writeIndirectCommandBuffer(const std::shared_ptr<rhi::SSBO>& counter,
                                               const std::shared_ptr<rhi::DrawIndirectBo>& commands) const
{
    m_executor.copyBuffer(*counter, *commands, MemoryOffset(0), MemoryOffset(4), MemoryAmount(4));
}

void GrassRenderer::drawMesh(rhi::DrawCall& call, const meshes::IndexedMesh& /*mesh*/, const MeshGpuData& gpu,
                             const std::shared_ptr<rhi::SSBO>& counter,
                             const std::shared_ptr<rhi::DrawIndirectBo>& commands, const glm::mat4& worldToRasterUv,
                             const glm::vec4& plane, float drawDistance, float pixelAngle, bool simple)
{
    // The copy must be issued before the draw, which would otherwise take the instance count of
    // the last frame.
    writeIndirectCommandBuffer(counter, commands);
    GrassDrawParams block;
    block.worldToRasterUv = worldToRasterUv;
    block.sectionPlane = plane;
    block.drawDistance = drawDistance;
    block.pixelAngle = pixelAngle;
    block.drawShaderParam = m_settings.drawShaderParam;
    block.isSimpleMesh = simple ? 1u : 0u;
    // The caller passes the same draw call for both meshes, so whatever differs between them has
    // to be set here on each call: the block, the vertex input and the command buffer.
    call.attachResource("GrassDrawParams", rhi::DataBlock<128>::fromValue(block));
    call.setVertexInputInfo(gpu.getVertexInputInfo());
    call.setupDrawElementsIndirect(rhi::PrimitiveType::TRIANGLES, rhi::IndexBufferType::UINT32, commands, 0);
    m_executor.executeDrawCall(call);
}

// Draws the placed grass with either the depth passes or the G-buffer pass. The specular target
// becomes valid only in writePositions(), so its check also stops a draw before the first
// placement. The camera test matches the one used for placing.
void GrassRenderer::renderQuads(const std::array<rhi::RenderTarget, 5>& targets,
                                const world::CameraUbo::CameraBuffer& camera,
                                const std::shared_ptr<rhi::UniformBuffer>& gBufferParams,
                                const SectionPlaneState& sectionPlane, GeometryPassType passType, bool writeStencil)
{
    if (!camera.camera || !camera.buffer || !hasGrass() || !isInitialized() || !m_simpleMeshGpu.isLoaded()
        || !m_numGrassQuads || !m_numSimpleGrassQuads || !m_grassSpecularTarget.isValid()) {
        return;
    }
    const world::Camera& view = *camera.camera;
    const float drawDistance = calcGrassDrawDistance(view);
    if (!grass::detail::isCameraValidForGrassRendering(view, drawDistance)) {
        return;
    }
    loadImages();
    const bool depthOnly = passType == GeometryPassType::DEPTH_ONLY || passType == GeometryPassType::DEPTH_AND_VELOCITY;
    const bool wind = windActive();
    const std::optional<glm::vec4> plane = sectionPlane.getPlaneIfEnabled();
    rhi::shader::UberParams params;
    // The macros choose the shader variant. A depth pass must cut and move the blades as the
    // G-buffer pass does, so section plane and wind depend on the scene and not on the pass.
    params.setEmptyMacro("WHITE_MODE", m_registry.r_polystyrolMode.value || m_registry.r_paperModelMode.value);
    params.setEmptyMacro("SECTION_PLANE", plane.has_value());
    params.setEmptyMacro("DEPTH_WRITE_ONLY", depthOnly);
    params.setEmptyMacro("ANIMATE_VEGETATION", wind);
    // Velocities need a velocity target; without one the blades write none.
    params.setEmptyMacro("VELOCITY",
                         (passType == GeometryPassType::DEPTH_AND_VELOCITY || passType == GeometryPassType::GBUFFER)
                             && targets[4].isValid());
    params.setConstant("MAX_GRASS_HEIGHT", MaxGrassHeight);
    params.setConstant("RASTER_SIZE", int(RasterCapacity));
    params.setConstant("UNITS_PER_METER", m_settings.unitsPerMeter);
    rhi::DrawCall call;
    call.setShader("Vistrel/Grass/GrassDraw.glsl", params);
    // Targets keep their slot number even if an earlier slot is empty, so the shader's outputs
    // stay assigned to the right images.
    for (size_t slot = 0; slot < targets.size(); ++slot) {
        if (targets[slot].isValid()) {
            call.targets[slot] = targets[slot];
        }
    }
    call.pipelineState.blend = rhi::BlendState();
    call.pipelineState.depthStencil =
        rhi::DepthStencilState(rhi::GetGeometryWriteDepthState(true), rhi::StencilState());
    // Blades are flat and can be seen from both sides, so neither side may be culled.
    call.pipelineState.rasterizer.cullFaceMode = rhi::CullFaceMode::NONE;
    // Depth passes leave the stencil alone. With wind the blades move by themselves and are marked
    // 192, otherwise 128; the web mode marks them 128 even with wind.
    if (writeStencil && !depthOnly) {
        const uint32_t reference = wind && m_registry.sys_gpu.value != static_cast<int>(rhi::GpuMode::WEB)
                                       ? GeometryOwnVelocityStencil
                                       : GeometryStencil;
        call.pipelineState.depthStencil.stencil = rhi::StencilState(
            true, rhi::StencilOperationState(rhi::StencilOperation::KEEP, rhi::StencilOperation::REPLACE,
                                             rhi::StencilOperation::KEEP, rhi::CompareOperator::ALWAYS, 0xFF, 0xFF,
                                             reference));
    }
    if (wind && gBufferParams) {
        call.uniformBuffer("GBufferParams", gBufferParams);
    }
    // The web mode binds no noise texture, nor does a texture that failed to load, so the wind
    // variant of the shader must not count on it there.
    if (wind && m_registry.sys_gpu.value != static_cast<int>(rhi::GpuMode::WEB) && m_windNoiseTexture) {
        call.uniformSampler("NoiseTexture", std::static_pointer_cast<rhi::TextureBase>(m_windNoiseTexture),
                            sampler(rhi::TextureFilter::LINEAR_MIPMAP_LINEAR, rhi::TextureWrapMode::REPEAT));
    }
    // The blade images (grass, carpet) by the material's grass texture type; their alpha cuts the
    // outline in both passes, so that they agree on depth.
    call.uniformSampler2DArray("GrassNormalAlbedo", m_grassTextures.size(), m_grassTextures.data());
    const auto read = rhi::BufferAccessDirectionFlags(rhi::BufferAccessDirectionFlagBits::READ);
    call.storageBuffer("GrassPositions", m_quadPositions, read, false, {});
    call.storageBuffer("GrassAttributes", m_quadAttributes, read, false, {});
    call.storageBuffer("MaterialsBuffer", m_sceneRenderingManager.getMaterialsBuffer(), read, false, {});
    call.uniformBuffer("CameraDataUbo", camera.buffer);
    call.uniformSampler("GrassSpecular", m_grassSpecularTarget,
                        sampler(rhi::TextureFilter::NEAREST, rhi::TextureWrapMode::CLAMP_TO_EDGE));

    // Takes a world position to texture coordinates of the raster, so that a blade can look up the
    // specular value of the cell it stands in.
    const glm::mat4 worldToRasterUv = world::Camera::TO_UV * m_rasterViewProjection;
    // The minimum of 1 keeps a camera without a resolution from causing a division by zero.
    const float width = float(std::max(view.getResolution().x, 1u));
    // The angle that one pixel covers in the middle of the screen: at a field of view of 90
    // degrees and a width of 1920 it is atan(2 / 1920), about 0.00104 radians.
    const float pixelAngle = std::atan(2.0f * std::tan(view.getHorizontalFov() * 0.5f) / width);
    // Without a section plane the block carries zeros, and the SECTION_PLANE variant that would
    // read them is switched off.
    const glm::vec4 planeValue = plane.value_or(glm::vec4(0.0f));
    drawMesh(call, m_detailedMesh, m_detailedMeshGpu, m_numGrassQuads, m_detailedIndirectCommands, worldToRasterUv,
             planeValue, drawDistance, pixelAngle, false);
    drawMesh(call, m_simpleMesh, m_simpleMeshGpu, m_numSimpleGrassQuads, m_simpleIndirectCommands, worldToRasterUv,
             planeValue, drawDistance, pixelAngle, true);
}

// Draws the grass surfaces once more over the finished depth and writes to the normal target
// alone. It needs neither the raster nor the counters, so it also works for a camera that the
// blades are not drawn for.
void GrassRenderer::renderScreenSpaceGrass(GBuffer& gBuffer, const world::CameraUbo::CameraBuffer& camera,
                                           CullingId cullingId)
{
    if (!camera.buffer || !hasGrass()) {
        return;
    }
    loadImages();
    // Without the normal map the surfaces keep the normals they already have.
    if (!m_grassNormalTexture) {
        return;
    }
    rhi::DrawCall call;
    call.setShader("Vistrel/Grass/GrassDistance.glsl", {});
    call.setRenderTargets(gBuffer[GBufferTarget::NORMAL], gBuffer[GBufferTarget::DEPTH]);
    call.pipelineState.blend = rhi::BlendState();
    // Only fragments at exactly the stored depth pass, so hidden surfaces do not touch the
    // normals. The depth must already hold these surfaces, and this shader has to compute
    // positions exactly as the pass that wrote it; a small difference would make them fail the
    // test.
    call.pipelineState.depthStencil =
        rhi::DepthStencilState(rhi::DepthState(true, rhi::CompareOperator::EQUAL, false), rhi::StencilState());
    call.pipelineState.rasterizer.cullFaceMode = rhi::CullFaceMode::NONE;
    const auto read = rhi::BufferAccessDirectionFlags(rhi::BufferAccessDirectionFlagBits::READ);
    call.uniformBuffer("CameraDataUbo", camera.buffer);
    call.storageBuffer("InstanceDataBuffer", m_sceneRenderingManager.getModelInstanceBuffer(), read, false, {});
    call.uniformSampler("GrassNormalMap", std::static_pointer_cast<rhi::TextureBase>(m_grassNormalTexture),
                        sampler(rhi::TextureFilter::LINEAR_MIPMAP_LINEAR, rhi::TextureWrapMode::REPEAT));
    call.storageBuffer("MaterialsBuffer", m_sceneRenderingManager.getMaterialsBuffer(), read, false, {});
    drawSceneGeometry(CullingParameters::CullingResultType::Previous, cullingId, call, {rhi::DrawType::GRASS_DRAW},
                      rhi::VertexAttribute(rhi::VertexAttributeBits::Position) | rhi::VertexAttributeBits::Normal
                          | rhi::VertexAttributeBits::Uv,
                      m_sceneRenderingManager.getModelRenderManager(), m_executor,
                      MaterialRenderingFlags(MaterialRenderingFlagBits::FRONT_BACKSIDE_MATERIAL));
}

} // namespace vistrel::renderer::rl
