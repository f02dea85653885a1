// Draw calls of the rendering interface executed by the Vulkan executor on this machine's device:
// graphics draws into render targets read back pixel by pixel, compute dispatches, and draw
// calls that cannot be executed, which are reported without stopping the frame.

#include "DrawCallTestSupport.h"

#include "vulkan/executor/VulkanExecutor.h"
#include "vulkan/shader/ShaderManager.h"
#include "FrameTestSupport.h"

#include "vulkan/memory/BufferResource.h"
#include "vulkan/pipelines/ComputePipelineLookup.h"
#include "vulkan/pipelines/GraphicsPipelineLookup.h"
#include "vulkan/pipelines/RenderPassCache.h"

#include "rhi/RenderTargetManager.h"
#include "rhi/RendererErrorState.h"
#include "rhi/Texture2D.h"
#include "VulkanExecutorTestAccess.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

namespace vistrel::renderer::vulkan::testing {
namespace drawtest {

// A triangle whose edges pass no pixel centre of a 16 x 16 target: it covers the pixels (x, y)
// with x + y <= 15, 136 of them, the top-left pixel included.
constexpr const char* FlatTriangleShader = R"(
#ifdef _VERTEX_
const vec2 corners[3] = vec2[](vec2(-1.0, -1.0), vec2(1.01, -1.0), vec2(-1.0, 1.01));
void main() { gl_Position = vec4(corners[gl_VertexIndex], 0.5, 1.0); }
#endif
#ifdef _FRAGMENT_
layout(location = 0) out vec4 color;
void main() { color = vec4(1.0, 0.0, 0.0, 1.0); }
#endif
)";

constexpr const char* PositionShader = R"(
#ifdef _VERTEX_
layout(location = 0) in vec3 position;
void main() { gl_Position = vec4(position, 1.0); }
#endif
#ifdef _FRAGMENT_
layout(location = 0) out vec4 color;
void main() { color = vec4(0.0, 1.0, 0.0, 1.0); }
#endif
)";

// Position from binding 0, colour from binding 2 (binding 1 stays empty), blue from a push
// constant block.
constexpr const char* VertexColourShader = R"(
#ifdef _VERTEX_
layout(location = 0) in vec2 position;
layout(location = 1) in vec2 colour;
layout(location = 0) out vec2 vertexColour;
void main() { vertexColour = colour; gl_Position = vec4(position, 0.0, 1.0); }
#endif
#ifdef _FRAGMENT_
layout(push_constant) uniform TintBlock { vec4 color; } Tint;
layout(location = 0) in vec2 vertexColour;
layout(location = 0) out vec4 color;
void main() { color = vec4(vertexColour, Tint.color.b, 1.0); }
#endif
)";

// Writes red to the first and green to the second colour output.
constexpr const char* TwoOutputShader = R"(
#ifdef _VERTEX_
layout(location = 0) in vec3 position;
void main() { gl_Position = vec4(position.xy, 0.5, 1.0); }
#endif
#ifdef _FRAGMENT_
layout(location = 0) out vec4 first;
layout(location = 1) out vec4 second;
void main() { first = vec4(1.0, 0.0, 0.0, 1.0); second = vec4(0.0, 1.0, 0.0, 1.0); }
#endif
)";

constexpr const char* FillShader = R"(
#ifdef _COMPUTE_
layout(local_size_x = 4) in;
layout(std430, set = 0, binding = 0) buffer Output { uint values[]; };
void main() { values[gl_GlobalInvocationID.x] = gl_GlobalInvocationID.x * 3u + 1u; }
#endif
)";

constexpr uint32_t Red = rgba(255, 0, 0, 255);
constexpr uint32_t Green = rgba(0, 255, 0, 255);
constexpr uint32_t Blue = rgba(0, 0, 255, 255);
constexpr uint32_t White = rgba(255, 255, 255, 255);

rhi::AttachmentLoadStoreFlags clearTo(glm::vec4 colour)
{
    rhi::AttachmentLoadStoreFlags flags;
    flags.loadOp = rhi::AttachmentLoadOp::CLEAR;
    flags.clearValue = colour;
    return flags;
}

size_t countOf(const std::vector<uint32_t>& pixels, uint32_t value)
{
    return static_cast<size_t>(std::count(pixels.begin(), pixels.end(), value));
}

