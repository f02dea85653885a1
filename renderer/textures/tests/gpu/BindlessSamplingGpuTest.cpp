// Scene textures sampled by a shader: a compute pass reads texel (0.5, 0.5) of every entry of the
// bindless table through its variable-count sampler array, and of every layer of a scene texture
// array, with the validation layer on.

#include "ComputeTestSupport.h"
#include "TextureGpuTest.h"
#include "VulkanExecutorTestAccess.h"

#include "textures/scene/SceneTextureManagementArrays.h"
#include "textures/scene/SceneTextureManagementBindless.h"

#include "rhi/DrawCall.h"
#include "rhi/ResourceBindings.h"
#include "rhi/Texture2DArray.h"
#include "rhi/TypedBuffers.h"
#include "vulkan/executor/CommandBuffer.h"
#include "vulkan/pipelines/DescriptorSetLayoutSpecification.h"

#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace vistrel::renderer::testing {
namespace {

using namespace TextureUtils;
using namespace TextureUtils::testing;
using namespace std::chrono_literals;
using vulkan::DescriptorSetLayoutSpecification;
using vulkan::internals;

// Each test fills a scene texture manager from small solid-colour images, waits for the loads, and
// compares what a compute pass, a sampler or a shader macro then shows with known values. The two
// shader texts below take their textures from set 0 and write one packed word per invocation into
// set 1, and the fixture's sample() builds the pipeline, binds both sets, dispatches and reads the
// words back. A test must attach its textures to the shared draw call before it calls sample(),
// which adds only the output buffer. Word i belongs to table entry or layer i, so results are
// looked up by texture id or layer and not by request order.
constexpr auto Compute = vk::ShaderStageFlagBits::eCompute;

// The array has no size in the shader, so the layout must use an unbounded binding. The index
// differs between invocations, which is why it is wrapped in nonuniformEXT, and the level is given
// explicitly because a compute shader has no derivatives to choose one from.
constexpr const char* BindlessShader = R"(#version 450
#extension GL_EXT_nonuniform_qualifier : require
layout(local_size_x = 1) in;
layout(set = 0, binding = 0) uniform sampler2D textures[];
layout(std430, set = 1, binding = 0) writeonly buffer Output { uint outputs[]; };
void main()
{
    uint i = gl_GlobalInvocationID.x;
    outputs[i] = packUnorm4x8(textureLod(textures[nonuniformEXT(i)], vec2(0.5), 0.0));
}
)";

// The third texture coordinate selects the layer and is not normalised: invocation 2 reads layer 2
// at its centre.
constexpr const char* ArrayShader = R"(#version 450
layout(local_size_x = 1) in;
layout(set = 0, binding = 0) uniform sampler2DArray layers;
layout(std430, set = 1, binding = 0) writeonly buffer Output { uint outputs[]; };
void main()
{
    uint i = gl_GlobalInvocationID.x;
    outputs[i] = packUnorm4x8(textureLod(layers, vec3(0.5, 0.5, float(i)), 0.0));
}
)";

// Fixture that runs one of the shader texts over the textures attached to its draw call and hands
// back what the shader read.
class SampledSceneTextures : public TextureGpuTest {
protected:
    void SetUp() override
    {
        TextureGpuTest::SetUp();
        // The name serves the draw call only; sample() makes its pipeline from the shader text it
        // is given.
        drawCall.addShader(rhi::shader::Type::COMPUTE, "SceneTextures.comp", "main", rhi::shader::NoShaderGroup);
    }
    void TearDown() override
    {
        // Lets go of the buffers and samplers the draw call still refers to before the base class
        // tears down its own state.
        drawCall = rhi::DrawCall();
        TextureGpuTest::TearDown();
    }

