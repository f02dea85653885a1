/*
 * Gives frame tests a device fixture, ways to read GPU images back, decoders for packed G-buffer
 * words and a scene of quads to draw. `FrameTest` copies the built shaders into the test's folder
 * before a test and checks the frame step order after it. Images come back through a compute
 * shader that copies texels into a buffer, which `readWords` and `readColours` turn into plain
 * values. `QuadScene` stands in for the game's scene: render instances call its G-buffer methods,
 * and these draw one shared quad mesh once per entity. A render instance holds references to its
 * scene and rendering mode, so both are made before it and released after it.
 */
#include "FrameTestSupport.h"

#include "TestEnvironment.h"

#include "rl/frame/FramePassWalk.h"
#include "rl/frame/RenderingMode.h"
#include "rl/instance/RenderInstance.h"
#include "rl/scene/ModelRenderManager.h"
#include "rl/shadows/ShadowGeneratorDirectional.h"

#include "cvars/CVarRegistry.h"
#include "foundation/filesystem/FilesystemBase.h"
#include "world/entities/EntityId.h"

#include "rhi/ClearInfo.h"
#include "rhi/Cubemap.h"
#include "rhi/RenderExecutor.h"
#include "vulkan/memory/BufferResource.h"
#include "vulkan/shader/ShaderManager.h"
#include "vulkan/tests/VulkanExecutorTestAccess.h"
#include "rhi/Texture2D.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/packing.hpp>
#include <glm/gtc/type_precision.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <iostream>

