// Vulkan shader units on the machine's device: graphics, compute and ray-tracing stage sets with
// their reflection merged over the stages, pipelines built from what the units hand out, the
// work-group size through specialisation constants, the ray-tracing group rules, failed units,
// and the shader manager's variants, installation folder and reload.

#include "ComputeTestSupport.h"

#include "vulkan/device/Device.h"
#include "vulkan/device/VulkanDebugMessageBuffer.h"
#include "VulkanTestSupport.h"

#include "vulkan/memory/BufferResource.h"
#include "vulkan/executor/CommandBuffer.h"
#include "vulkan/executor/CommandTarget.h"
#include "vulkan/pipelines/DescriptorPool.h"
#include "vulkan/pipelines/DescriptorSet.h"
#include "vulkan/pipelines/DescriptorSetLayout.h"
#include "vulkan/shader/ShaderManager.h"
#include "vulkan/shader/ShaderUnit.h"
#include "vulkan/shader/SpirvCompiler.h"

#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace vistrel::renderer::vulkan::testing::shader_unit_test {

using rhi::shader::ShaderFileList;
using rhi::shader::ShaderProgramFileIdentifier;
using rhi::shader::Type;
using rhi::shader::UberParams;
using rhi::shader::UniformType;
using ErrorType = rhi::RendererErrorState::ErrorStateType;
using Stage = vk::ShaderStageFlagBits;
using GroupType = vk::RayTracingShaderGroupTypeKHR;

// Passing this as the group size means that no size is requested, and a unit built with it is
// expected to have no specialisation constants. A size that is -1 in only some components still
// counts as a request.
constexpr glm::ivec3 NoGroupSize = rhi::shader::ShaderManager::DEFAULT_GROUP_SIZE;
constexpr uint32_t GraphicsMask = rhi::shader::ShaderManager::GraphicsStageMask;
constexpr uint32_t ComputeMask = rhi::shader::ShaderManager::ComputeStageMask;
constexpr uint32_t RayTracingMask = rhi::shader::ShaderManager::RayTracingStageMask;

// Gives the folder name for the running test. GoogleTest joins the parts of parameterised names
// with '/', which would split the name into nested folders, so '/' becomes '_'. It dereferences
// the current test info, which is null outside a running test, so call it only while one runs.
std::string testName()
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    std::replace(name.begin(), name.end(), '/', '_');
    return name;
}

// A fresh folder of shader files for the running test.
class ShaderFolder {
public:
    // Empties the folder before use, so files left by an earlier run of the same test cannot be
    // picked up. Removing a folder that does not exist is no error, so the first run takes the
    // same path. No destructor deletes the folder, so its files stay on disk after the test.
    ShaderFolder()
        : m_path(vistrel::testing::runRoot() / "shader-units" / testName())
    {
        std::filesystem::remove_all(m_path);
        std::filesystem::create_directories(m_path);
    }
    const std::filesystem::path& path() const noexcept { return m_path; }

    // Writing a name a second time truncates the old file, which the reload test uses to edit a
    // shader in place. The stream is a temporary that closes at the end of its statement, so the
    // content is on file before the path is returned. Binary mode keeps line ends as given.
    std::filesystem::path write(const std::string& name, const std::string& text) const
    {
        const std::filesystem::path file = m_path / name;
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
        return file;
    }
    // Takes compiled SPIR-V. The length comes from the vector because such code contains zero
    // bytes, which would end a C string early.
    std::filesystem::path write(const std::string& name, const std::vector<char>& bytes) const
    {
        const std::filesystem::path file = m_path / name;
        std::ofstream(file, std::ios::binary | std::ios::trunc)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return file;
    }

private:
    std::filesystem::path m_path;
};

// The entry point is fixed to "main". Graphics and compute files leave the group at its default,
// while the ray-tracing helpers pass one, since their stages are sorted by it.
ShaderProgramFileIdentifier fileOf(const std::filesystem::path& path, Type type,
                                   uint32_t group = rhi::shader::NoShaderGroup)
{
    return ShaderProgramFileIdentifier{type, path, "main", group};
}

// Receives what a unit hands out for pipeline creation. A stage entry can point into the unit, as
// its specialisation info does, so the unit has to outlive any use of these lists.
struct PipelineInfos {
    std::vector<vk::PipelineShaderStageCreateInfo> stages;
    std::vector<DescriptorSetLayoutSpecification> setLayouts;
    std::vector<vk::PushConstantRange> ranges;
    std::vector<std::string> names;
};

// Serves compute units too, because they use the same overload without ray-tracing groups. The
// lists start empty, so the result describes this one unit alone, and they stay empty for an
// invalid unit.
PipelineInfos graphicsInfos(const shader::ShaderUnit& unit)
{
    PipelineInfos infos;
    unit.getPipelineCreationInfos(infos.stages, infos.setLayouts, infos.ranges, infos.names);
    return infos;
}

// Derives from PipelineInfos so that TestPipelineLayout accepts it unchanged. There is one
// ray-generation group but a list for each other kind, in which the position is the shader's group
// number.
struct RayTracingInfos : PipelineInfos {
    vk::RayTracingShaderGroupCreateInfoKHR raygen;
    std::vector<vk::RayTracingShaderGroupCreateInfoKHR> hits;
    std::vector<vk::RayTracingShaderGroupCreateInfoKHR> misses;
    std::vector<vk::RayTracingShaderGroupCreateInfoKHR> callables;

    // Appends to whatever the lists already hold. Calling it twice on one object is therefore
    // different from filling two objects, and the duplicate-shader test depends on that.
    void fill(const shader::ShaderUnit& unit)
    {
        unit.getPipelineCreationInfos(stages, raygen, hits, misses, callables, setLayouts, ranges, names);
    }
};

// Answers null when the set or the binding is absent, which several tests use as the expected
// result. The pointer leads into the given list, so it is valid only while that list lives. On a
// temporary list it may only be compared within the same expression.
const vk::DescriptorSetLayoutBinding* findBinding(const std::vector<DescriptorSetLayoutSpecification>& sets,
                                                  uint32_t set, uint32_t binding)
{
    for (const DescriptorSetLayoutSpecification& description : sets) {
        if (description.set() != set) {
            continue;
        }
        for (const vk::DescriptorSetLayoutBinding& entry : description.bindings()) {
            if (entry.binding == binding) {
                return &entry;
            }
        }
    }
    return nullptr;
}

// The captured log, for failure messages.
std::string logText(const LogLines& log)
{
    std::string text;
    for (const std::string& line : log.lines()) {
        text += line + "\n";
    }
    return text;
}

// Sorts the kinds so that comparisons do not depend on the order in which a unit lists its stages.
// Vertex has a lower flag value than fragment and therefore comes first in the expected lists.
std::vector<Stage> stageKinds(const std::vector<vk::PipelineShaderStageCreateInfo>& stages)
{
    std::vector<Stage> kinds;
    for (const vk::PipelineShaderStageCreateInfo& stage : stages) {
        kinds.push_back(stage.stage);
    }
    std::sort(kinds.begin(), kinds.end());
    return kinds;
}

// The pipeline layout of a unit's set layouts (from the device's cache) and push-constant
// ranges; destroyed with this object.
class TestPipelineLayout {
public:
    // Works for graphics and ray-tracing infos alike, because it needs only the set layouts and
    // push-constant ranges.
    TestPipelineLayout(Device& device, const PipelineInfos& infos)
        : m_device(device)
    {
        std::vector<vk::DescriptorSetLayout> handles;
        uint32_t next = 0;
        for (const DescriptorSetLayoutSpecification& description : infos.setLayouts) {
            // Vulkan takes a layout's position in the handle array as its set number. With sets 0
            // and 2, the layout of set 2 would land at position 1 and no longer match the shaders,
            // so a gap is reported here.
            EXPECT_EQ(description.set(), next++) << "the test shaders use consecutive sets";
            sets.push_back(device.getOrCreateDescriptorSetLayout(description));
            handles.push_back(sets.back()->handle());
        }
        layout = device.getLogicalDevice().createPipelineLayout(vk::PipelineLayoutCreateInfo({}, handles, infos.ranges),
                                                                nullptr, device.getDispatcher());
    }
    ~TestPipelineLayout()
    {
        // The body of the destructor runs before the members are released, so the pipeline layout
        // goes first and the references to its set layouts after it.
        m_device.getLogicalDevice().destroyPipelineLayout(layout, nullptr, m_device.getDispatcher());
    }
    // A copy would hold the same handle and destroy it a second time.
    TestPipelineLayout(const TestPipelineLayout&) = delete;
    TestPipelineLayout& operator=(const TestPipelineLayout&) = delete;