    // Runs the shader over `count` invocations and answers the packed RGBA words.
    std::vector<uint32_t> sample(const char* shader, DescriptorSetLayoutSpecification& textures, uint32_t count)
    {
        // Set 1 matches the Output block in the shaders; the caller's layout describes set 0.
        DescriptorSetLayoutSpecification outputSet{1};
        outputSet.withBindingAt(vk::DescriptorType::eStorageBuffer, 0, Compute, "Output", 1);
        // Four bytes per invocation, filled with zeros, so a word the shader never wrote reads as
        // transparent black and fails against the expected colours.
        const auto output = makeBuffer(count * 4, std::vector<uint32_t>(count, 0).data());
        rhi::StorageBufferBindingDefinition storage;
        storage.buffer = output;
        storage.access = rhi::BufferAccessDirectionFlagBits::WRITE;
        drawCall.attachResource("Output", storage);
        const auto pipeline = vulkan::testing::makeComputePipeline(device(), shader, {textures, outputSet});
        vulkan::PipelineBarrierBuilder barriers = internals(vulkanExecutor()).createPipelineBarrierBuilder();
        // The position in this list has to agree with the set numbers and with the list the
        // pipeline was made from: textures first, output second.
        const std::vector<DescriptorSetLayoutSpecification> layouts{textures, outputSet};
        // Looks up the resources by binding name in the draw call, and takes the barrier builder
        // along so that the barriers it needs can be recorded afterwards.
        const auto sets = internals(vulkanExecutor()).prepareDescriptorSets(layouts, drawCall, barriers);
        EXPECT_EQ(sets.size(), 2u);
        vulkan::CommandBuffer& commands =
            vulkanExecutor().requestCommandBuffer(vk::PipelineStageFlagBits::eComputeShader);
        // Recorded ahead of the dispatch, since a barrier only orders work that comes after it in
        // the command buffer.
        barriers.recordPipelineBarrierCommand(commands);
        internals(vulkanExecutor()).bindCurrentDescriptorSetsToPipeline(commands, *pipeline, sets);
        // The local size is 1, so count groups give exactly the invocations 0 to count - 1.
        commands.dispatchCompute(*pipeline, glm::uvec3(count, 1, 1));
        // The dispatch has to be finished before the buffer is read, or the words could still be
        // the initial zeros.
        finishGpuWork();
        const auto bytes = readBuffer(*output);
        std::vector<uint32_t> words(count);
        std::memcpy(words.data(), bytes.data(), count * 4);
        return words;
    }

    // Kept for the whole test, so textures attached once serve several sample() calls.
    rhi::DrawCall drawCall;
};

constexpr uint32_t word(uint32_t r, uint32_t g, uint32_t b, uint32_t a)
{
    // Same byte order as packUnorm4x8, red lowest: word(180, 60, 30, 255) is 0xFF1E3CB4. Channels
    // must stay within 0 to 255, or they spill into the next one.
    return r | (g << 8) | (b << 16) | (a << 24);
}

TEST_F(SampledSceneTextures, TheBindlessTableReachesTheShader)
{
    SceneTextureManagementBindless textures(installation, vulkanExecutor(), m_allocator);
    const auto brick = writeImage("s-brick.png", solidRgba({8, 8}, {180, 60, 30, 255}), {8, 8});
    const auto glass = writeImage("s-glass.png", solidRgba({4, 4}, {20, 40, 200, 128}), {4, 4});
    const auto brickId = textures.requestTexture({brick}, 0);
    SceneTextureRequest compressed{glass};
    compressed.compress = true;
    const auto glassId = textures.requestTexture(compressed, 1);
    // Asserted and not just expected, because everything below reads the loaded textures.
    ASSERT_TRUE(textures.finishLoading(20s));
    ASSERT_EQ(textures.getSceneTextureFromTextureId(glassId).texture->getGpuFormat(),
              rhi::TextureFormat::RGBA_COMPRESSED);

    DescriptorSetLayoutSpecification set{0};
    set.withUnboundedBindingAt(vk::DescriptorType::eCombinedImageSampler, 0, Compute, 0, "textures");
    drawCall.uniformSamplerArray("textures", textures.getSamplerArray());
    // Two invocations cover entries 0 and 1, so both ids have to be below 2 to index the words.
    const auto words = sample(BindlessShader, set, 2);
    EXPECT_EQ(words[brickId], word(180, 60, 30, 255));
    // BC3 from the fast encoder keeps a flat colour within one step of its 5:6:5 end points.
    const uint32_t g = words[glassId];
    // Five bits make steps of 255 / 31, about 8.2, for red and blue; six bits make steps of 255 /
    // 63, about 4, for green. Red 20 lies between 16 and 25, both within the tolerance of 8.
    EXPECT_NEAR(int(g & 0xFF), 20, 8);
    EXPECT_NEAR(int((g >> 8) & 0xFF), 40, 4);
    EXPECT_NEAR(int((g >> 16) & 0xFF), 200, 8);
    // Compared exactly, because BC3 stores its alpha end points with eight bits.
    EXPECT_EQ(g >> 24, 128u);

    // A released texture shows the white dummy in its entry.
    textures.decrementTextureUsage({brick}, 0);
    // The brick was requested once, so the one decrement above gives up its last use; the entry is
    // sampled again after this update.
    textures.updateSceneTextures();
    EXPECT_EQ(sample(BindlessShader, set, 2)[brickId], word(255, 255, 255, 255));
    EXPECT_EQ(validationErrors(), "");
}