class DrawCalls : public DrawCallTest {
protected:
    void SetUp() override
    {
        DrawCallTest::SetUp();
        writeShader("FlatTriangle.glsl", FlatTriangleShader);
        writeShader("Position.glsl", PositionShader);
        writeShader("VertexColour.glsl", VertexColourShader);
        writeShader("TwoOutputs.glsl", TwoOutputShader);
        writeShader("Fill.glsl", FillShader);
    }

    // The flat red triangle over a blue clear of the target.
    rhi::DrawCall triangleCall(const rhi::RenderTarget& target)
    {
        rhi::DrawCall call;
        call.setShader("FlatTriangle.glsl", {});
        call.pipelineState.rasterizer.cullFaceMode = rhi::CullFaceMode::NONE;
        call.setRenderTargets(rhi::RenderTargetWithFlags{target, clearTo(glm::vec4(0.0f, 0.0f, 1.0f, 1.0f))});
        call.setupDrawArrays(rhi::PrimitiveType::TRIANGLES, 0, 3);
        return call;
    }

    // The left half of the target as two indexed triangles: position from binding 0, white-ish
    // colour from binding 2 (binding 1 stays empty), blue from the push-constant block "Tint".
    rhi::DrawCall vertexColourCall(const rhi::RenderTarget& target)
    {
        const float positions[] = {-1.0f, -1.0f, 0.0f, -1.0f, -1.0f, 1.0f, 0.0f, 1.0f};
        const float colours[] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
        const uint16_t indices[] = {0, 1, 2, 2, 1, 3};
        rhi::DrawCall::VertexInputInfo input;
        input.bindings[0].buffer = makeBuffer<rhi::VBO>(positions, sizeof(positions));
        input.bindings[0].location = 0;
        input.bindings[0].format = rhi::VertexFormat::RG32_SFLOAT;
        input.bindings[0].stride = 8;
        input.bindings[1].location = 7;
        input.bindings[2].buffer = makeBuffer<rhi::VBO>(colours, sizeof(colours));
        input.bindings[2].location = 1;
        input.bindings[2].format = rhi::VertexFormat::RG32_SFLOAT;
        input.bindings[2].stride = 8;
        input.indexBuffer = makeBuffer<rhi::IBO>(indices, sizeof(indices));
        rhi::DrawCall call;
        call.setShader("VertexColour.glsl", {});
        call.pipelineState.rasterizer.cullFaceMode = rhi::CullFaceMode::NONE;
        call.setRenderTargets(rhi::RenderTargetWithFlags{target, clearTo(glm::vec4(0.0f, 0.0f, 0.0f, 1.0f))});
        call.setVertexInputInfo(input);
        call.setupDrawElements(rhi::PrimitiveType::TRIANGLES, rhi::IndexBufferType::UINT16, 6, 0);
        return call;
    }

    void expectTriangle(const std::vector<uint32_t>& pixels)
    {
        ASSERT_EQ(pixels.size(), 256u);
        EXPECT_EQ(pixels[0], Red); // (0, 0), the right-angle corner
        EXPECT_EQ(pixels[15], Red); // (15, 0), x + y = 15
        EXPECT_EQ(pixels[7 * 16 + 8], Red); // (8, 7)
        EXPECT_EQ(pixels[8 * 16 + 8], Blue); // (8, 8), x + y = 16
        EXPECT_EQ(pixels[15 * 16 + 15], Blue); // (15, 15)
        EXPECT_EQ(countOf(pixels, Red), 136u);
        EXPECT_EQ(countOf(pixels, Blue), 120u);
    }
};

TEST_F(DrawCalls, DrawsAFlatTriangleOverTheClearColour)
{
    const rhi::RenderTarget target = makeTarget({16, 16});
    vulkanExecutor().executeDrawCall(triangleCall(target));
    expectTriangle(readPixels(target));
    EXPECT_EQ(internals(vulkanExecutor()).vulkanStatistics().drawCalls, 1u);
    EXPECT_EQ(validationErrors(), "");
}