    // Shares ownership of the set layouts whose handles went into the pipeline layout, which keeps
    // them alive for as long as this object exists.
    std::vector<std::shared_ptr<DescriptorSetLayout>> sets;
    vk::PipelineLayout layout;

private:
    Device& m_device;
};

// Types other than the three named get the format of four floats. At 16 bytes this is the largest
// format here, and it matches the 16-byte step between attributes in createGraphicsPipeline.
vk::Format vertexFormatOf(UniformType type)
{
    switch (type) {
    case UniformType::FLOAT:
        return vk::Format::eR32Sfloat;
    case UniformType::VEC2:
        return vk::Format::eR32G32Sfloat;
    case UniformType::VEC3:
        return vk::Format::eR32G32B32Sfloat;
    default:
        return vk::Format::eR32G32B32A32Sfloat;
    }
}

// Builds (and destroys) a graphics pipeline for one RGBA8 target from a unit's infos, with one
// vertex attribute per reflected input; the validation layer judges the result.
void createGraphicsPipeline(Device& device, const shader::ShaderUnit& unit)
{
    const PipelineInfos infos = graphicsInfos(unit);
    const vk::Device logical = device.getLogicalDevice();
    const auto& dispatcher = device.getDispatcher();
    // Declared before the render pass and the pipeline are created, so its destructor runs at the
    // end of the function, after both have been destroyed.
    const TestPipelineLayout layout(device, infos);

    // Clearing makes the old content irrelevant, so the attachment may start in the undefined
    // layout. No image is ever attached, because the render pass only gives the pipeline something
    // to be compatible with.
    const vk::AttachmentDescription color({}, vk::Format::eR8G8B8A8Unorm, vk::SampleCountFlagBits::e1,
                                          vk::AttachmentLoadOp::eClear, vk::AttachmentStoreOp::eStore,
                                          vk::AttachmentLoadOp::eDontCare, vk::AttachmentStoreOp::eDontCare,
                                          vk::ImageLayout::eUndefined, vk::ImageLayout::eColorAttachmentOptimal);
    const vk::AttachmentReference colorReference(0, vk::ImageLayout::eColorAttachmentOptimal);
    const vk::SubpassDescription subpass({}, vk::PipelineBindPoint::eGraphics, {}, colorReference);
    const vk::RenderPass renderPass =
        logical.createRenderPass(vk::RenderPassCreateInfo({}, color, subpass), nullptr, dispatcher);

    std::vector<vk::VertexInputAttributeDescription> attributes;
    uint32_t offset = 0;
    for (const rhi::shader::InterfaceVariable& input : unit.getShaderInputs().variables) {
        attributes.emplace_back(input.location, 0, vertexFormatOf(input.type), offset);
        // Attributes are spaced 16 bytes apart whatever their format, so no type overlaps the
        // next. For the lit shader, inPosition sits at 0 and inUv at 16, and the stride becomes
        // 32.
        offset += 16;
    }
    // The stride does not drop below 16, so a unit without vertex inputs still gets a binding with
    // a usable stride.
    const vk::VertexInputBindingDescription binding(0, std::max(offset, 16u), vk::VertexInputRate::eVertex);
    const vk::PipelineVertexInputStateCreateInfo vertexInput({}, binding, attributes);
    const vk::PipelineInputAssemblyStateCreateInfo assembly({}, vk::PrimitiveTopology::eTriangleList);
    const vk::Viewport viewport(0, 0, 16, 16, 0, 1);
    const vk::Rect2D scissor({0, 0}, {16, 16});
    const vk::PipelineViewportStateCreateInfo viewportState({}, viewport, scissor);
    vk::PipelineRasterizationStateCreateInfo rasterization;
    // The structure's default is 0, but Vulkan demands a width of exactly 1 unless the wide-lines
    // feature is enabled or the width is dynamic.
    rasterization.lineWidth = 1.0f;
    // The default is one sample per pixel, which has to agree with the sample count of the colour
    // attachment above.
    const vk::PipelineMultisampleStateCreateInfo multisample;
    vk::PipelineColorBlendAttachmentState blend;
    // The default mask is empty and would discard the fragment output, so the four channels are
    // switched on explicitly.
    blend.colorWriteMask = vk::ColorComponentFlagBits::eR | vk::ColorComponentFlagBits::eG
                           | vk::ColorComponentFlagBits::eB | vk::ColorComponentFlagBits::eA;
    const vk::PipelineColorBlendStateCreateInfo blendState({}, false, vk::LogicOp::eCopy, blend);
    // No dynamic state is given, so the viewport and scissor above are part of the pipeline. The
    // depth-stencil state may be null because the subpass has no depth attachment.
    const vk::GraphicsPipelineCreateInfo info({}, infos.stages, &vertexInput, &assembly, nullptr, &viewportState,
                                              &rasterization, &multisample, nullptr, &blendState, nullptr,
                                              layout.layout, renderPass, 0);
    const auto result =
        logical.createGraphicsPipeline(device.getPipelineCacheObject().handle(), info, nullptr, dispatcher);
    // An expectation rather than an assertion, so that the two destroy calls below still run when
    // it does not hold.
    EXPECT_EQ(result.result, vk::Result::eSuccess);
    logical.destroyPipeline(result.value, nullptr, dispatcher);
    logical.destroyRenderPass(renderPass, nullptr, dispatcher);
}

// A compute pipeline of the unit (its one stage, set layouts and push constants).
std::shared_ptr<TestComputePipeline> createComputePipeline(Device& device, const shader::ShaderUnit& unit)
{
    // The caller must have checked that the unit is valid: an invalid one yields no stages, and
    // the size expectation below does not stop the function before front() is called. The object
    // is not const because its ranges and names are moved out at the end.
    PipelineInfos infos = graphicsInfos(unit);
    EXPECT_EQ(infos.stages.size(), 1u);
    std::vector<std::shared_ptr<DescriptorSetLayout>> sets;
    std::vector<vk::DescriptorSetLayout> handles;
    for (const DescriptorSetLayoutSpecification& description : infos.setLayouts) {
        sets.push_back(device.getOrCreateDescriptorSetLayout(description));
        handles.push_back(sets.back()->handle());
    }
    const vk::Device logical = device.getLogicalDevice();
    // Unlike in createGraphicsPipeline, the layout is not destroyed in this function. It goes to
    // the returned pipeline object together with the pipeline, the resource releaser and the set
    // layouts it was made from.
    const vk::PipelineLayout layout = logical.createPipelineLayout(
        vk::PipelineLayoutCreateInfo({}, handles, infos.ranges), nullptr, device.getDispatcher());
    const auto result = logical.createComputePipeline(device.getPipelineCacheObject().handle(),
                                                      vk::ComputePipelineCreateInfo({}, infos.stages.front(), layout),
                                                      nullptr, device.getDispatcher());
    EXPECT_EQ(result.result, vk::Result::eSuccess);
    return std::make_shared<TestComputePipeline>(&device, &device.getResourceReleaser(), result.value, layout, sets,
                                                 infos.setLayouts, std::move(infos.ranges), std::move(infos.names),
                                                 "shader unit compute pipeline");
}