// This device's sampler of a footprint longer than wide reads the same level whatever the
// anisotropy (a stripe pattern sampled eight texels long gives the same grey at 1x and 8x), so
// what the switch changes is checked at the samplers the bindless table hands the device.
TEST_F(SampledSceneTextures, SceneTexturesAreFilteredAnisotropicallyUnlessFilteredInSoftware)
{
    const auto file = writeImage("plain.png", solidRgba({8, 8}, {90, 90, 90, 255}), {8, 8});
    for (const bool software : {false, true}) {
        SCOPED_TRACE(software ? "software filtering" : "hardware filtering");
        const float anisotropy = software ? 1.0f : 8.0f;
        // Set before the manager is constructed, so each pass builds its samplers under the
        // setting it checks.
        context->registry.r_softwareTextureFiltering.set(software, SignalingMode::Emit);
        SceneTextureManagementBindless bindless(installation, vulkanExecutor(), m_allocator);
        const auto id = bindless.requestTexture({file}, 0);
        ASSERT_TRUE(bindless.finishLoading(20s));
        // The texture id is also the index into the sampler array's bindings, as it is in the
        // shader.
        const rhi::SamplerSpecification& sampler = bindless.getSamplerArray()->bindings[id].sampler;
        EXPECT_EQ(sampler.maxAnisotropy(), anisotropy);
        // Filtered either way the texture is trilinear with repeat.
        EXPECT_EQ(sampler.minFilter(), rhi::TextureFilter::LINEAR_MIPMAP_LINEAR);
        EXPECT_EQ(sampler.wrapS(), rhi::TextureWrapMode::REPEAT);
    }
    // The last pass leaves software filtering on, so it is switched off again here.
    context->registry.r_softwareTextureFiltering.set(false, SignalingMode::Emit);
    EXPECT_EQ(validationErrors(), "");
}

// The value of a global shader macro; nullopt when it is not defined.
std::optional<std::string> globalMacro(const rhi::shader::ShaderManager& shaders, const std::string& name)
{
    // A macro defined without a value yields an empty string, which is different from nullopt. The
    // tests below rely on this: "" means defined, nullopt means absent.
    for (const auto& [macro, value] : shaders.getGlobalUberParams().getMacros()) {
        if (macro == name) {
            return value;
        }
    }
    return std::nullopt;
}