// The pipeline made with the clearing render pass draws again in the one that loads the target
// from the layout the read-back left it in: one pipeline, two render passes, the first draw's
// pixels kept and the second triangle added in the viewport of the lower right quarter.
TEST_F(DrawCalls, OnePipelineDrawsInACompatibleRenderPass)
{
    const rhi::RenderTarget target = makeTarget({16, 16});
    vulkanExecutor().executeDrawCall(triangleCall(target));
    expectTriangle(readPixels(target));
    rhi::DrawCall loading = triangleCall(target);
    loading.targetFlags[0] = rhi::AttachmentLoadStoreFlags();
    loading.viewportOffset = glm::ivec2(8, 8);
    loading.viewportSize = glm::uvec2(8, 8);
    vulkanExecutor().executeDrawCall(loading);
    const std::vector<uint32_t> pixels = readPixels(target);
    // The quarter's own triangle: x + y <= 7 of its 8 x 8 pixels.
    EXPECT_EQ(countOf(pixels, Red), 136u + 36u);
    EXPECT_EQ(countOf(pixels, Blue), 120u - 36u);
    EXPECT_EQ(pixels[8 * 16 + 8], Red);
    EXPECT_EQ(pixels[15 * 16 + 15], Blue);
    EXPECT_EQ(internals(vulkanExecutor()).renderPassCache().size(), 2u);
    EXPECT_EQ(internals(vulkanExecutor()).graphicsPipelineLookup().size(), 1u);
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(DrawCalls, FullscreenDrawFillsTheViewportAndTheScissorCutsIt)
{
    const rhi::RenderTarget target = makeTarget({16, 16});
    // Draws nothing; its render pass clears the whole target.
    rhi::DrawCall clear = triangleCall(target);
    clear.setupDrawArrays(rhi::PrimitiveType::TRIANGLES, 0, 0);
    vulkanExecutor().executeDrawCall(clear);

    rhi::DrawCall call;
    call.setShader("Position.glsl", {});
    call.pipelineState.rasterizer.cullFaceMode = rhi::CullFaceMode::NONE;
    call.setRenderTargets(target);
    call.viewportOffset = glm::ivec2(4, 2);
    call.viewportSize = glm::uvec2(8, 6);
    vulkanExecutor().executeDrawCall(call);
    std::vector<uint32_t> pixels = readPixels(target);
    // The viewport [4, 12) x [2, 8) is green.
    EXPECT_EQ(countOf(pixels, Green), 48u);
    EXPECT_EQ(pixels[0], Blue);
    EXPECT_EQ(pixels[2 * 16 + 4], Green);
    EXPECT_EQ(pixels[7 * 16 + 11], Green);
    EXPECT_EQ(pixels[8 * 16 + 11], Blue);
    EXPECT_EQ(pixels[2 * 16 + 12], Blue);

    vulkanExecutor().executeDrawCall(clear);
    call.scissor.offset = glm::ivec2(0, 0);
    call.scissor.extent = glm::uvec2(6, 16);
    vulkanExecutor().executeDrawCall(call);
    pixels = readPixels(target);
    EXPECT_EQ(countOf(pixels, Green), 2u * 6u);
    EXPECT_EQ(pixels[2 * 16 + 5], Green);
    EXPECT_EQ(pixels[2 * 16 + 6], Blue);
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(DrawCalls, IndexedDrawReadsVertexBindingsAroundAGapAndPushConstants)
{
    const rhi::RenderTarget target = makeTarget({16, 16});
    rhi::DrawCall call = vertexColourCall(target);
    call.attachResource("Tint", rhi::DataBlock<128>::fromValue(glm::vec4(0.0f, 0.0f, 1.0f, 0.0f)));
    vulkanExecutor().executeDrawCall(call);
    const std::vector<uint32_t> pixels = readPixels(target);
    EXPECT_EQ(countOf(pixels, White), 128u);
    EXPECT_EQ(pixels[0], White);
    EXPECT_EQ(pixels[15 * 16 + 7], White);
    EXPECT_EQ(pixels[15 * 16 + 8], rgba(0, 0, 0, 255));
    EXPECT_FALSE(log.contains("was not assigned"));
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(DrawCalls, PushConstantBlocksNeverPushMoreThanTheirRange)
{
    const rhi::RenderTarget target = makeTarget({16, 16});
    rhi::DrawCall call = vertexColourCall(target);
    // 200 bytes, of which the 16 of the block's range are pushed.
    std::vector<float> large(50, 1.0f);
    call.attachResource("Tint", rhi::DataBlock<128>(large.data(), large.size() * sizeof(float)));
    vulkanExecutor().executeDrawCall(call);
    EXPECT_EQ(countOf(readPixels(target), White), 128u);
    EXPECT_TRUE(log.contains("PARAM_STRUCT 'Tint' of draw call 'VertexColour.glsl' holds 200 bytes"));

    call.attachResource("Tint", rhi::DataBlock<64>::fromValue(glm::vec4(1.0f)));
    vulkanExecutor().executeDrawCall(call);
    EXPECT_TRUE(log.contains("PARAM_STRUCT 'Tint' of draw call 'VertexColour.glsl' holds no 128-byte data block"));
    rhi::DrawCall unassigned = vertexColourCall(target);
    vulkanExecutor().executeDrawCall(unassigned);
    EXPECT_TRUE(log.contains("PARAM_STRUCT 'Tint' was not assigned."));
    finishGpuWork();
}

TEST_F(DrawCalls, ColourDepthColourTargetsGetTheirOwnOutputs)
{
    const rhi::RenderTarget first = makeTarget({8, 8});
    const rhi::RenderTarget depth = makeTarget({8, 8}, rhi::TextureFormat::DEPTH_32F);
    const rhi::RenderTarget second = makeTarget({8, 8});
    rhi::AttachmentLoadStoreFlags depthFlags;
    depthFlags.loadOp = rhi::AttachmentLoadOp::CLEAR;
    depthFlags.clearValue = std::pair<float, int>(1.0f, 0);
    rhi::DrawCall call;
    call.setShader("TwoOutputs.glsl", {});
    call.pipelineState.rasterizer.cullFaceMode = rhi::CullFaceMode::NONE;
    call.setRenderTargets(rhi::RenderTargetWithFlags{first, clearTo(glm::vec4(0.0f))},
                          rhi::RenderTargetWithFlags{depth, depthFlags},
                          rhi::RenderTargetWithFlags{second, clearTo(glm::vec4(0.0f))});
    vulkanExecutor().executeDrawCall(call);
    EXPECT_EQ(countOf(readPixels(first), Red), 64u);
    EXPECT_EQ(countOf(readPixels(second), Green), 64u);
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(DrawCalls, DispatchesCoverTheirItemsInWholeGroupsOrReadTheirGroups)
{
    std::vector<uint32_t> values(16, 0xFFFFFFFFu);
    auto buffer = makeBuffer<rhi::SSBO>(values.data(), values.size() * 4);
    rhi::DrawCall call;
    call.setShader("Fill.glsl", {});
    // Ten items in groups of the shader's four: three groups, twelve invocations.
    call.setupComputeDispatchWorkItems(glm::uvec3(10, 1, 1));
    call.storageBuffer("Output", buffer, rhi::BufferAccessDirectionFlagBits::WRITE, true, {});
    call.submitAfterRecording = true;
    const uint32_t submits = internals(vulkanExecutor()).vulkanStatistics().submits;
    vulkanExecutor().executeDrawCall(call);
    EXPECT_FALSE(internals(vulkanExecutor()).recording());
    EXPECT_EQ(internals(vulkanExecutor()).vulkanStatistics().submits, submits + 1);
    call.submitAfterRecording = false;
    vulkanExecutor().executeDrawCall(call);
    EXPECT_TRUE(internals(vulkanExecutor()).recording());
    finishGpuWork();
    const auto resource = VulkanExecutorTestAccess::toBufferResource(*buffer);
    const auto* written = static_cast<const uint32_t*>(resource->map());
    for (uint32_t i = 0; i < 16; ++i) {
        EXPECT_EQ(written[i], i < 12 ? i * 3 + 1 : 0xFFFFFFFFu) << "value " << i;
    }
    resource->unmap();

    // Two groups from the dispatch-indirect buffer, at a byte offset.
    resource->upload(values.size() * 4, values.data());
    const uint32_t groups[] = {0, 2, 1, 1};
    call.setupComputeDispatchIndirect(makeBuffer<rhi::DispatchIndirectBo>(groups, sizeof(groups)), 4);
    vulkanExecutor().executeDrawCall(call);
    finishGpuWork();
    written = static_cast<const uint32_t*>(resource->map());
    for (uint32_t i = 0; i < 16; ++i) {
        EXPECT_EQ(written[i], i < 8 ? i * 3 + 1 : 0xFFFFFFFFu) << "value " << i;
    }
    resource->unmap();
    EXPECT_EQ(internals(vulkanExecutor()).computePipelineLookup().size(), 1u);
    EXPECT_EQ(validationErrors(), "");
}

// GPU work that writes a host-visible buffer, still being recorded or already submitted, and a
// download right after it: the download reads what the work wrote.
struct WriteBeforeDownload {
    const char* name;
    std::function<void(VulkanExecutor&, DrawCallTest&, const std::shared_ptr<rhi::SSBO>&)> write;
    std::vector<uint32_t> expected;
};

void PrintTo(const WriteBeforeDownload& c, std::ostream* out)
{
    *out << c.name;
}

void dispatchFill(VulkanExecutor& executor, const std::shared_ptr<rhi::SSBO>& buffer, bool submit)
{
    rhi::DrawCall call;
    call.setShader("Fill.glsl", {});
    call.setupComputeDispatchWorkItems(glm::uvec3(4, 1, 1));
    call.storageBuffer("Output", buffer, rhi::BufferAccessDirectionFlagBits::WRITE, true, {});
    call.submitAfterRecording = submit;
    executor.executeDrawCall(call);
}

class DownloadAfterGpuWrite : public DrawCalls, public ::testing::WithParamInterface<WriteBeforeDownload> {};

TEST_P(DownloadAfterGpuWrite, ReadsWhatTheWorkWrote)
{
    std::vector<uint32_t> values(8, 0xFFFFFFFFu);
    auto buffer = makeBuffer<rhi::SSBO>(values.data(), values.size() * 4);
    GetParam().write(vulkanExecutor(), *this, buffer);
    std::vector<uint32_t> read(8, 0);
    vulkanExecutor().downloadBufferContents(*buffer, read.data(), MemoryAmount(32), MemoryOffset(0));
    EXPECT_EQ(read, GetParam().expected);
    EXPECT_FALSE(internals(vulkanExecutor()).recording());

    // Nothing writes it since: the next download submits nothing.
    const uint32_t submits = internals(vulkanExecutor()).vulkanStatistics().submits;
    std::vector<uint32_t> again(2, 0);
    vulkanExecutor().downloadBufferContents(*buffer, again.data(), MemoryAmount(8), MemoryOffset(4));
    EXPECT_EQ(again, std::vector<uint32_t>(GetParam().expected.begin() + 1, GetParam().expected.begin() + 3));
    EXPECT_EQ(internals(vulkanExecutor()).vulkanStatistics().submits, submits);
    EXPECT_EQ(validationErrors(), "");
}

constexpr uint32_t Unwritten = 0xFFFFFFFFu;

INSTANTIATE_TEST_SUITE_P(
    Writes, DownloadAfterGpuWrite,
    ::testing::Values(
        WriteBeforeDownload{"DispatchStillRecorded",
                            [](VulkanExecutor& executor, DrawCallTest&, const std::shared_ptr<rhi::SSBO>& buffer) {
                                dispatchFill(executor, buffer, false);
                            },
                            {1, 4, 7, 10, Unwritten, Unwritten, Unwritten, Unwritten}},
        WriteBeforeDownload{"DispatchSubmitted",
                            [](VulkanExecutor& executor, DrawCallTest&, const std::shared_ptr<rhi::SSBO>& buffer) {
                                dispatchFill(executor, buffer, true);
                            },
                            {1, 4, 7, 10, Unwritten, Unwritten, Unwritten, Unwritten}},
        WriteBeforeDownload{"CopyStillRecorded",
                            [](VulkanExecutor& executor, DrawCallTest& test, const std::shared_ptr<rhi::SSBO>& buffer) {
                                const uint32_t source[] = {5, 6, 7};
                                auto from = test.makeBuffer<rhi::SSBO>(source, sizeof(source));
                                executor.copyBuffer(*from, *buffer, MemoryOffset(0), MemoryOffset(8),
                                                    MemoryAmount(sizeof(source)));
                            },
                            {Unwritten, Unwritten, 5, 6, 7, Unwritten, Unwritten, Unwritten}}),
    [](const auto& info) { return std::string(info.param.name); });

// A draw call the executor cannot execute, and what it reports; a good draw call recorded after it
// in the same command buffer still draws.
struct BadCall {
    const char* name;
    std::function<void(rhi::DrawCall&, DrawCallTest&)> spoil;
    const char* report;
};

void PrintTo(const BadCall& call, std::ostream* out)
{
    *out << call.name;
}

class BadDrawCalls : public DrawCalls, public ::testing::WithParamInterface<BadCall> {};

TEST_P(BadDrawCalls, AreReportedAndTheFrameGoesOn)
{
    const rhi::RenderTarget target = makeTarget({16, 16});
    rhi::DrawCall bad = triangleCall(target);
    GetParam().spoil(bad, *this);
    vulkanExecutor().executeDrawCall(bad);
    EXPECT_TRUE(loggedError(GetParam().report)) << GetParam().report;
    vulkanExecutor().executeDrawCall(triangleCall(target));
    expectTriangle(readPixels(target));
    EXPECT_EQ(validationErrors(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadDrawCalls,
    ::testing::Values(
        BadCall{"MissingShader", [](rhi::DrawCall& call, DrawCallTest&) { call.setShader("Missing.glsl", {}); },
                "Could not create pipeline for draw call 'Missing.glsl'."},
        BadCall{"InvalidDraw", [](rhi::DrawCall& call, DrawCallTest&) { call.draw = rhi::InvalidDraw{}; },
                "Could not create pipeline for draw call 'FlatTriangle.glsl'."},
        BadCall{"MissingIndexBuffer",
                [](rhi::DrawCall& call, DrawCallTest&) {
                    call.setVertexInputInfo(rhi::DrawCall::VertexInputInfo{});
                    call.setupDrawElements(rhi::PrimitiveType::TRIANGLES, rhi::IndexBufferType::UINT32, 3, 0);
                },
                "No index buffer available"},
        BadCall{"TargetWithoutImage",
                [](rhi::DrawCall& call, DrawCallTest&) {
                    // A texture whose device image is gone, as after its release.
                    auto texture = std::make_shared<rhi::Texture2D>();
                    texture->initializeWithParameters(glm::uvec3(16, 16, 1), 1, rhi::TextureFormat::RGBA_8,
                                                      rhi::TextureUsageFlagBits::ATTACHMENT,
                                                      static_cast<rhi::MipMapLevels>(1), rhi::SamplerSpecification());
                    call.targets[1] = rhi::RenderTarget(std::shared_ptr<rhi::TextureBase>(texture));
                },
                "Failed to execute draw call 'FlatTriangle.glsl': a render target cannot be attached"},
        BadCall{"DivisorAboveOne",
                [](rhi::DrawCall& call, DrawCallTest& test) {
                    const float data[4] = {};
                    rhi::DrawCall::VertexInputInfo input;
                    input.bindings[0].buffer = test.makeBuffer<rhi::VBO>(data, sizeof(data));
                    input.bindings[0].format = rhi::VertexFormat::RG32_SFLOAT;
                    input.bindings[0].stride = 8;
                    input.bindings[0].divisor = 2;
                    call.setVertexInputInfo(input);
                },
                "Failed to execute draw call 'FlatTriangle.glsl': Divisor value unsupported in unextended Vulkan."}),
    [](const ::testing::TestParamInfo<BadCall>& info) { return std::string(info.param.name); });

TEST_F(DrawCalls, IndirectDrawsReadTheirArgumentsFromTheBuffer)
{
    const rhi::RenderTarget target = makeTarget({16, 16});
    // Vertex count, instance count, first vertex, first instance; after 4 bytes of padding.
    const uint32_t arguments[] = {0xDEAD, 3, 1, 0, 0};
    rhi::DrawCall call = triangleCall(target);
    call.setupDrawArraysIndirect(rhi::PrimitiveType::TRIANGLES,
                                 makeBuffer<rhi::DrawIndirectBo>(arguments, sizeof(arguments)), 4);
    vulkanExecutor().executeDrawCall(call);
    expectTriangle(readPixels(target));

    call.setupDrawArraysIndirect(rhi::PrimitiveType::TRIANGLES, nullptr, 0);
    vulkanExecutor().executeDrawCall(call);
    EXPECT_TRUE(log.contains("Null command buffer attached to indirect draw FlatTriangle.glsl"));
    call.setupDrawArraysIndirect(rhi::PrimitiveType::TRIANGLES, std::make_shared<rhi::DrawIndirectBo>(), 0);
    vulkanExecutor().executeDrawCall(call);
    EXPECT_TRUE(log.contains("Missing vulkan buffer in indirect draw command buffer FlatTriangle.glsl"));
    // Both draws cleared the target and drew nothing.
    EXPECT_EQ(countOf(readPixels(target), Blue), 256u);
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(DrawCalls, APendingClearOfAPooledTargetBecomesTheLoadOperation)
{
    auto manager = std::make_shared<rhi::RenderTargetManager>(context->registry, context->errorState, m_allocator,
                                                              vulkanExecutor(), glm::uvec2(16, 16));
    rhi::TextureDefinitionParameters definition;
    definition.texFormat = rhi::TextureFormat::RGBA_8;
    definition.resolution = glm::uvec3(16, 16, 0);
    rhi::RenderTargetParameters parameters("pooled", definition, rhi::ResolutionType::RelativeToShading,
                                           glm::vec2(1.0f));
    parameters.usage |= rhi::TextureUsageFlagBits::TRANSFER_SOURCE;
    const rhi::RenderTarget target = manager->get(parameters);
    ASSERT_TRUE(target.isTexture());
    vulkanExecutor().executeDrawCall(triangleCall(target));
    expectTriangle(readPixels(target));

    target.setNeedsClear(true);
    rhi::DrawCall call = triangleCall(target);
    call.targetFlags[0] = rhi::AttachmentLoadStoreFlags();
    vulkanExecutor().executeDrawCall(call);
    const std::vector<uint32_t> pixels = readPixels(target);
    EXPECT_EQ(countOf(pixels, Red), 136u);
    EXPECT_EQ(countOf(pixels, 0u), 120u);
    EXPECT_FALSE(target.needsClear());
    EXPECT_EQ(call.targetFlags[0].loadOp, rhi::AttachmentLoadOp::LOAD);

    // A derived viewport of a target that follows the shading resolution is subsampled.
    manager->setSubsampleOrUpscaleFactor(0.5f, 1.0f);
    rhi::DrawCall sized;
    sized.setRenderTargets(target);
    EXPECT_EQ(internals(vulkanExecutor()).computeViewportDimensions(sized), vk::Rect2D({0, 0}, {8, 8}));
    sized.fullResolutionViewport = true;
    EXPECT_EQ(internals(vulkanExecutor()).computeViewportDimensions(sized), vk::Rect2D({0, 0}, {16, 16}));
    manager->setSubsampleOrUpscaleFactor(0.001f, 1.0f);
    sized.fullResolutionViewport = false;
    EXPECT_EQ(internals(vulkanExecutor()).computeViewportDimensions(sized), vk::Rect2D({0, 0}, {1, 1}));
    EXPECT_EQ(validationErrors(), "");
}

TEST(DrawCallKinds, OnlyBindableAttachmentsCanBeExecuted)
{
    rhi::DrawCall call;
    EXPECT_TRUE(VulkanExecutorTestAccess::CanExecute(call));
    call.uniformSampler("colour", rhi::SamplerBindingDescription{});
    call.attachResource("block", rhi::DataBlock<64>::fromValue(1.0f));
    call.attachResource("buffer", rhi::UniformBufferBindingDefinition{});
    EXPECT_TRUE(VulkanExecutorTestAccess::CanExecute(call));
    rhi::DrawCall texel = call;
    texel.attachResource("texels", rhi::StorageTexelBufferBindingDefinition{});
    EXPECT_FALSE(VulkanExecutorTestAccess::CanExecute(texel));
    rhi::DrawCall plain = call;
    plain.attachResource("scale", 2.0f);
    EXPECT_FALSE(VulkanExecutorTestAccess::CanExecute(plain));
}

TEST_F(DrawCalls, AFailedPipelineIsNotTriedAgainUntilTheShadersChange)
{
    const rhi::RenderTarget target = makeTarget({16, 16});
    rhi::DrawCall call = triangleCall(target);
    call.setShader("Late.glsl", {});
    vulkanExecutor().executeDrawCall(call);
    vulkanExecutor().executeDrawCall(call);
    EXPECT_EQ(log.count("No pipeline for draw call 'Late.glsl', skipping."), 2u);
    EXPECT_EQ(log.count("Cannot create graphics pipeline Late.glsl due to invalid shader unit"), 1u);
    writeShader("Late.glsl", FlatTriangleShader);
    context->shaderManager.unloadAll(false);
    vulkanExecutor().executeDrawCall(call);
    expectTriangle(readPixels(target));
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(DrawCalls, PushConstantMacroFollowsFlagsAndShaderLists)
{
    rhi::DrawCall call;
    call.setShader("Shader.glsl", {});
    auto defines = [&] {
        return internals(vulkanExecutor())
                   .makeVulkanSpecificUberParams(call)
                   .getPreprocessorCode()
                   .find("ENABLE_PUSH_CONSTANTS")
               != std::string::npos;
    };
    EXPECT_TRUE(defines());
    call.callFlags = rhi::DrawCall::NO_PUSH_CONSTANTS;
    EXPECT_FALSE(defines());
    call.callFlags = rhi::DrawCall::FORCE_PUSH_CONSTANTS;
    EXPECT_TRUE(defines());
    context->registry.r_vkDisablePushConstantsShaderList.set("Other.glsl,Shader.glsl", SignalingMode::Emit);
    EXPECT_FALSE(defines());
    context->registry.r_vkEnablePushConstants.set(false, SignalingMode::Emit);
    context->registry.r_vkForcePushConstantsShaderList.set("Shader.glsl", SignalingMode::Emit);
    call.callFlags = rhi::DrawCall::NO_PUSH_CONSTANTS;
    EXPECT_TRUE(defines());
}

TEST_F(DrawCalls, ViewportAndScissorFollowTheTargetUnlessGiven)
{
    const rhi::RenderTarget target = makeTarget({40, 30});
    rhi::DrawCall call;
    call.setRenderTargets(target);
    const vk::Rect2D viewport = internals(vulkanExecutor()).computeViewportDimensions(call);
    EXPECT_EQ(viewport, vk::Rect2D({0, 0}, {40, 30}));
    EXPECT_EQ(internals(vulkanExecutor()).computeScissorDimensions(call, viewport), viewport);
    call.scissor.extent = glm::uvec2(0, 5);
    EXPECT_EQ(internals(vulkanExecutor()).computeScissorDimensions(call, viewport), viewport);
    call.scissor.offset = glm::ivec2(1, 2);
    call.scissor.extent = glm::uvec2(3, 5);
    EXPECT_EQ(internals(vulkanExecutor()).computeScissorDimensions(call, viewport), vk::Rect2D({1, 2}, {3, 5}));
    call.viewportOffset = glm::ivec2(-2, 3);
    call.viewportSize = glm::uvec2(7, 9);
    EXPECT_EQ(internals(vulkanExecutor()).computeViewportDimensions(call), vk::Rect2D({-2, 3}, {7, 9}));
}

// Draws into the swapchain image of a device that presents to a headless surface.
class SwapchainDraws : public ExecutorFixture {
protected:
    void TearDown() override
    {
        executor.reset();
        // The shader units hold shader modules of the device: they go first, as at shut-down.
        context.shaderManager.unloadAll(false);
        ExecutorFixture::TearDown();
    }
    rhi::DrawCall screenCall()
    {
        rhi::DrawCall call;
        call.setShader("FlatTriangle.glsl", {});
        call.pipelineState.rasterizer.cullFaceMode = rhi::CullFaceMode::NONE;
        call.setRenderTargets(
            rhi::RenderTargetWithFlags{rhi::GetDefaultFramebuffer(), clearTo(glm::vec4(0.0f, 0.0f, 1.0f, 1.0f))});
        call.setupDrawArrays(rhi::PrimitiveType::TRIANGLES, 0, 3);
        return call;
    }
};

TEST_F(SwapchainDraws, DrawIntoTheAcquiredImageAndNothingWithoutOne)
{
    startHeadless();
    std::filesystem::remove_all(context.shaderManager.getShaderFolder());
    std::filesystem::create_directories(context.shaderManager.getShaderFolder());
    std::ofstream(context.shaderManager.getShaderFolder() / "FlatTriangle.glsl") << FlatTriangleShader;

    // No image acquired yet: nothing is recorded or reported.
    executor->executeDrawCall(screenCall());
    EXPECT_EQ(internals(*executor).renderPassCache().size(), 0u);
    EXPECT_EQ(internals(*executor).graphicsPipelineLookup().size(), 0u);
    EXPECT_FALSE(log.contains("Graphics API error"));

    for (int i = 0; i < 4; ++i) {
        executor->startFrame(glm::uvec2(64, 48));
        ASSERT_GE(internals(*executor).currentImageIndex(), 0) << "frame " << i;
        executor->executeDrawCall(screenCall());
        executor->present();
        executor->endFrame();
    }
    // One render pass per layout in which an image arrives (new, or back from presentation), and
    // one pipeline for them all: they are compatible.
    EXPECT_GE(internals(*executor).renderPassCache().size(), 1u);
    EXPECT_LE(internals(*executor).renderPassCache().size(), 2u);
    EXPECT_EQ(internals(*executor).graphicsPipelineLookup().size(), 1u);
    EXPECT_FALSE(log.contains("Graphics API error"));
    EXPECT_EQ(context.validationErrors(), "");
}

} // namespace drawtest
} // namespace vistrel::renderer::vulkan::testing