// A unit's tests on the compute-and-graphics device; shader texts are written per test.
class ShaderUnitTest : public DeviceTest {
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        context->errorState.setGraphicsApiMode(rhi::GraphicsApiMode::VULKAN);
    }

    // Constructs the unit directly, past the shader manager's cache, so two calls with equal
    // arguments give two units. Only the compiler is borrowed from the device's manager. A failed
    // build is still returned, so tests must ask isValid(). Compute tests have to pass their own
    // mask, because the default covers the graphics stages.
    std::shared_ptr<shader::ShaderUnit> build(const ShaderFileList& files, const UberParams& params = UberParams(),
                                              const glm::ivec3& groupSize = NoGroupSize, uint32_t mask = GraphicsMask)
    {
        return std::make_shared<shader::ShaderUnit>(files, params, groupSize, mask, &device(),
                                                    device().getShaderManager().getCompiler());
    }

    // GoogleTest creates a new fixture object for each test, with the test info already set, so
    // testName() works here and tests do not share files.
    ShaderFolder folder;
};

// One text holds both stages, and the macro defined for a stage selects its half. The vertex
// inputs are deliberately declared out of location order, and the sampler exists in the fragment
// half alone, so that sorting and stage merging can be told apart. The text has no #version line,
// and one is added by hand only where a test calls the compiler directly.
constexpr const char* LitShader = R"(// Both stages share the frame block and the draw parameters.
layout(set = 0, binding = 0) uniform Frame { mat4 viewProjection; vec4 tint; } frame;
layout(push_constant) uniform DrawParams { vec4 offset; } drawParams;

#if defined(_VERTEX_)
layout(location = 1) in vec2 inUv;
layout(location = 0) in vec3 inPosition;
layout(location = 0) out vec2 outUv;
void main()
{
    outUv = inUv;
    gl_Position = frame.viewProjection * vec4(inPosition, 1.0) + drawParams.offset;
}
#endif

#if defined(_FRAGMENT_)
layout(set = 0, binding = 1) uniform sampler2D albedo;
layout(location = 0) in vec2 inUv;
layout(location = 0) out vec4 outColor;
void main()
{
    outColor = texture(albedo, inUv) * frame.tint + drawParams.offset;
}
#endif
)";

TEST_F(ShaderUnitTest, AVertexAndFragmentUnitMergesItsStages)
{
    // With Type::AUTO the single file is tried for the stages of the mask, which gives the two
    // modules expected below.
    const auto unit = build({fileOf(folder.write("Lit.glsl", LitShader), Type::AUTO)});
    ASSERT_TRUE(unit->isValid());
    EXPECT_EQ(unit->getModuleCount(), 2u);
    EXPECT_FALSE(unit->hasSpecialization());

    const PipelineInfos infos = graphicsInfos(*unit);
    EXPECT_EQ(stageKinds(infos.stages), (std::vector<Stage>{Stage::eVertex, Stage::eFragment}));
    for (const vk::PipelineShaderStageCreateInfo& stage : infos.stages) {
        EXPECT_STREQ(stage.pName, "main");
        EXPECT_EQ(stage.pSpecializationInfo, nullptr);
    }
    ASSERT_EQ(infos.setLayouts.size(), 1u);
    const vk::DescriptorSetLayoutBinding* frame = findBinding(infos.setLayouts, 0, 0);
    const vk::DescriptorSetLayoutBinding* albedo = findBinding(infos.setLayouts, 0, 1);
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(albedo, nullptr);
    EXPECT_EQ(frame->descriptorType, vk::DescriptorType::eUniformBuffer);
    EXPECT_EQ(frame->stageFlags, Stage::eVertex | Stage::eFragment) << "the stages of a shared binding are merged";
    EXPECT_EQ(albedo->descriptorType, vk::DescriptorType::eCombinedImageSampler);
    EXPECT_EQ(albedo->stageFlags, vk::ShaderStageFlags(Stage::eFragment));
    EXPECT_NE(unit->lookupUniform("frame"), nullptr);
    EXPECT_NE(unit->lookupUniform("albedo"), nullptr);

    ASSERT_EQ(infos.ranges.size(), 1u) << "one range for the block both stages declare";
    EXPECT_EQ(infos.ranges[0].stageFlags, Stage::eVertex | Stage::eFragment);
    EXPECT_EQ(infos.ranges[0].offset, 0u);
    // The block holds one vec4, four floats of 4 bytes.
    EXPECT_EQ(infos.ranges[0].size, 16u);
    EXPECT_EQ(infos.names, std::vector<std::string>{"drawParams"});

    // The inputs are expected in order of location, not of declaration: inUv comes first in the
    // shader text but has location 1.
    const auto& inputs = unit->getShaderInputs().variables;
    ASSERT_EQ(inputs.size(), 2u);
    EXPECT_EQ(inputs[0].name, "inPosition");
    EXPECT_EQ(inputs[0].type, UniformType::VEC3);
    EXPECT_EQ(inputs[1].name, "inUv");
    EXPECT_EQ(inputs[1].location, 1u);
    // The unit's outputs are those of the fragment stage. The vertex stage's outUv is passed on
    // between the stages and must not appear here.
    const auto& outputs = unit->getShaderOutputs().variables;
    ASSERT_EQ(outputs.size(), 1u);
    EXPECT_EQ(outputs[0].name, "outColor");
    EXPECT_EQ(outputs[0].type, UniformType::VEC4);
    EXPECT_FALSE(unit->getShaderFixedComputeGroupsize().has_value());

    // The checks so far compare the infos with expected values. Creating a pipeline also shows
    // that the stages, layouts and vertex inputs fit together.
    createGraphicsPipeline(device(), *unit);
}

// Modules are kept per stage, so the later fragment file takes the place of the earlier one and
// three files leave two modules. Descriptor bindings add up over the files instead, and the
// binding of the replaced module stays in the set layout.
TEST_F(ShaderUnitTest, ALaterFileOfTheSameStageReplacesTheModuleButBothAreReflected)
{
    const auto vertex = folder.write("Plain.vert", "layout(location = 0) in vec3 inPosition;\n"
                                                   "void main() { gl_Position = vec4(inPosition, 1.0); }\n");
    const auto first = folder.write("First.frag", "layout(set = 0, binding = 2) uniform sampler2D first;\n"
                                                  "layout(location = 0) out vec4 color;\n"
                                                  "void main() { color = texture(first, vec2(0.5)); }\n");
    const auto second = folder.write("Second.frag", "layout(set = 0, binding = 3) uniform sampler2D second;\n"
                                                    "layout(location = 1) out vec4 other;\n"
                                                    "void main() { other = texture(second, vec2(0.5)); }\n");
    // The order of this list decides the result. With the two fragment files swapped, the
    // remaining output would be "color" instead of "other".
    const auto unit =
        build({fileOf(vertex, Type::VERTEX), fileOf(first, Type::FRAGMENT), fileOf(second, Type::FRAGMENT)});
    ASSERT_TRUE(unit->isValid());
    EXPECT_EQ(unit->getModuleCount(), 2u);
    const PipelineInfos infos = graphicsInfos(*unit);
    EXPECT_EQ(stageKinds(infos.stages), (std::vector<Stage>{Stage::eVertex, Stage::eFragment}));
    // Binding 2 belongs to the replaced file and binding 3 to the one that stayed.
    EXPECT_NE(findBinding(infos.setLayouts, 0, 2), nullptr);
    EXPECT_NE(findBinding(infos.setLayouts, 0, 3), nullptr);
    const auto& outputs = unit->getShaderOutputs().variables;
    ASSERT_EQ(outputs.size(), 1u) << "the outputs are the last fragment module's";
    EXPECT_EQ(outputs[0].name, "other");
}