namespace vistrel::renderer::rl::testing {

void FrameTest::SetUp()
{
    // The step counter runs on across tests, so its value is kept here and `TearDown` looks at the
    // difference alone.
    misorderedStepsAtStart = FramePassWalk::misorderedSteps();
    DrawCallTest::SetUp();
    // The base `SetUp` has to come first: the copy below needs `context` and its shader folder. A
    // failed assertion leaves `SetUp` at once, and the test body is then skipped.
    const std::filesystem::path installed = vistrel::testing::binaryDir() / "lib" / "Shaders";
    ASSERT_TRUE(std::filesystem::exists(installed / "Vistrel" / "Frame")) << "the build copies the shader folder";
    std::filesystem::copy(installed, context->shaderManager.getShaderFolder(),
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
}

void FrameTest::TearDown()
{
    // The counts must be equal: a test that allows 2 misordered steps fails on 3 and also on 1.
    // This check stands before `HasFailure()`, so that a wrong order prints the log's error lines
    // too.
    EXPECT_EQ(FramePassWalk::misorderedSteps() - misorderedStepsAtStart, allowedMisorderedSteps)
        << "frame steps out of the pass list's order (their error lines are in the log)";
    if (HasFailure()) {
        for (const std::string& line : log.lines()) {
            // Leaving out the first letter matches both "Error" and "error", though not "ERROR".
            if (line.find("rror") != std::string::npos) {
                std::cerr << "log: " << line << "\n";
            }
        }
    }
    DrawCallTest::TearDown();
}

namespace {

// Copies one mip level into a tightly packed array, row by row, 16 bytes a texel. Invocations
// beyond the image return early, since the last groups may stick out over its edge; without that,
// a column past the right edge would write into the next row. Floats travel as their bits, so that
// nothing is rounded on the way.
constexpr const char* CopyTexelShader = R"(
#ifdef _COMPUTE_
layout(local_size_x = 8, local_size_y = 8) in;
#ifdef UINT_SOURCE
layout(set = 0, binding = 0) uniform usampler2D Source;
#else
layout(set = 0, binding = 0) uniform sampler2D Source;
#endif
layout(std430, set = 0, binding = 1) writeonly buffer Output { uvec4 texels[]; };
layout(std140, set = 0, binding = 2) uniform CopyParamsBlock { uvec4 sizeAndLevel; } CopyParams;
void main()
{
    uvec2 p = gl_GlobalInvocationID.xy;
    if (any(greaterThanEqual(p, CopyParams.sizeAndLevel.xy))) {
        return;
    }
#ifdef UINT_SOURCE
    uvec4 value = texelFetch(Source, ivec2(p), int(CopyParams.sizeAndLevel.z));
#else
    uvec4 value = floatBitsToUint(texelFetch(Source, ivec2(p), int(CopyParams.sizeAndLevel.z)));
#endif
    texels[p.y * CopyParams.sizeAndLevel.x + p.x] = value;
}
#endif
)";

} // namespace

// Texel (x, y) of the level lands at index y * width + x. The call blocks until the GPU is done,
// so it suits checks after a frame and not timing.
std::vector<glm::uvec4> FrameTest::readTexels(const rhi::RenderTarget& target, bool unsignedIntegers, uint32_t mip)
{
    writeShader("CopyTexel.glsl", CopyTexelShader);
    const glm::uvec2 size = target.getTextureResolution(mip);
    // The width is widened to 64 bits before multiplying; 16 is the size of one `uvec4`.
    const auto output = makeBuffer<rhi::SSBO>(nullptr, uint64_t(size.x) * size.y * 16);
    rhi::DrawCall call;
    rhi::shader::UberParams params;
    // The macro picks the sampler type, which must agree with the image: an unsigned-integer
    // format needs `usampler2D`, a float or normalised one `sampler2D`.
    params.setEmptyMacro("UINT_SOURCE", unsignedIntegers);
    call.setShader("CopyTexel.glsl", params);
    rhi::SamplerSpecification nearest(rhi::TextureFilter::NEAREST, rhi::TextureFilter::NEAREST,
                                      rhi::TextureWrapMode::CLAMP_TO_EDGE, rhi::TextureWrapMode::CLAMP_TO_EDGE,
                                      rhi::TextureWrapMode::CLAMP_TO_EDGE);
    call.uniformSampler("Source", target, nearest);
    call.storageBuffer("Output", output, rhi::BufferAccessDirectionFlags(rhi::BufferAccessDirectionFlagBits::WRITE),
                       true, {});
    call.attachResource("CopyParams", rhi::DataBlock<64>::fromValue(glm::uvec4(size, mip, 0)));
    // Rounds up to whole groups of 8: 100 texels across give 107 / 8 = 13 groups, which is 104
    // invocations, and the last 4 return early. Rounding down would leave the right and bottom
    // edges unwritten.
    call.setupComputeDispatchGroups(glm::uvec3((size.x + 7) / 8, (size.y + 7) / 8, 1));
    executor().executeDrawCall(call);
    // The buffer may be mapped only once the dispatch has finished; read earlier, it could still
    // lack the shader's writes.
    finishGpuWork();
    std::vector<glm::uvec4> texels(size.x * size.y);
    const auto resource = vulkan::VulkanExecutorTestAccess::toBufferResource(*output);
    std::memcpy(texels.data(), resource->map(), texels.size() * 16);
    resource->unmap();
    return texels;
}

// Keeps the first channel alone, which is the whole texel for a target of one 32-bit word; further
// channels are dropped.
std::vector<uint32_t> FrameTest::readWords(const rhi::RenderTarget& target)
{
    std::vector<uint32_t> words;
    for (const glm::uvec4& texel : readTexels(target, true)) {
        words.push_back(texel.x);
    }
    return words;
}

std::vector<glm::vec4> FrameTest::readColours(const rhi::RenderTarget& target, uint32_t mip)
{
    std::vector<glm::vec4> colours;
    for (const glm::uvec4& texel : readTexels(target, false, mip)) {
        // Undoes the shader's `floatBitsToUint`, so the value is bit for bit what the fetch
        // returned.
        colours.push_back(glm::uintBitsToFloat(texel));
    }
    return colours;
}

// Positions are taken as clip coordinates with w = 1, so x and y from -1 to 1 cover the target.
// `setupGeometry` has to supply both the vertex inputs and the draw command. It runs after the
// plain state is set and can therefore override it.
rhi::RenderTarget FrameTest::drawColoured(glm::uvec2 size, const std::function<void(rhi::DrawCall&)>& setupGeometry)
{
    writeShader("Coloured.glsl", R"(
#ifdef _VERTEX_
layout(location = 0) in vec3 inPosition;
layout(location = 4) in vec4 inColor;
layout(location = 0) out vec4 outColor;
void main() { outColor = inColor; gl_Position = vec4(inPosition, 1.0); }
#endif
#ifdef _FRAGMENT_
layout(location = 0) in vec4 inColor;
layout(location = 0) out vec4 color;
void main() { color = inColor; }
#endif
)");
    const rhi::RenderTarget target = makeTarget(size);
    rhi::DrawCall call = plainDrawCall("Coloured.glsl", target);
    setupGeometry(call);
    executor().executeDrawCall(call);
    return target;
}

rhi::DrawCall plainDrawCall(const char* shader, const rhi::RenderTarget& target)
{
    rhi::DrawCall call;
    call.setShader(shader, {});
    call.pipelineState.rasterizer.cullFaceMode = rhi::CullFaceMode::NONE;
    call.pipelineState.depthStencil.depth.depthTestEnable = false;
    call.setRenderTargets(target);
    return call;
}

// The unit quad scaled by 2 spans -1 to 1. The camera sees -2 to 2 across at that depth, so the
// quad fills the middle half of the width: columns 8 to 23 of 32. The initialisers depend on the
// members' declaration order: `instance` takes `*scene` and `*mode`, and destruction in reverse
// lets go of it before them.
FrameTest::QuadView::QuadView(FrameTest& test, const glm::vec3& albedo, glm::uvec2 size)
    : scene(std::make_unique<QuadScene>(
        test.executor(), test.m_allocator,
        std::vector<QuadScene::Quad>{{glm::scale(glm::mat4(1.0f), glm::vec3(2.0f)), albedo}}))
    , mode(std::make_unique<RenderingMode>(test.context->registry))
    , instance(std::make_unique<RenderInstance>(test.executor(), test.m_renderTargets, *scene, test.m_allocator,
                                                test.context->registry, *mode, nullptr))
{
    instance->initialize(size);
    mode->processInterruptions(0.0f, false, false, true, 1.0f);
    instance->setCamera(frontCamera(size), nullptr, 1.0f, 1.0f);
    gBuffer = std::make_unique<GBuffer>(instance->fillGBuffer());
}

// Defined here because the header merely forward-declares the types held by the `unique_ptr`
// members, and deleting them needs the complete types.
FrameTest::QuadView::~QuadView() = default;

rhi::RenderTarget FrameTest::clearedColourTarget(glm::uvec2 size, const glm::vec4& colour, rhi::TextureFormat format)
{
    rhi::RenderTarget target(std::static_pointer_cast<rhi::TextureBase>(makeTexture(format, size)));
    rhi::ClearInfo clear;
    clear.aspectMask = rhi::ClearInfo::COLOR;
    clear.color = colour;
    executor().clearRenderTargets(clear, &target, 1);
    return target;
}

std::shared_ptr<rhi::Cubemap> FrameTest::oneColourSky(const glm::vec4& colour)
{
    // Seven levels are the full chain of a 64-pixel face: 64, 32, 16, 8, 4, 2, 1. The cubemap is
    // allocated without an initial clear, so the loop has to fill each level; one left out would
    // hold undefined texels.
    const std::shared_ptr<rhi::Cubemap> sky = m_allocator->allocateCubemap(
        "FrameTest", "one-colour sky", rhi::TextureFormat::RGBA_16F, 64,
        rhi::SamplerSpecification(0x3c00000000f8a485ull), rhi::InitialClearState::NONE, allUsages(),
        rhi::MipMapLevels(7), rhi::MemoryPropertyFlagBits::DEVICE_LOCAL_PREFERRED, false);
    for (unsigned level = 0; level < 7; ++level) {
        executor().clearTextureGpuData(sky, colour, level);
    }
    return sky;
}

// Each coordinate takes 11 bits, x in bits 0 to 10 and y in bits 11 to 21, with 1024 as zero: 1
// gives -1, 2047 gives +1, and 0, which would fall just below -1, is clamped. Both are then
// repacked as signed 16-bit values so that `PackedUnitVec3` can do the unfolding.
glm::vec3 decodeNormalWord(uint32_t word)
{
    const auto coordinate = [](uint32_t bits) {
        const float value = std::clamp((float(bits & 0x7FFu) - 1024.0f) / 1023.0f, -1.0f, 1.0f);
        // The step through `uint16_t` stops sign extension: -1 becomes -32767, or 0x8001. Widened
        // directly it would be 0xFFFF8001 and would overwrite the other coordinate's half in the
        // OR.
        return uint32_t(uint16_t(int16_t(std::lround(value * 32767.0f))));
    };
    return PackedUnitVec3::Unpack(coordinate(word) | (coordinate(word >> 11) << 16));
}

float decodeNormalWordValue(uint32_t word)
{
    return float(word >> 24) / 255.0f;
}

// Works per channel and does not clamp: values above 1 stay above 1, and negative ones take the
// linear branch, so `pow` does not see them. For example, 0.5 encodes to about 0.735, which is
// byte 188.
glm::vec3 srgbEncoded(const glm::vec3& linear)
{
    glm::vec3 encoded;
    for (int i = 0; i < 3; ++i) {
        const float c = linear[i];
        encoded[i] = c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f;
    }
    return encoded;
}

glm::vec3 srgbDecoded(const glm::vec3& encoded)
{
    glm::vec3 linear;
    for (int i = 0; i < 3; ++i) {
        const float c = encoded[i];
        linear[i] = c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
    }
    return linear;
}

glm::vec3 decodeAlbedoWord(uint32_t word)
{
    return srgbDecoded(glm::vec3(word & 0xFFu, (word >> 8) & 0xFFu, (word >> 16) & 0xFFu) / 255.0f);
}

// Metalness has the top four bits, hence steps of 1/15. Bits 24 to 27 are read neither here nor in
// `decodeAlbedoWord`.
float decodeAlbedoWordMetalness(uint32_t word)
{
    return float(word >> 28) / 15.0f;
}

bool installLegendImages(FilesystemBase& filesystem)
{
    const std::filesystem::path drawn =
        ::vistrel::testing::binaryDir() / "lib" / "SystemData" / "Textures" / "Vistrel" / "Common";
    const std::filesystem::path common =
        filesystem.getDirectory(FileType::Texture, DirType::ReadOnly, true) / "Vistrel" / "Common";
    // `copy_file` does not create missing folders, so they are made first; folders that already
    // exist do no harm.
    std::filesystem::create_directories(common);
    for (const char* file : {"lux_skala.png", "ShaderFont.png"}) {
        if (!std::filesystem::exists(drawn / file)) {
            ADD_FAILURE() << "the build draws " << file;
            return false;
        }
        std::filesystem::copy_file(drawn / file, common / file, std::filesystem::copy_options::overwrite_existing);
    }
    return true;
}

// Draws the shadow map first, then runs one frame with it and reads the light buffer. The light
// travels along -Z while the sun's direction points back towards it, +Z, hence the opposite signs.
// The instance keeps that sun direction after the call.
std::vector<glm::vec4> FrameTest::litBySunBehindCamera(RenderInstance& instance, ISceneRenderingManager& scene,
                                                       const Aabb& casters)
{
    ShadowGeneratorDirectional generator(executor(), scene, m_allocator);
    generator.initialize(glm::uvec2(64));
    EXPECT_TRUE(generator.setLightSource(casters, glm::vec3(0.0f, 0.0f, -1.0f), casters.getCenter(),
                                         glm::vec3(0.0f, 1.0f, 0.0f), true));
    generator.drawShadowmap(ShadowBias{0.0f, 0.002f, 0.0f});
    instance.setSunDirection(glm::vec3(0.0f, 0.0f, 1.0f));
    instance.setSunShadowGenerator(&generator, Color(1.0f));
    instance.startPipeline();
    // `generator` is a local and the instance was handed its address, so the pointer has to be
    // taken back before the function returns.
    instance.setSunShadowGenerator(nullptr, Color(0.0f));
    return readColours(instance.getLightBuffer());
}

world::Camera FrameTest::frontCamera(glm::uvec2 resolution)
{
    // The angle is pi / 2: at distance d the view reaches d to each side, so from z = 2 it covers
    // x from -2 to 2 on the quads' plane. The height follows from the resolution's aspect.
    world::Camera camera(1.5707964f, CameraParams::HORIZONTAL, resolution, {0.05f, 100.0f});
    camera.setupViewMatrix(glm::vec3(0.0f, 0.0f, 2.0f), glm::vec3(0.0f, 0.0f, -1.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    return camera;
}

// Uploads a single quad mesh and, for each entry of `quads`, an instance record, a material and a
// draw-instance entry, all at the same index. That shared index is what lets `moveQuad` and
// `drawModelEntities` address a quad by its number.
QuadScene::QuadScene(rhi::RenderExecutor& executor, const rhi::GPUResourceAllocatorPtr& allocator,
                     std::vector<Quad> quads)
    : m_executor(executor)
    , m_quads(std::move(quads))
{
    const glm::vec3 positions[4] = {{-0.5f, -0.5f, 0.0f}, {0.5f, -0.5f, 0.0f}, {0.5f, 0.5f, 0.0f}, {-0.5f, 0.5f, 0.0f}};
    const PackedUnitVec3 normal(glm::vec3(0.0f, 0.0f, 1.0f));
    const PackedUnitVec3 normals[4] = {normal, normal, normal, normal};
    const glm::vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // Both triangles run counter-clockwise seen from +Z, the side the normals point to.
    const uint32_t indices[6] = {0, 1, 2, 0, 2, 3};
    m_vertexData = std::make_unique<ModelsVertexData>(allocator, 4, 6);
    m_vertexData->uploadVertexData(executor, 0, 4, positions);
    m_vertexData->uploadNormalData(executor, 0, 4, normals);
    // The tangent stream is merely filled with the normals; the draws of this scene ask for
    // positions, normals and UVs at most.
    m_vertexData->uploadTangentData(executor, 0, 4, normals);
    m_vertexData->uploadUvData(executor, 0, 4, uvs);
    m_vertexData->uploadIndexData(executor, 0, 6, indices);

    std::vector<std::array<float, 32>> instances;
    std::vector<uint32_t> materials;
    std::vector<uint32_t> drawInstances;
    for (size_t i = 0; i < m_quads.size(); ++i) {
        const glm::mat4& transform = m_quads[i].transform;
        // The inverse transpose keeps normals perpendicular to the surface under uneven scaling.
        // It requires an invertible transform, so a quad may not be scaled by zero on any axis, z
        // included.
        instances.push_back(ModelRenderManager::MakeInstanceRecord(transform, glm::transpose(glm::inverse(transform)),
                                                                   glm::vec4(0.0f), glm::vec4(0.0f)));
        const Quad& quad = m_quads[i];
        // Clamping keeps each channel within its byte; a larger value would spill into the next
        // channel in the ORs below. Linear grey 0.5 becomes 188 (0xBC) per channel, so the opaque
        // word is 0xFFBCBCBC.
        const glm::uvec3 bytes(glm::round(srgbEncoded(glm::clamp(quad.albedo, 0.0f, 1.0f)) * 255.0f));
        const auto byte = [](float value) { return uint32_t(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f)); };
        // Colour and opacity; roughness in the top byte of word 1; metalness in the low byte of word 2.
        materials.push_back(bytes.r | (bytes.g << 8) | (bytes.b << 16) | (255u << 24));
        materials.push_back(byte(quad.roughness) << 24);
        materials.push_back(byte(quad.metalness));
        // Pads the record to six words, 24 bytes. The count must stay the same for every quad, or
        // the materials after it would shift.
        materials.insert(materials.end(), 3, 0u);
        drawInstances.push_back(uint32_t(i));
        // The second word repeats the index in both 16-bit halves: quad 2 gives 0x00020002.
        // Indices therefore have to stay below 65536.
        drawInstances.push_back(uint32_t(i) | (uint32_t(i) << 16));
    }
    const auto storage =
        rhi::BufferUsageFlags(rhi::BufferUsageFlagBits::STORAGE) | rhi::BufferUsageFlagBits::TRANSFER_DST;
    // `InstanceRecordSize` serves as the bytes per record here and in `moveQuad`, so it has to
    // match the 128 bytes of the 32 floats in each array.
    m_instances = std::make_shared<rhi::BufferObject>(
        allocator->allocateBuffer("QuadScene", "instances", rhi::BufferObject::BufferType::STORAGE,
                                  unsigned(instances.size() * ModelRenderManager::InstanceRecordSize), instances.data(),
                                  storage, rhi::MemoryPropertyFlagBits::DEVICE_LOCAL_PREFERRED));
    m_materials = std::make_shared<rhi::BufferObject>(allocator->allocateBuffer(
        "QuadScene", "materials", rhi::BufferObject::BufferType::STORAGE, unsigned(materials.size() * 4),
        materials.data(), storage, rhi::MemoryPropertyFlagBits::DEVICE_LOCAL_PREFERRED));
    m_drawInstances = allocator->allocateBufferPtr<rhi::VBO>(
        "QuadScene", "draw instances", unsigned(drawInstances.size() * 4), drawInstances.data(),
        rhi::BufferUsageFlags(rhi::BufferUsageFlagBits::VERTEX) | rhi::BufferUsageFlagBits::TRANSFER_DST,
        rhi::MemoryPropertyFlagBits::DEVICE_LOCAL_PREFERRED);
}

void QuadScene::updateMaterialUniforms(rhi::DrawCall& drawCall) const
{
    drawCall.storageBuffer("MaterialsBuffer", m_materials,
                           rhi::BufferAccessDirectionFlags(rhi::BufferAccessDirectionFlagBits::READ), false,
                           rhi::BindingFlags(rhi::BindingFlagBits::OPTIONAL));
}

// `at` throws for an unknown quad before the buffer is touched. The stored transform and the GPU
// record change together, and the write covers record k alone, leaving the other quads and all
// materials as they were.
void QuadScene::moveQuad(size_t k, const glm::mat4& transform)
{
    m_quads.at(k).transform = transform;
    const std::array<float, 32> record = ModelRenderManager::MakeInstanceRecord(
        transform, glm::transpose(glm::inverse(transform)), glm::vec4(0.0f), glm::vec4(0.0f));
    m_executor.updateBufferData(*m_instances, record.data(), MemoryAmount(ModelRenderManager::InstanceRecordSize),
                                MemoryOffset(k * ModelRenderManager::InstanceRecordSize));
}

// Completes a copy of the pass's prepared call, so the caller's own call stays without this
// scene's vertex inputs. One instanced draw covers all the quads; `removed` has no effect here.
void QuadScene::draw(const rhi::DrawCall& prepared, rhi::VertexAttribute attributes)
{
    rhi::DrawCall call = prepared;
    call.setVertexInputInfo(getVertexInputInfoForAttributeFlagsInstanced(*m_vertexData, m_drawInstances, attributes));
    call.setupDrawElementsInstanced(rhi::PrimitiveType::TRIANGLES, rhi::IndexBufferType::UINT32, 6, 0,
                                    int(m_quads.size()), 0);
    m_executor.executeDrawCall(call);
}

// Draws every quad with positions alone, ignoring the camera, the target and the culling id.
// `calls.opaque` must be set. The counter and the stored properties let a test check what the
// render instance asked for.
void QuadScene::fillGBufferZ(const world::Camera&, const GeometryDrawCalls& calls, const rhi::RenderTarget&,
                             const GBufferPassProperties& properties, CullingId)
{
    ++zFillPasses;
    lastProperties = properties;
    draw(*calls.opaque, rhi::VertexAttributeBits::Position);
}

// Works like `fillGBufferZ` with the `standard` call, adding the normals and UVs. Both passes
// write `lastProperties`, so it holds those of whichever ran last.
void QuadScene::fillGBuffer(const world::Camera&, const GeometryDrawCalls& calls, const rhi::RenderTarget&,
                            const GBufferPassProperties& properties, CullingId)
{
    ++geometryPasses;
    lastProperties = properties;
    draw(*calls.standard, rhi::VertexAttribute(rhi::VertexAttributeBits::Position) | rhi::VertexAttributeBits::Normal
                              | rhi::VertexAttributeBits::Uv);
}

std::optional<ISceneRenderingManager::LiveModelEntity> QuadScene::findLiveModelEntity(const world::EntityId& id) const
{
    // Short ids start at 1: id 3 is quad 2. Id 0 wraps round to the largest `uint32_t` here and is
    // turned away by the test below.
    const uint32_t quad = id.getShortId() - 1;
    if (id.getShortId() == 0 || quad >= m_quads.size() || removed.count(quad) != 0) {
        return std::nullopt;
    }
    return LiveModelEntity{nullptr, quad};
}

// Takes the quad numbers that `findLiveModelEntity` returns, and ignores the models and collector
// indices. Numbers are not checked against the scene's size, and one listed twice is drawn twice.
void QuadScene::drawModelEntities(const std::vector<const world::ModelData*>&,
                                  const std::vector<uint32_t>& entityIndices, const std::vector<int64_t>&,
                                  rhi::DrawCall& drawCall)
{
    rhi::DrawCall call = drawCall;
    call.setVertexInputInfo(getVertexInputInfoForAttributeFlagsInstanced(*m_vertexData, m_drawInstances,
                                                                         rhi::VertexAttributeBits::Position));
    for (const uint32_t quad : entityIndices) {
        // Draws a single instance whose base instance is the quad's number, so the vertex fetch
        // starts at that quad's entry in `m_drawInstances`.
        call.setupDrawElementsInstancedBaseVertexBaseInstance(rhi::PrimitiveType::TRIANGLES,
                                                              rhi::IndexBufferType::UINT32, 6, 0, 1, 0, int(quad));
        m_executor.executeDrawCall(call);
    }
}

// Sets everything up but runs no frame; the test starts the pipeline itself. `scene` and `mode`
// have to exist before `instance`, which keeps references to them.
void SkyLitQuadsTest::startSkyLit(std::vector<QuadScene::Quad> quads, glm::uvec2 size, float exposure)
{
    scene = std::make_unique<QuadScene>(executor(), m_allocator, std::move(quads));
    mode = std::make_unique<RenderingMode>(context->registry);
    instance = std::make_unique<RenderInstance>(executor(), m_renderTargets, *scene, m_allocator, context->registry,
                                                *mode, nullptr);
    instance->initialize(size);
    sky = oneColourSky(glm::vec4(1.0f));
    CompositeBackground background;
    // One cubemap fills both slots, so the sky that lights the quads and the one behind them have
    // the same colour.
    background.skyboxShading = sky;
    background.skyboxComposite = sky;
    instance->setBackground(background);
    camera = std::make_unique<world::Camera>(frontCamera(size));
    // Auto-exposure is switched off so that brightness does not depend on the image or on earlier
    // frames; the camera takes the values at `updateFromParams`, so later changes to `params` need
    // another call.
    params.setAutoexposure(false);
    params.setExposure(exposure);
    camera->updateFromParams(params);
    CVarRegistry& registry = context->registry;
    registry.r_dithering.value = false;
    registry.r_tempAa.value = false;
    registry.r_sharpening.value = 0.0f;
}

void SkyLitQuadsTest::TearDown()
{
    // The instance goes first because it refers to the mode and the scene. All of them are
    // released before the base `TearDown`, since fixture members would otherwise live until the
    // destructor, which runs after it. If `startSkyLit` was not called, the resets do nothing.
    instance.reset();
    mode.reset();
    scene.reset();
    sky.reset();
    FrameTest::TearDown();
}

} // namespace vistrel::renderer::rl::testing