// The macros every shader is built with follow the scene textures' settings: the shaders'
// own filtering and the YCoCg albedo switch with their variables while the scene textures live;
// without bindless textures the arrays' count and layer side; on the web path only the count.
TEST_F(SampledSceneTextures, TheShadersMacrosFollowTheSceneTextureSettings)
{
    CVarRegistry& registry = context->registry;
    const rhi::shader::ShaderManager& shaders = context->shaderManager;
    registry.m_compressAlbedo.set(2, SignalingMode::Emit);
    {
        // The scope ends this manager's life before the next kind is constructed, so the macros of
        // one are not checked while the other exists.
        SceneTextureManagementBindless bindless(installation, vulkanExecutor(), m_allocator);
        EXPECT_EQ(globalMacro(shaders, "BINDLESS"), "");
        EXPECT_EQ(globalMacro(shaders, "SOFTWARE_FILTERING"), std::nullopt);
        EXPECT_EQ(globalMacro(shaders, "ALBEDO_CoCgxY"), "");
        EXPECT_EQ(globalMacro(shaders, "NUM_TEX_ARRAYS"), std::nullopt);
        // Changed while the manager lives: the macro must follow without constructing it anew.
        registry.r_softwareTextureFiltering.set(true, SignalingMode::Emit);
        EXPECT_EQ(globalMacro(shaders, "SOFTWARE_FILTERING"), "");
        registry.m_compressAlbedo.set(0, SignalingMode::Emit);
        EXPECT_EQ(globalMacro(shaders, "ALBEDO_CoCgxY"), std::nullopt);
        EXPECT_EQ(globalMacro(shaders, "SYS_SPEC"), std::to_string(registry.sys_spec.value)) << "kept beside them";
    }
    // Software filtering is still on from the block above, which is why the arrays are expected to
    // define its macro from the start.
    registry.r_bindlessTextures.set(false, SignalingMode::Emit);
    registry.mac_textureResolution.set(glm::ivec2(256, 256), SignalingMode::Emit);
    {
        SceneTextureManagementArrays arrays(installation, vulkanExecutor(), m_allocator);
        EXPECT_EQ(globalMacro(shaders, "BINDLESS"), std::nullopt);
        EXPECT_EQ(globalMacro(shaders, "SOFTWARE_FILTERING"), "");
        EXPECT_EQ(globalMacro(shaders, "SCENE_TEXTURE_ARRAY_SIZE"), "256");
        EXPECT_EQ(globalMacro(shaders, "NUM_TEX_ARRAYS"), "5");
        registry.r_softwareTextureFiltering.set(false, SignalingMode::Emit);
        EXPECT_EQ(globalMacro(shaders, "SOFTWARE_FILTERING"), std::nullopt);
    }
    registry.sys_gpu.set(6, SignalingMode::Emit);
    // Switched on so that the absent macro below shows the web path leaving it out, and not merely
    // a variable that is off.
    registry.r_softwareTextureFiltering.set(true, SignalingMode::Emit);
    {
        SceneTextureManagementArrays web(installation, vulkanExecutor(), m_allocator);
        EXPECT_EQ(globalMacro(shaders, "NUM_TEX_ARRAYS"), "4");
        EXPECT_EQ(globalMacro(shaders, "SOFTWARE_FILTERING"), std::nullopt);
        EXPECT_EQ(globalMacro(shaders, "SCENE_TEXTURE_ARRAY_SIZE"), std::nullopt);
    }
    // Puts back the variables changed in this test, after the last manager is gone.
    registry.sys_gpu.set(7, SignalingMode::Emit);
    registry.r_softwareTextureFiltering.set(false, SignalingMode::Emit);
    registry.r_bindlessTextures.set(true, SignalingMode::Emit);
    registry.m_compressAlbedo.set(2, SignalingMode::Emit);
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(SampledSceneTextures, ArrayLayersReachTheShader)
{
    SceneTextureManagementArrays textures(installation, vulkanExecutor(), m_allocator);
    SceneTextureManagementBase::TexelBudgetSettings settings;
    // The same size as the images written below, so a layer holds each image without scaling.
    settings.arrayLayerResolution = glm::uvec2(8, 8);
    textures.setTexelBudgetSettings(settings);
    // Without block compression the sampled words can be compared exactly.
    textures.setAlbedoCompression(0);
    const std::array<std::array<uint8_t, 4>, 3> colours{{{200, 10, 10, 255}, {10, 200, 10, 255}, {10, 10, 200, 255}}};
    std::vector<SceneTextureManagementBase::TextureId> ids;
    for (size_t i = 0; i < colours.size(); ++i) {
        ids.push_back(textures.requestTexture(
            {writeImage("layer" + std::to_string(i) + ".png", solidRgba({8, 8}, colours[i]), {8, 8})}, i));
    }
    ASSERT_TRUE(textures.finishLoading(20s));
    const SceneTexture& first = textures.getSceneTextureFromTextureId(ids[0]);
    // Only this one array is bound, so the loop below also requires the other textures to share
    // its index.
    const auto array = textures.getSceneTextureArrays()[first.arrayIndex];
    ASSERT_TRUE(array);

    DescriptorSetLayoutSpecification set{0};
    set.withBindingAt(vk::DescriptorType::eCombinedImageSampler, 0, Compute, "layers", 1);
    drawCall.uniformSampler("layers", array, rhi::SamplerSpecification::LinearClampToEdge);
    const auto words = sample(ArrayShader, set, 3);
    for (size_t i = 0; i < colours.size(); ++i) {
        const SceneTexture& record = textures.getSceneTextureFromTextureId(ids[i]);
        EXPECT_EQ(record.arrayIndex, first.arrayIndex);
        // Indexed by the layer the manager assigned, which need not equal the request order; with
        // three invocations it must be 0, 1 or 2.
        EXPECT_EQ(words[static_cast<size_t>(record.layer)],
                  word(colours[i][0], colours[i][1], colours[i][2], colours[i][3]))
            << "layer " << record.layer;
    }
    EXPECT_EQ(validationErrors(), "");
}

// The shaders' own decoding of YCoCg-DXT5 texels, as the build installs it.
std::string yCoCgShader()
{
    std::ifstream file(vistrel::testing::binaryDir() / "lib" / "Shaders" / "Vistrel" / "Textures" / "YCoCg.glsl");
    std::stringstream text;
    text << file.rdbuf();
    // The #version line must come first in a shader, so the installed text is inserted after the
    // declarations and before main, which calls its decodeYCoCg. If the file cannot be read, that
    // function is undefined and the shader does not compile.
    return std::string(R"(#version 450
#extension GL_EXT_nonuniform_qualifier : require
layout(local_size_x = 1) in;
layout(set = 0, binding = 0) uniform sampler2D textures[];
layout(std430, set = 1, binding = 0) writeonly buffer Output { uint outputs[]; };
)") + text.str()
           + R"(
void main()
{
    uint i = gl_GlobalInvocationID.x;
    outputs[i] = packUnorm4x8(vec4(decodeYCoCg(textureLod(textures[nonuniformEXT(i)], vec2(0.5), 0.0)), 1.0));
}
)";
}