TEST_F(ShaderUnitTest, BindlessArraysGetAVariableCountBinding)
{
    // The array without a size is the last binding of the set, as Vulkan requires for a binding
    // with a variable descriptor count. The index comes from a uniform, and nonuniformEXT is what
    // needs the extension.
    const auto file = folder.write("Bindless.frag", R"(#extension GL_EXT_nonuniform_qualifier : require
layout(set = 0, binding = 0) uniform Material { uint index; } material;
layout(set = 0, binding = 1) uniform sampler2D fixedTextures[3];
layout(set = 0, binding = 2) uniform sampler2D textures[];
layout(location = 0) out vec4 color;
void main()
{
    color = texture(textures[nonuniformEXT(material.index)], vec2(0.5)) + texture(fixedTextures[1], vec2(0.5));
}
)");
    const auto unit = build({fileOf(file, Type::FRAGMENT)});
    ASSERT_TRUE(unit->isValid());
    const PipelineInfos infos = graphicsInfos(*unit);
    ASSERT_EQ(infos.setLayouts.size(), 1u);
    const DescriptorSetLayoutSpecification& set = infos.setLayouts[0];
    ASSERT_EQ(set.size(), 3u);
    const vk::DescriptorSetLayoutBinding* fixed = findBinding(infos.setLayouts, 0, 1);
    const vk::DescriptorSetLayoutBinding* unbounded = findBinding(infos.setLayouts, 0, 2);
    ASSERT_NE(fixed, nullptr);
    ASSERT_NE(unbounded, nullptr);
    EXPECT_EQ(fixed->descriptorCount, 3u);
    EXPECT_TRUE(set.hasVariableBindingSize());
    EXPECT_TRUE(set.hasUpdateAfterBind());
    // isUnboundedBinding() takes the position within the set's binding list, not the binding
    // number. The pointer from findBinding leads into that same list, so subtracting its start
    // gives the position.
    const size_t unboundedIndex = static_cast<size_t>(unbounded - set.bindings().data());
    EXPECT_TRUE(set.isUnboundedBinding(unboundedIndex));
    EXPECT_FALSE(set.isUnboundedBinding(static_cast<size_t>(fixed - set.bindings().data())));
    // The four descriptors of the module before the array are reserved from the device limit.
    EXPECT_EQ(unbounded->descriptorCount,
              detail::unboundedDescriptorCountForType(vk::DescriptorType::eCombinedImageSampler, 4));
    // The 4 passed above is one uniform buffer plus the three fixed textures. The comparison alone
    // would also hold if both sides were zero, so the count is checked to be positive as well.
    EXPECT_GT(unbounded->descriptorCount, 0u);
    // Has the device accept the layout with the large count and the flags for variable size and
    // update after bind.
    EXPECT_NE(device().getOrCreateDescriptorSetLayout(set), nullptr);
}

// The x size can be changed in two ways: by the macro while the text is compiled, and by constant
// 10 when the pipeline is created. The y size is fixed at 2 and z defaults to 1. The last
// component is the marker 7, which shows that the shader really wrote the buffer.
constexpr const char* SizeShader = R"(// Reports the work-group size it runs with.
#ifndef COMPUTE_GROUP_SIZE_X
#define COMPUTE_GROUP_SIZE_X 8
#endif
layout(local_size_x = COMPUTE_GROUP_SIZE_X, local_size_x_id = 10, local_size_y = 2) in;
layout(std430, set = 0, binding = 0) buffer Result { uvec4 size; };
void main()
{
    size = uvec4(gl_WorkGroupSize, 7u);
}
)";

// Dispatches one work group of the unit and answers what the shader wrote.
glm::uvec4 runSizeShader(Device& device, const shader::ShaderUnit& unit)
{
    const std::shared_ptr<TestComputePipeline> pipeline = createComputePipeline(device, unit);
    // 16 bytes hold exactly the one uvec4 that the shader writes.
    const std::shared_ptr<BufferResource> result = makeHostBuffer(device, 16, "work-group size");
    const DescriptorSetLayoutSpecification& set = pipeline->getSetLayoutDescriptions().at(0);
    // The pool is sized for one set of this layout. Pool, set and buffer are declared outside the
    // command scope, so they outlive the recorded commands.
    auto pool = std::make_shared<DescriptorPool>(device.createDescriptorPool("size pool", set, 1));
    std::shared_ptr<DescriptorSet> descriptors = DescriptorPool::AllocateDescriptorSet(pool, 0);
    const vk::DescriptorBufferInfo bufferInfo(result->handle(), 0, VK_WHOLE_SIZE);
    vk::WriteDescriptorSet write({}, 0, 0, 1, vk::DescriptorType::eStorageBuffer, nullptr, &bufferInfo);
    // The descriptor is written before the set is bound, because a set without update after bind
    // must not change once a command buffer that uses it has been recorded.
    descriptors->update(&write, 1);
    {
        // The inner scope ends the life of the command object before the buffer is read. Without
        // it the object would live to the end of the function, past the copy of the result.
        CommandTarget::AutoSubmitCommand commands =
            device.defaultComputeCommandTarget().allocateAndExecuteOneTimeBuffer();
        commands.bindDescriptorSets(vk::PipelineBindPoint::eCompute, *pipeline, 0, descriptors->handle(), 1);
        commands.dispatchCompute(*pipeline, glm::uvec3(1, 1, 1));
        // Makes the shader's write visible to reads by the host. Waiting for the dispatch to
        // finish would not by itself guarantee that the mapped memory shows the new values.
        const vk::MemoryBarrier toHost(vk::AccessFlagBits::eShaderWrite, vk::AccessFlagBits::eHostRead);
        commands.pipelineBarrier(vk::PipelineStageFlagBits::eComputeShader, vk::PipelineStageFlagBits::eHost, toHost);
    }
    glm::uvec4 size;
    std::memcpy(&size, result->map(), sizeof(size));
    result->unmap();
    return size;
}

// Baseline for the next two tests. Reflection and the running shader must agree on 8, 2, 1 when
// neither the macro nor the constant is set.
TEST_F(ShaderUnitTest, AComputeUnitWithoutARequestedSizeKeepsItsOwn)
{
    const auto unit =
        build({fileOf(folder.write("Size.comp", SizeShader), Type::COMPUTE)}, {}, NoGroupSize, ComputeMask);
    ASSERT_TRUE(unit->isValid());
    EXPECT_FALSE(unit->hasSpecialization());
    const PipelineInfos infos = graphicsInfos(*unit);
    ASSERT_EQ(infos.stages.size(), 1u);
    EXPECT_EQ(infos.stages[0].stage, Stage::eCompute);
    EXPECT_EQ(infos.stages[0].pSpecializationInfo, nullptr);
    ASSERT_TRUE(unit->getShaderFixedComputeGroupsize().has_value());
    EXPECT_EQ(*unit->getShaderFixedComputeGroupsize(), glm::uvec3(8, 2, 1));
    EXPECT_EQ(runSizeShader(device(), *unit), glm::uvec4(8, 2, 1, 7));
}

// Requests 64 for x and leaves y and z open with -1. The size travels both ways here, in the text
// and in the constants, so the result of the run cannot tell which one took effect. The
// precompiled test separates them.
TEST_F(ShaderUnitTest, ARequestedSizeReachesTheShaderThroughSpecialisationConstants)
{
    const auto unit =
        build({fileOf(folder.write("Size.comp", SizeShader), Type::COMPUTE)}, {}, glm::ivec3(64, -1, -1), ComputeMask);
    ASSERT_TRUE(unit->isValid());
    ASSERT_TRUE(unit->hasSpecialization());
    const vk::SpecializationInfo& specialization = unit->getSpecializationInfo();
    ASSERT_EQ(specialization.mapEntryCount, 3u);
    // Entry 0 is constant 10 at offset 0, entry 1 is constant 11 at offset 4 and entry 2 is
    // constant 12 at offset 8, which makes up the 12 bytes of data checked next.
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(specialization.pMapEntries[i].constantID, 10 + i);
        EXPECT_EQ(specialization.pMapEntries[i].offset, 4 * i);
        EXPECT_EQ(specialization.pMapEntries[i].size, 4u);
    }
    ASSERT_EQ(specialization.dataSize, 12u);
    int32_t data[3];
    std::memcpy(data, specialization.pData, sizeof(data));
    EXPECT_EQ(data[0], 64);
    // The open components are handed over as -1. That has no effect on this shader, because it
    // declares only constant 10 and Vulkan ignores map entries for constants a module lacks.
    EXPECT_EQ(data[1], -1);
    EXPECT_EQ(data[2], -1);
    const PipelineInfos infos = graphicsInfos(*unit);
    ASSERT_EQ(infos.stages.size(), 1u);
    // Compares addresses: the stage refers to the unit's own specialisation data, not to a copy,
    // so the unit must still exist when the pipeline is created.
    EXPECT_EQ(infos.stages[0].pSpecializationInfo, &specialization);
    // The loader wrote the size into the text as well.
    EXPECT_EQ(*unit->getShaderFixedComputeGroupsize(), glm::uvec3(64, 2, 1));
    // 64 times 2 makes 128 invocations, which is no more than the minimum limit that Vulkan
    // guarantees for a work group.
    EXPECT_EQ(runSizeShader(device(), *unit), glm::uvec4(64, 2, 1, 7));
}

// A binary can no longer be changed through the macro, so a run with 32 proves that the
// specialisation constant alone sets the size.
TEST_F(ShaderUnitTest, APrecompiledModuleTakesTheRequestedSizeOnlyThroughSpecialisation)
{
    std::string text = SizeShader;
    // The text goes straight to the compiler here, so the version line that the shader file lacks
    // has to be put in front.
    text = "#version 460\n" + text;
    // Compiled without the size macro, so the module carries the default of 8 while constant 10
    // stays open for specialisation.
    const std::vector<char> code =
        device().getShaderManager().getCompiler().compileGlslSource(text, Type::COMPUTE, "main", "Size.comp");
    const auto file = folder.write("Size.comp.spirv", code);
    const auto unit = build({fileOf(file, Type::COMPUTE)}, {}, glm::ivec3(32, -1, -1), ComputeMask);
    ASSERT_TRUE(unit->isValid());
    EXPECT_EQ(unit->getModuleCount(), 1u);
    EXPECT_EQ(*unit->getShaderFixedComputeGroupsize(), glm::uvec3(8, 2, 1)) << "the module's own declaration";
    // The reflected size and the size in effect differ here, 8 against 32. Code that reads
    // getShaderFixedComputeGroupsize() for a precompiled module gets the declared size, not the
    // specialised one.
    EXPECT_EQ(runSizeShader(device(), *unit), glm::uvec4(32, 2, 1, 7));
}

// Only the fragment half is faulty, while the vertex half compiles. The unit must still end up
// with no modules at all, not with half a pipeline.
TEST_F(ShaderUnitTest, AFailedCompilationLeavesAnInvalidUnitAndReportsTheCompilerMessage)
{
    const auto file = folder.write("Broken.glsl", "#if defined(_VERTEX_)\nvoid main() { gl_Position = vec4(0.0); }\n"
                                                  "#endif\n#if defined(_FRAGMENT_)\nvoid main() { undefinedCall(); }\n"
                                                  "#endif\n");
    // The parameter changes nothing in the shader. It is there so that the log line has a
    // descriptive text for the variant to show.
    UberParams params("BROKEN_VARIANT");
    const auto unit = build({fileOf(file, Type::AUTO)}, params);
    EXPECT_FALSE(unit->isValid());
    EXPECT_EQ(unit->getModuleCount(), 0u);
    const PipelineInfos infos = graphicsInfos(*unit);
    EXPECT_TRUE(infos.stages.empty());
    EXPECT_TRUE(infos.setLayouts.empty());
    EXPECT_TRUE(infos.ranges.empty());
    EXPECT_TRUE(infos.names.empty());

    EXPECT_EQ(context->errorState.getLastErrorType(), ErrorType::ShaderCompilerError);
    const std::string message = context->errorState.getLastErrorDescription();
    EXPECT_NE(message.find("undefinedCall"), std::string::npos) << message;
    EXPECT_EQ(message.find("Compilation of"), std::string::npos) << "the compiler's message alone is recorded";
    // The log carries more than the error state: the file path goes in front of the compiler's
    // message and the parameters follow it, while the error state holds the message by itself.
    const std::string logged = "Vulkan shader compilation failed: Compilation of " + file.string()
                               + " failed: " + message + " UberParams:" + params.getDescriptiveLine();
    EXPECT_TRUE(log.contains(logged)) << logged;
}