TEST_F(SampledSceneTextures, YCoCgAlbedoIsMarkedAndDecodesToItsColours)
{
    SceneTextureManagementBindless textures(installation, vulkanExecutor(), m_allocator);
    // The set mixes strong colours with a neutral grey, which has no chroma. The second colour's
    // alpha plays no part in the comparison.
    const std::array<std::array<uint8_t, 4>, 4> colours{
        {{180, 60, 30, 255}, {20, 40, 200, 128}, {128, 128, 128, 255}, {250, 250, 10, 255}}};
    std::vector<SceneTextureManagementBase::TextureId> ids;
    for (size_t i = 0; i < colours.size(); ++i) {
        SceneTextureRequest request{
            writeImage("ycocg" + std::to_string(i) + ".png", solidRgba({8, 8}, colours[i]), {8, 8})};
        request.ycocg = true;
        ids.push_back(textures.requestTexture(request, i));
    }
    ASSERT_TRUE(textures.finishLoading(20s));
    const std::vector<uint32_t> handles = textures.buildTextureHandleTable();
    for (size_t i = 0; i < colours.size(); ++i) {
        const SceneTexture& record = textures.getSceneTextureFromTextureId(ids[i]);
        ASSERT_EQ(record.pixelFormat, PixelFormat::PF_COCGXY);
        ASSERT_EQ(record.texture->getGpuFormat(), rhi::TextureFormat::RGBA_COMPRESSED) << "the device's BC3 blocks";
        // Request i was made for material i, so its handle is the first word of row i: the texture
        // id with the YCoCg flag set on top.
        EXPECT_EQ(handles[i * SceneTextureManagementBase::HandleWordsPerMaterial],
                  ids[i] | SceneTextureManagementBase::HandleYCoCgFlag);
    }

    DescriptorSetLayoutSpecification set{0};
    set.withUnboundedBindingAt(vk::DescriptorType::eCombinedImageSampler, 0, Compute, 0, "textures");
    drawCall.uniformSamplerArray("textures", textures.getSamplerArray());
    const std::string shader = yCoCgShader();
    const auto words = sample(shader.c_str(), set, static_cast<uint32_t>(colours.size()));
    for (size_t i = 0; i < colours.size(); ++i) {
        const uint32_t w = words[ids[i]];
        // Red, green and blue only, since the shader writes a constant 1.0 as alpha. Channel 1
        // shifts by 8 and so picks out green; the tolerance of 8 leaves room for the loss of block
        // compression.
        for (int channel = 0; channel < 3; ++channel) {
            EXPECT_NEAR(int((w >> (8 * channel)) & 0xFF), int(colours[i][size_t(channel)]), 8)
                << "colour " << i << " channel " << channel;
        }
    }
    EXPECT_EQ(validationErrors(), "");
}

} // namespace
} // namespace vistrel::renderer::testing