TEST_F(ShaderUnitTest, UnitsThatCannotBeBuiltAreInvalidAndHandOutNothing)
{
    // A compute module with two entry points cannot tell its work-group size.
    const std::vector<char> code = device().getShaderManager().getCompiler().compileGlslSource(
        "#version 460\nlayout(local_size_x = 4) in;\nvoid main() {}\n", Type::COMPUTE, "main", "Twin.comp");
    // SPIR-V is a stream of 32-bit words, so the bytes are copied into words before they are
    // edited.
    std::vector<uint32_t> words(code.size() / 4);
    std::memcpy(words.data(), code.data(), code.size());
    // The SPIR-V header takes five words, so the first instruction starts at index 5.
    size_t at = 5;
    // The first word of an instruction holds the opcode in its lower 16 bits and its length in
    // words in the upper 16. The walk jumps from instruction to instruction until it meets opcode
    // 15, OpEntryPoint.
    while (at < words.size() && (words[at] & 0xFFFFu) != 15u) {
        at += words[at] >> 16;
    }
    ASSERT_LT(at, words.size());
    // The instruction is copied out first, because inserting into the vector would invalidate
    // iterators into it.
    std::vector<uint32_t> entry(words.begin() + static_cast<std::ptrdiff_t>(at),
                                words.begin() + static_cast<std::ptrdiff_t>(at + (words[at] >> 16)));
    // Word 0 is the opcode and length, word 1 the execution model and word 2 the function, so the
    // name starts at word 3. "twin" is as long as "main", so the terminating zero and the
    // instruction length stay correct.
    std::memcpy(&entry[3], "twin", 4);
    // Both entry points now refer to the same function and differ only in name.
    words.insert(words.begin() + static_cast<std::ptrdiff_t>(at), entry.begin(), entry.end());
    std::vector<char> twin(words.size() * 4);
    std::memcpy(twin.data(), words.data(), twin.size());

    struct Case {
        const char* label;
        ShaderFileList files;
        uint32_t mask;
        const char* logged;
    };
    const Case cases[] = {
        {"missing file", {fileOf(folder.path() / "Missing.glsl", Type::AUTO)}, GraphicsMask, "Shader loading failed"},
        {"no stage of the mask",
         {fileOf(folder.write("Empty.glsl", "// nothing\n"), Type::AUTO)},
         GraphicsMask,
         "Shader loading failed"},
        {"two entry points",
         {fileOf(folder.write("Twin.comp.spirv", twin), Type::COMPUTE)},
         ComputeMask,
         "Vulkan shader compilation failed: Multiple entry points found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The first two cases expect the same text, so a message left over from one case could
        // otherwise satisfy the next.
        log.clear();
        const auto unit = build(c.files, {}, NoGroupSize, c.mask);
        EXPECT_FALSE(unit->isValid());
        EXPECT_EQ(unit->getModuleCount(), 0u);
        EXPECT_TRUE(unit->getPushConstantRanges().empty());
        EXPECT_TRUE(unit->getUniformSets().empty());
        // The module with two entry points does declare a size, but the unit must not report it,
        // because the build was refused.
        EXPECT_FALSE(unit->getShaderFixedComputeGroupsize().has_value());
        const PipelineInfos infos = graphicsInfos(*unit);
        EXPECT_TRUE(infos.stages.empty());
        EXPECT_TRUE(infos.setLayouts.empty());
        EXPECT_TRUE(log.contains(c.logged));
    }
}

// Ray-tracing units need a device with ray-tracing pipelines (and SPIR-V 1.4 from the compiler).
class RayTracingUnitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        context = std::make_unique<DeviceContext>();
        context->errorState.setGraphicsApiMode(rhi::GraphicsApiMode::VULKAN);
        // The extensions belong together: ray-tracing pipelines need SPIR-V 1.4 and acceleration
        // structures. Those in turn need float controls, and descriptor indexing, buffer device
        // addresses and deferred host operations.
        context->initDevice(DeviceAspectFlagBits::Compute | DeviceAspectFlagBits::Graphics, [](Device& device) {
            using E = ExtensionSupportFlagBits;
            device.setRequiredDeviceExtensions(E::DescriptorIndexing | E::BufferDeviceAddress
                                               | E::DeferredHostOperations | E::AccelerationStructure
                                               | E::ShaderFloatControls | E::Spirv14 | E::RayTracingPipeline);
        });
        // A fatal failure during set-up makes GoogleTest skip the test body, so the tests do not
        // run on a device without ray tracing. TearDown still runs.
        ASSERT_TRUE(context->device->isUsingHardwareAcceleratedRaytracing());
    }
    void TearDown() override
    {
        // The shutdown check needs the living context, so it comes before the reset.
        context->expectCleanShutdown();
        context.reset();
    }

    // Puts the extension line in front of the body, which lets the shader texts below leave it
    // out. The directive has to come before any other shader code.
    std::filesystem::path write(const std::string& name, const std::string& body) const
    {
        return folder.write(name, "#extension GL_EXT_ray_tracing : require\n" + body);
    }
    std::shared_ptr<shader::ShaderUnit> build(const ShaderFileList& files)
    {
        return std::make_shared<shader::ShaderUnit>(files, UberParams(), NoGroupSize, RayTracingMask,
                                                    context->device.get(),
                                                    context->device->getShaderManager().getCompiler());
    }
    // The payload at location 0 is the one that the hit and miss shaders below receive. The group
    // defaults to 0, the only one accepted for ray generation, and the refusal test passes other
    // values.
    ShaderProgramFileIdentifier rayGeneration(uint32_t group = 0) const
    {
        return fileOf(write("Trace.rgen", R"(layout(set = 0, binding = 0) uniform accelerationStructureEXT scene;
layout(set = 0, binding = 1, rgba8) uniform image2D result;
layout(location = 0) rayPayloadEXT vec4 payload;
void main()
{
    traceRayEXT(scene, gl_RayFlagsNoneEXT, 0xFF, 0, 0, 0, vec3(0.0), 0.0, vec3(0.0, 0.0, 1.0), 10.0, 0);
    imageStore(result, ivec2(gl_LaunchIDEXT.xy), payload);
}
)"),
                      Type::RAY_GENERATION, group);
    }
    // Calls with different groups write the same file again with the same text. The identifiers
    // then share a path and differ only in the group, and the unit still makes a module for each.
    ShaderProgramFileIdentifier closestHit(uint32_t group) const
    {
        return fileOf(write("Hit.rchit", "layout(location = 0) rayPayloadInEXT vec4 payload;\n"
                                         "void main() { payload = vec4(1.0); }\n"),
                      Type::CLOSEST_HIT, group);
    }
    ShaderProgramFileIdentifier anyHit(uint32_t group) const
    {
        return fileOf(write("Alpha.rahit", "void main() { ignoreIntersectionEXT; }\n"), Type::ANY_HIT, group);
    }
    ShaderProgramFileIdentifier intersection(uint32_t group) const
    {
        return fileOf(write("Sphere.rint", "hitAttributeEXT vec2 attributes;\n"
                                           "void main() { attributes = vec2(0.5); reportIntersectionEXT(1.0, 0u); }\n"),
                      Type::INTERSECTION, group);
    }
    ShaderProgramFileIdentifier miss(uint32_t group) const
    {
        return fileOf(write("Sky.rmiss", "layout(location = 0) rayPayloadInEXT vec4 payload;\n"
                                         "void main() { payload = vec4(0.25); }\n"),
                      Type::MISS, group);
    }

    ShaderFolder folder;
    LogLines log;
    // Declared after the log, so the context is destroyed before it if TearDown has not already
    // released it.
    std::unique_ptr<DeviceContext> context;
};

TEST_F(RayTracingUnitTest, StagesAreSortedIntoTheirGroupsAndMakeAPipeline)
{
    // The files are listed out of group order and one hit group is left out on purpose. The
    // closest-hit and miss files appear twice under different groups, which gives seven modules
    // from five files.
    const auto unit =
        build({rayGeneration(), closestHit(0), anyHit(3), intersection(1), closestHit(1), miss(0), miss(1)});
    ASSERT_TRUE(unit->isValid()) << logText(log);
    EXPECT_EQ(unit->getModuleCount(), 7u);
    RayTracingInfos infos;
    infos.fill(*unit);
    ASSERT_EQ(infos.stages.size(), 7u);
    // Unused shader slots hold the largest 32-bit value, which would be far out of range as an
    // index. The lambda answers eAll for such a slot, a value that no check expects, so the test
    // fails instead of reading past the list.
    const auto stageAt = [&infos](uint32_t index) {
        return index < infos.stages.size() ? infos.stages[index].stage : Stage::eAll;
    };
    EXPECT_EQ(infos.raygen.type, GroupType::eGeneral);
    EXPECT_EQ(stageAt(infos.raygen.generalShader), Stage::eRaygenKHR);

    ASSERT_EQ(infos.hits.size(), 4u) << "an any-hit shader in group 3 grows the hit groups to four";
    EXPECT_EQ(infos.hits[0].type, GroupType::eTrianglesHitGroup);
    EXPECT_EQ(stageAt(infos.hits[0].closestHitShader), Stage::eClosestHitKHR);
    EXPECT_EQ(infos.hits[0].anyHitShader, VK_SHADER_UNUSED_KHR);
    // The intersection shader makes group 1 procedural. Groups without one count as triangle
    // groups.
    EXPECT_EQ(infos.hits[1].type, GroupType::eProceduralHitGroup);
    EXPECT_EQ(stageAt(infos.hits[1].intersectionShader), Stage::eIntersectionKHR);
    EXPECT_EQ(stageAt(infos.hits[1].closestHitShader), Stage::eClosestHitKHR);
    // No file names group 2. It exists only because the list reaches to group 3, and its slots are
    // all marked unused.
    EXPECT_EQ(infos.hits[2].type, GroupType::eTrianglesHitGroup);
    EXPECT_EQ(infos.hits[2].closestHitShader, VK_SHADER_UNUSED_KHR);
    EXPECT_EQ(infos.hits[2].anyHitShader, VK_SHADER_UNUSED_KHR);
    EXPECT_EQ(infos.hits[2].intersectionShader, VK_SHADER_UNUSED_KHR);
    EXPECT_EQ(infos.hits[3].type, GroupType::eTrianglesHitGroup);
    EXPECT_EQ(stageAt(infos.hits[3].anyHitShader), Stage::eAnyHitKHR);
    EXPECT_EQ(infos.hits[3].closestHitShader, VK_SHADER_UNUSED_KHR);
    ASSERT_EQ(infos.misses.size(), 2u);
    EXPECT_TRUE(infos.callables.empty());
    // The groups are created by growing lists, so the fixed fields are checked too: a wrong
    // structure type or a stray pointer would make the pipeline creation invalid.
    for (const auto* group : {&infos.misses[0], &infos.misses[1]}) {
        EXPECT_EQ(group->type, GroupType::eGeneral);
        EXPECT_EQ(group->sType, vk::StructureType::eRayTracingShaderGroupCreateInfoKHR);
        EXPECT_EQ(group->pNext, nullptr);
        EXPECT_EQ(group->pShaderGroupCaptureReplayHandle, nullptr);
    }
    EXPECT_EQ(stageAt(infos.misses[0].generalShader), Stage::eMissKHR);
    EXPECT_EQ(stageAt(infos.misses[1].generalShader), Stage::eMissKHR);
    EXPECT_NE(infos.misses[0].generalShader, infos.misses[1].generalShader);
    // Every stage sits in exactly one group.
    std::vector<uint32_t> used;
    for (const auto* list : {&infos.hits, &infos.misses, &infos.callables}) {
        for (const auto& group : *list) {
            for (uint32_t index :
                 {group.generalShader, group.closestHitShader, group.anyHitShader, group.intersectionShader}) {
                if (index != VK_SHADER_UNUSED_KHR) {
                    used.push_back(index);
                }
            }
        }
    }
    used.push_back(infos.raygen.generalShader);
    std::sort(used.begin(), used.end());
    // A stage used twice would show up as a repeated number and a forgotten one as a gap.
    EXPECT_EQ(used, (std::vector<uint32_t>{0, 1, 2, 3, 4, 5, 6}));

    ASSERT_EQ(infos.setLayouts.size(), 1u);
    const vk::DescriptorSetLayoutBinding* scene = findBinding(infos.setLayouts, 0, 0);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->descriptorType, vk::DescriptorType::eAccelerationStructureKHR);
    EXPECT_EQ(scene->stageFlags, vk::ShaderStageFlags(Stage::eRaygenKHR));

    Device& device = *context->device;
    const TestPipelineLayout layout(device, infos);
    // The groups go into one array: one for ray generation, four hit groups and two miss groups,
    // seven in total. Their shader numbers index the common stage list, so joining the lists
    // requires no renumbering.
    std::vector<vk::RayTracingShaderGroupCreateInfoKHR> groups{infos.raygen};
    groups.insert(groups.end(), infos.hits.begin(), infos.hits.end());
    groups.insert(groups.end(), infos.misses.begin(), infos.misses.end());
    groups.insert(groups.end(), infos.callables.begin(), infos.callables.end());
    // A recursion depth of 1 is enough, because only the ray-generation shader traces rays.
    const vk::RayTracingPipelineCreateInfoKHR info({}, infos.stages, groups, 1, nullptr, nullptr, nullptr,
                                                   layout.layout);
    // The first argument is the deferred operation. With null the pipeline is built within the
    // call.
    const auto result = device.getLogicalDevice().createRayTracingPipelineKHR(
        nullptr, device.getPipelineCacheObject().handle(), info, nullptr, device.getDispatcher());
    EXPECT_EQ(result.result, vk::Result::eSuccess);
    device.getLogicalDevice().destroyPipeline(result.value, nullptr, device.getDispatcher());
}

TEST_F(RayTracingUnitTest, BadGroupLayoutsAreRefused)
{
    struct Case {
        const char* label;
        ShaderFileList files;
        const char* message;
    };
    // Written through the folder itself, not through the fixture's write(), because a plain
    // compute shader does not need the ray-tracing extension line.
    const std::filesystem::path compute = folder.write("Plain.comp", "layout(local_size_x = 1) in;\nvoid main() {}\n");
    const Case cases[] = {
        {"ray generation in group 1", {rayGeneration(1)}, "Ray generation shader must be in the first group."},
        {"ray generation without group",
         {rayGeneration(rhi::shader::NoShaderGroup)},
         "Ray generation shader must be in the first group."},
        {"compute stage",
         {rayGeneration(), fileOf(compute, Type::COMPUTE)},
         "Shader type not allowed in ray tracing pipeline."},
        {"miss shader without group", {miss(rhi::shader::NoShaderGroup)}, "Ray tracing shader without a shader group."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const auto unit = build(c.files);
        // Building a unit does not check the groups. The rules apply only when the pipeline infos
        // are requested, and a violation then comes as an exception.
        ASSERT_TRUE(unit->isValid());
        RayTracingInfos infos;
        try {
            infos.fill(*unit);
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
        // A refused call does not roll back what it has already appended, so the lists must not be
        // used for a pipeline after the exception.
        EXPECT_FALSE(infos.stages.empty()) << "the stages appended so far stay";
        EXPECT_LE(infos.stages.size(), c.files.size());
    }
}

// Two shaders of one kind in one group: the lists handed in are extended, not replaced, so a
// second pass over the same lists meets every group already taken.
TEST_F(RayTracingUnitTest, TwoShadersOfOneKindInAGroupAreRefused)
{
    struct Case {
        const char* label;
        ShaderProgramFileIdentifier file;
        const char* message;
    };
    const Case cases[] = {
        {"any hit", anyHit(2), "More than one any hit shader in the same group."},
        {"closest hit", closestHit(0), "More than one closest hit shader in the same group."},
        {"intersection", intersection(1), "More than one intersection shader in the same group."},
        {"miss", miss(3), "More than one miss shader in the same group."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const auto unit = build({c.file});
        ASSERT_TRUE(unit->isValid()) << logText(log);
        RayTracingInfos infos;
        // The first pass has to succeed, which also shows that infos can be filled without any
        // ray-generation shader in the unit.
        infos.fill(*unit);
        ASSERT_EQ(infos.stages.size(), 1u);
        try {
            infos.fill(*unit);
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
        // The stage is appended before its group is checked, so the refused second pass still
        // leaves its entry behind.
        EXPECT_EQ(infos.stages.size(), 2u);
        const size_t groups = infos.hits.size() + infos.misses.size() + infos.callables.size();
        // Only one of the three lists is in use per case, so their sum is its length. The any-hit
        // shader in group 2 needs three groups and the miss shader in group 3 needs four, and the
        // second pass must not add more.
        EXPECT_EQ(groups, c.file.group + 1) << "groups up to the shader's own, not more";
    }
}

// Both files have the same stage and the same group, so one module is left, unlike hit and miss
// shaders in separate groups. The bindings of both are kept.
TEST_F(RayTracingUnitTest, ASecondRayGenerationShaderReplacesTheFirst)
{
    const auto other =
        fileOf(write("Other.rgen", "layout(set = 0, binding = 2) uniform Params { vec4 value; } params;\n"
                                   "void main() {}\n"),
               Type::RAY_GENERATION, 0);
    const auto unit = build({rayGeneration(), other});
    ASSERT_TRUE(unit->isValid());
    EXPECT_EQ(unit->getModuleCount(), 1u);
    RayTracingInfos infos;
    infos.fill(*unit);
    ASSERT_EQ(infos.stages.size(), 1u);
    EXPECT_EQ(infos.raygen.generalShader, 0u);
    EXPECT_NE(findBinding(infos.setLayouts, 0, 0), nullptr) << "the first module was reflected";
    // The second shader declares this block without reading it, and the reflection is still
    // expected to list it.
    EXPECT_NE(findBinding(infos.setLayouts, 0, 2), nullptr);
}

// The shader manager on the device: units of the installation's shader folder, variants by
// parameters, and reload after edits of the files.
class VulkanShaderManagerTest : public ShaderUnitTest {
protected:
    // Creates a manager of its own for the given folder, apart from the one that belongs to the
    // device, so its cache starts empty and counts only the units of this test.
    std::unique_ptr<shader::ShaderManager> makeManager(const std::filesystem::path& folderPath)
    {
        auto manager = std::make_unique<shader::ShaderManager>(context->registry, folderPath);
        manager->init(&device(), false, shader::ShaderTargetEnvironment::Vulkan11,
                      shader::ShaderTargetVersion::Spirv13);
        return manager;
    }
    // The manager hands out units through the general interface, while these tests need the Vulkan
    // type. A failed cast gives null and is only noted, so callers test the pointer before they
    // use the unit.
    static std::shared_ptr<shader::ShaderUnit> vulkanUnit(const std::shared_ptr<rhi::shader::ShaderUnit>& unit)
    {
        auto result = std::dynamic_pointer_cast<shader::ShaderUnit>(unit);
        EXPECT_NE(result, nullptr);
        return result;
    }
};

TEST_F(VulkanShaderManagerTest, BuildsUnitsFromTheInstallationsShaderFolder)
{
    const std::filesystem::path installed = vistrel::testing::binaryDir() / "lib" / "Shaders";
    ASSERT_TRUE(std::filesystem::exists(installed / "Vistrel" / "Test" / "Gradient.glsl"))
        << "the build copies the shader folder (target vistrel_shaders)";
    const auto manager = makeManager(installed);
    EXPECT_EQ(manager->getDevice(), &device());

    // The name is relative to the folder the manager was created with.
    const std::vector<rhi::shader::ShaderProgramIdentifier> gradient{{Type::AUTO, "Vistrel/Test/Gradient.glsl"}};
    const auto unit = vulkanUnit(manager->getGraphicsShaderUnit(gradient, UberParams()));
    ASSERT_TRUE(unit && unit->isValid());
    EXPECT_EQ(unit->getModuleCount(), 2u);
    const PipelineInfos infos = graphicsInfos(*unit);
    const vk::DescriptorSetLayoutBinding* color = findBinding(infos.setLayouts, 0, 0);
    ASSERT_NE(color, nullptr);
    EXPECT_EQ(color->stageFlags, vk::ShaderStageFlags(Stage::eFragment));
    EXPECT_NE(unit->lookupUniform("uColor"), nullptr);
    ASSERT_EQ(unit->getShaderInputs().variables.size(), 1u);
    EXPECT_EQ(unit->getShaderInputs().variables[0].type, UniformType::VEC3);
    createGraphicsPipeline(device(), *unit);
    EXPECT_EQ(manager->getGraphicsShaderUnit(gradient, UberParams()), unit) << "cached";

    const std::vector<rhi::shader::ShaderProgramIdentifier> fill{{Type::COMPUTE, "Vistrel/Test/Fill.comp"}};
    // The shader leaves z open with -1 and ends up with 1, so the reflected size is 4, 2, 1.
    const auto compute = vulkanUnit(manager->getComputeShaderUnit(fill, UberParams(), glm::ivec3(4, 2, -1)));
    ASSERT_TRUE(compute && compute->isValid());
    EXPECT_TRUE(compute->hasSpecialization());
    EXPECT_EQ(*compute->getShaderFixedComputeGroupsize(), glm::uvec3(4, 2, 1));
    const PipelineInfos computeInfos = graphicsInfos(*compute);
    const vk::DescriptorSetLayoutBinding* image = findBinding(computeInfos.setLayouts, 0, 0);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->descriptorType, vk::DescriptorType::eStorageImage);
}

TEST_F(VulkanShaderManagerTest, ParameterSetsMakeSeparateVariants)
{
    // The constant changes the length of the array and the macro adds a second binding, so each
    // parameter leaves a mark in the reflected layout that the cases can read.
    folder.write("Variant.frag", R"(#ifndef LIGHT_COUNT
#define LIGHT_COUNT 2
#endif
layout(set = 0, binding = 0) uniform sampler2D lights[LIGHT_COUNT];
#ifdef WITH_SHADOW
layout(set = 0, binding = 1) uniform sampler2DShadow shadow;
#endif
layout(location = 0) out vec4 color;
void main()
{
    color = texture(lights[LIGHT_COUNT - 1], vec2(0.5));
#ifdef WITH_SHADOW
    color *= texture(shadow, vec3(0.5));
#endif
}
)");
    const auto manager = makeManager(folder.path());
    const std::vector<rhi::shader::ShaderProgramIdentifier> files{{Type::FRAGMENT, "Variant.frag"}};
    UberParams four;
    four.setConstant("LIGHT_COUNT", 4);
    struct Case {
        const char* label;
        UberParams params;
        uint32_t lightCount;
        bool shadow;
    };
    const Case cases[] = {
        {"plain", UberParams(), 2, false},
        {"shadow", UberParams("WITH_SHADOW"), 2, true},
        {"four lights", four, 4, false},
    };
    std::vector<std::shared_ptr<shader::ShaderUnit>> units;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const auto unit = vulkanUnit(manager->getGraphicsShaderUnit(files, c.params));
        ASSERT_TRUE(unit && unit->isValid());
        const PipelineInfos infos = graphicsInfos(*unit);
        const vk::DescriptorSetLayoutBinding* lights = findBinding(infos.setLayouts, 0, 0);
        ASSERT_NE(lights, nullptr);
        EXPECT_EQ(lights->descriptorCount, c.lightCount);
        // Compares presence with the expectation, so a shadow binding that turns up in the wrong
        // variant fails as well as one that is absent.
        EXPECT_EQ(findBinding(infos.setLayouts, 0, 1) != nullptr, c.shadow);
        EXPECT_EQ(manager->getGraphicsShaderUnit(files, c.params), unit) << "the same parameters, the same unit";
        units.push_back(unit);
    }
    EXPECT_NE(units[0], units[1]);
    EXPECT_NE(units[0], units[2]);
    // Six requests were made, two per case, and three cached units show that the repeated ones
    // added nothing.
    EXPECT_EQ(manager->getCacheSize(), 3u);
}

TEST_F(VulkanShaderManagerTest, ReloadBuildsEditedShadersAndKeepsTheLastGoodUnitOnFailure)
{
    const std::string good = "layout(set = 0, binding = 0) uniform sampler2D base;\n"
                             "layout(location = 0) out vec4 color;\n"
                             "void main() { color = texture(base, vec2(0.5)); }\n";
    folder.write("Edited.frag", good);
    const auto manager = makeManager(folder.path());
    int changes = 0;
    // Counts how often the manager announces a change. One reload must give exactly one
    // announcement.
    manager->getChangedSignal().create_connection([&changes] { ++changes; });
    const std::vector<rhi::shader::ShaderProgramIdentifier> files{{Type::FRAGMENT, "Edited.frag"}};
    const auto first = vulkanUnit(manager->getGraphicsShaderUnit(files, UberParams()));
    ASSERT_TRUE(first && first->isValid());
    EXPECT_EQ(findBinding(graphicsInfos(*first).setLayouts, 0, 1), nullptr);

    // The new sampler is used only by a function that is not called. Its binding is enough to tell
    // the edited version from the first.
    folder.write("Edited.frag", "layout(set = 0, binding = 1) uniform sampler2D detail;\n" + good
                                    + "vec4 unused() { return texture(detail, vec2(0.5)); }\n");
    // Unloading only marks the point from which files are read anew. The build takes place at the
    // next request, which is why the unit is fetched again after each reload.
    manager->unloadAll(true);
    EXPECT_EQ(changes, 1);
    const auto second = vulkanUnit(manager->getGraphicsShaderUnit(files, UberParams()));
    ASSERT_TRUE(second && second->isValid());
    EXPECT_NE(second, first);
    EXPECT_NE(findBinding(graphicsInfos(*second).setLayouts, 0, 1), nullptr) << "the edit is compiled";

    folder.write("Edited.frag", good + "void broken() { missingFunction(); }\n");
    manager->unloadAll(true);
    // Cleared after the reload and before the request, so the message found below comes from the
    // build that this request starts.
    log.clear();
    const auto third = vulkanUnit(manager->getGraphicsShaderUnit(files, UberParams()));
    EXPECT_EQ(third, second) << "the last good unit stays";
    EXPECT_TRUE(third->isValid());
    // The kept unit no longer counts as outdated. Otherwise each further request would compile the
    // broken file again.
    EXPECT_FALSE(third->isOutdated());
    EXPECT_EQ(context->errorState.getLastErrorType(), ErrorType::ShaderCompilerError);
    EXPECT_NE(context->errorState.getLastErrorDescription().find("missingFunction"), std::string::npos);
    EXPECT_TRUE(log.contains("Vulkan shader compilation failed: Compilation of "
                             + (folder.path() / "Edited.frag").string() + " failed: "));
    EXPECT_EQ(manager->getGraphicsShaderUnit(files, UberParams()), second) << "not rebuilt until the next reload";

    // This text equals the very first version, yet a new unit is expected. The missing binding 1
    // shows that it was built from the current file.
    folder.write("Edited.frag", good);
    manager->unloadAll(true);
    const auto fourth = vulkanUnit(manager->getGraphicsShaderUnit(files, UberParams()));
    ASSERT_TRUE(fourth && fourth->isValid());
    EXPECT_NE(fourth, second) << "the repaired file replaces it";
    EXPECT_EQ(findBinding(graphicsInfos(*fourth).setLayouts, 0, 1), nullptr);
}

} // namespace vistrel::renderer::vulkan::testing::shader_unit_test
