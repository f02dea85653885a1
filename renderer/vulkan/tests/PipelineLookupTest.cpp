// The pipeline caches and the render-pass cache: equal requests share one object, any state a
// pipeline or render pass is built from gives a new one (compatible render passes share their
// graphics pipelines), a hit needs the full key (not only the 64-bit hash), failures are
// remembered until the shaders change.

#include "DrawCallTestSupport.h"

#include "vulkan/device/Device.h"
#include "vulkan/executor/VulkanExecutor.h"
#include "vulkan/shader/ShaderManager.h"

#include "vulkan/pipelines/ComputePipelineLookup.h"
#include "vulkan/pipelines/GraphicsPipelineLookup.h"
#include "vulkan/memory/ImageResource.h"
#include "vulkan/pipelines/PipelineLookup.h"
#include "vulkan/pipelines/RenderPassCache.h"

#include <chrono>
#include <functional>

#include "foundation/threading/IWatchdog.h"
#include "rhi/RendererErrorState.h"
#include "rhi/TextureBase.h"
#include "VulkanExecutorTestAccess.h"

namespace vistrel::renderer::vulkan::testing {
namespace pipelinetest {

// A lookup whose hash is the same for every draw call, so every pair of requests collides.
struct MadePipeline {
    // The shader file the object was made for, which shows whether a lookup handed out another
    // request's object.
    std::string name;
};

// Passes itself to the base as a template argument, which is how the base can reach the static
// HashDrawCall() and FullKey(); createPipelineForDrawCall() is an ordinary virtual override. No
// real pipeline is built, so the tests see the cache's own behaviour alone.
class CollidingLookup final : public PipelineLookup<MadePipeline, CollidingLookup> {
public:
    using PipelineLookup::PipelineLookup;

    // Any constant would do. With it the hash can't tell two requests apart, and only the
    // comparison of full keys is left to do so.
    static uint64_t HashDrawCall(const rhi::DrawCall&) { return 7; }
    static PipelineKey FullKey(const rhi::DrawCall& drawCall)
    {
        PipelineKey key;
        key.addPrograms(drawCall.shaderPrograms);
        return key;
    }
    std::shared_ptr<MadePipeline> createPipelineForDrawCall(const rhi::DrawCall& drawCall,
                                                            const rhi::shader::UberParams&) const override
    {
        // Counted before the failure branch, so a failed attempt shows up as well. The counter is
        // mutable because the override is const.
        ++creations;
        // Stands for a shader that doesn't compile: a null result is how a failure is reported to
        // the lookup.
        if (drawCall.getName() == "Broken.glsl") {
            return nullptr;
        }
        return std::make_shared<MadePipeline>(MadePipeline{std::string(drawCall.getName())});
    }

    mutable int creations = 0;
};

// Builds a new draw call each time, so a hit in these tests comes from equal contents and not from
// the same object.
rhi::DrawCall callOf(const char* file)
{
    rhi::DrawCall call;
    call.setShader(file, {});
    return call;
}

class PipelineCache : public DeviceTest {
protected:
    // The lookup was made with the device and the shader manager, so it has to go before the base
    // class tears those down.
    void TearDown() override
    {
        lookup.reset();
        DeviceTest::TearDown();
    }
    // The fixture keeps ownership. A second call in the same test would destroy the first lookup
    // and leave the earlier reference dangling.
    CollidingLookup& make()
    {
        lookup = std::make_unique<CollidingLookup>(device(), context->shaderManager);
        return *lookup;
    }
    std::unique_ptr<CollidingLookup> lookup;
};

TEST_F(PipelineCache, CollidingKeysKeepTheirOwnPipelines)
{
    CollidingLookup& cache = make();
    const rhi::shader::UberParams none;
    const auto first = cache.getOrCreatePipeline(callOf("A.glsl"), none);
    const auto second = cache.getOrCreatePipeline(callOf("B.glsl"), none);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->name, "A.glsl");
    EXPECT_EQ(second->name, "B.glsl");
    EXPECT_EQ(cache.getOrCreatePipeline(callOf("A.glsl"), none), first);
    EXPECT_EQ(cache.getOrCreatePipeline(callOf("B.glsl"), none), second);
    // Four requests, two creations: the later requests for A and B each found their own entry
    // among colliding ones.
    EXPECT_EQ(cache.creations, 2);
    EXPECT_EQ(cache.size(), 2u);

    rhi::shader::UberParams extra;
    extra.setEmptyMacro("EXTRA", true);
    const auto withExtra = cache.getOrCreatePipeline(callOf("A.glsl"), extra);
    // Same file and same hash, but the extra macro alone makes it a different request, so the
    // count goes from 2 to 3.
    EXPECT_NE(withExtra, first);
    EXPECT_EQ(cache.creations, 3);
}

TEST_F(PipelineCache, FailuresAreRememberedUntilTheShadersChange)
{
    CollidingLookup& cache = make();
    const rhi::shader::UberParams none;
    EXPECT_EQ(cache.getOrCreatePipeline(callOf("Broken.glsl"), none), nullptr);
    EXPECT_EQ(cache.getOrCreatePipeline(callOf("Broken.glsl"), none), nullptr);
    EXPECT_EQ(cache.creations, 1);
    // Holding on to this pointer keeps the old object alive, so the one made after the unload
    // can't get the same address and pass for it by chance.
    const auto kept = cache.getOrCreatePipeline(callOf("A.glsl"), none);
    // Nothing is called on the lookup itself: unloading the shaders must reach it through the
    // shader manager it was built with. Remembered failures are dropped along with the good
    // pipelines.
    context->shaderManager.unloadAll(false);
    EXPECT_EQ(cache.size(), 0u);
    EXPECT_EQ(cache.getOrCreatePipeline(callOf("Broken.glsl"), none), nullptr);
    EXPECT_NE(cache.getOrCreatePipeline(callOf("A.glsl"), none), kept);
    // Broken and A were each created once before the unload and once after it, which makes four;
    // the repeated request for Broken before the unload added none.
    EXPECT_EQ(cache.creations, 4);
}

// The vertex stage reads no attributes, so the base call needs no vertex buffer and the "vertex
// input" change can be added without touching the shader.
constexpr const char* PlainShader = R"(
#ifdef _VERTEX_
void main() { gl_Position = vec4(0.0, 0.0, 0.5, 1.0); }
#endif
#ifdef _FRAGMENT_
layout(location = 0) out vec4 color;
void main() { color = vec4(1.0); }
#endif
)";

// The declared group size is (4, 1, 1), as y and z default to 1. The group size test below relies
// on this.
constexpr const char* GroupShader = R"(
#ifdef _COMPUTE_
layout(local_size_x = 4) in;
layout(std430, set = 0, binding = 0) buffer Output { uint values[]; };
void main() { values[gl_GlobalInvocationID.x] = 1u; }
#endif
)";

// One way in which a draw call differs from the base call of the graphics tests.
struct Change {
    const char* name;
    // Also gets the fixture, for changes that need a target or a buffer of their own.
    std::function<void(rhi::DrawCall&, DrawCallTest&)> apply;
    // Whether the changed call must get another render pass than the base call.
    bool newRenderPass;
    // A render pass that is only another load or store operation or layout is compatible: the
    // base call's pipeline draws in it.
    bool newPipeline = true;
};

// Goes through the executor's own lookups, by way of its test access, so render pass and pipeline
// are found as they are for a real draw call.
class GraphicsPipelines : public DrawCallTest {
protected:
    void SetUp() override
    {
        DrawCallTest::SetUp();
        writeShader("Plain.glsl", PlainShader);
        writeShader("Group.glsl", GroupShader);
        target = makeTarget({8, 8});
    }
    void TearDown() override
    {
        // The target holds a texture, so it is released while the device it belongs to still
        // exists.
        target = rhi::RenderTarget();
        DrawCallTest::TearDown();
    }
    // Returns a new call each time, but all of them share the fixture's target. A change must
    // therefore not alter that target, or it would alter the base call of later cases too.
    rhi::DrawCall baseCall() const
    {
        rhi::DrawCall call;
        call.setShader("Plain.glsl", {});
        call.setRenderTargets(target);
        call.setupDrawArrays(rhi::PrimitiveType::TRIANGLES, 0, 3);
        return call;
    }
    // The render pass comes first because the pipeline lookup takes it as an argument. A pipeline
    // that could not be made shows up as a null second element.
    std::pair<std::shared_ptr<RenderPass>, std::shared_ptr<Pipeline>> lookUp(const rhi::DrawCall& call)
    {
        std::shared_ptr<RenderPass> renderPass = internals(vulkanExecutor()).getOrCreateRenderPass(call);
        return {renderPass, internals(vulkanExecutor()).getOrCreatePipeline(call, renderPass)};
    }

    rhi::RenderTarget target;
};

TEST_F(GraphicsPipelines, EqualCallsShareOnePipelineWhateverTheirViewport)
{
    const auto [renderPass, pipeline] = lookUp(baseCall());
    ASSERT_TRUE(renderPass && pipeline);
    rhi::DrawCall moved = baseCall();
    // Viewport and scissor must stay out of the key: otherwise each new size would add a pipeline,
    // and the sizes checked below would be 2.
    moved.viewportOffset = glm::ivec2(1, 2);
    moved.viewportSize = glm::uvec2(3, 4);
    moved.scissor.extent = glm::uvec2(2, 2);
    const auto [movedPass, movedPipeline] = lookUp(moved);
    EXPECT_EQ(movedPass, renderPass);
    EXPECT_EQ(movedPipeline, pipeline);
    EXPECT_EQ(internals(vulkanExecutor()).graphicsPipelineLookup().size(), 1u);
    EXPECT_EQ(internals(vulkanExecutor()).renderPassCache().size(), 1u);
    EXPECT_EQ(validationErrors(), "");
}

// Each change is applied alone to a new base call and compared with the base pair. The lookup's
// size is followed as well, which shows that the changed pipelines also differ from one another
// and not only from the base.
TEST_F(GraphicsPipelines, EveryChangedStateGetsItsOwnPipeline)
{
    // After the function comes newRenderPass, then newPipeline where it isn't true. Only the load,
    // store and layout cases expect a new render pass with the old pipeline.
    const Change changes[] = {
        {"blending", [](rhi::DrawCall& c, DrawCallTest&) { c.pipelineState.blend.attachments[0].blendEnable = true; },
         false},
        {"colour mask",
         [](rhi::DrawCall& c, DrawCallTest&) {
             c.pipelineState.blend.attachments[0].colorWriteMask = rhi::ColorChannel::RED;
         },
         false},
        {"blend constants", [](rhi::DrawCall& c, DrawCallTest&) { c.pipelineState.blend.blendConstants.y = 0.5f; },
         false},
        {"depth compare",
         [](rhi::DrawCall& c, DrawCallTest&) {
             c.pipelineState.depthStencil.depth.depthCompareOp = rhi::CompareOperator::GREATER;
         },
         false},
        {"depth write",
         [](rhi::DrawCall& c, DrawCallTest&) { c.pipelineState.depthStencil.depth.depthWriteEnable = false; }, false},
        {"stencil reference",
         [](rhi::DrawCall& c, DrawCallTest&) { c.pipelineState.depthStencil.stencil.back.reference = 3; }, false},
        {"cull mode",
         [](rhi::DrawCall& c, DrawCallTest&) { c.pipelineState.rasterizer.cullFaceMode = rhi::CullFaceMode::FRONT; },
         false},
        {"polygon offset",
         [](rhi::DrawCall& c, DrawCallTest&) {
             c.pipelineState.rasterizer.polygonOffset = rhi::PolygonOffsetState(true, 1.0f, 2.0f);
         },
         false},
        {"topology",
         [](rhi::DrawCall& c, DrawCallTest&) { c.setupDrawArrays(rhi::PrimitiveType::TRIANGLE_STRIP, 0, 3); }, false},
        {"own parameters", [](rhi::DrawCall& c, DrawCallTest&) { c.uberParams.setMacro("TINT", "2"); }, false},
        {"push constants refused",
         [](rhi::DrawCall& c, DrawCallTest&) { c.callFlags = rhi::DrawCall::NO_PUSH_CONSTANTS; }, false},
        {"vertex input",
         [](rhi::DrawCall& c, DrawCallTest& test) {
             const float data[4] = {};
             rhi::DrawCall::VertexInputInfo input;
             // Two floats per vertex make the stride of 8 bytes, so the four floats hold two
             // vertices. Nothing is drawn; the buffer only has to exist for the binding to count.
             input.bindings[0].buffer = test.makeBuffer<rhi::VBO>(data, sizeof(data));
             input.bindings[0].format = rhi::VertexFormat::RG32_SFLOAT;
             input.bindings[0].stride = 8;
             c.setVertexInputInfo(input);
         },
         false},
        {"load operation",
         [](rhi::DrawCall& c, DrawCallTest&) { c.targetFlags[0].loadOp = rhi::AttachmentLoadOp::CLEAR; }, true, false},
        {"store operation",
         [](rhi::DrawCall& c, DrawCallTest&) { c.targetFlags[0].storeOp = rhi::AttachmentStoreOp::DONT_CARE; }, true,
         false},
        {"layout of the target's image",
         [](rhi::DrawCall& c, DrawCallTest& test) {
             // Uses a target of its own, as setting the layout on the shared image would change
             // what baseCall() asks for from then on.
             c.setRenderTargets(test.makeTarget({8, 8}));
             c.targets[0].getTexture()->getImage()->setCurrentLayout(vk::ImageLayout::eColorAttachmentOptimal);
         },
         true, false},
        {"target format",
         [](rhi::DrawCall& c, DrawCallTest& test) {
             // Another format makes the render pass incompatible, not merely different, so the
             // pipeline has to be new as well.
             c.setRenderTargets(test.makeTarget({8, 8}, rhi::TextureFormat::RGBA_16F));
         },
         true},
        {"second target",
         [](rhi::DrawCall& c, DrawCallTest& test) {
             c.targets[1] = test.makeTarget({8, 8});
         },
         true},
    };
    // Looked up before any change, so the pipeline lookup holds exactly one entry when the loop
    // starts.
    const auto [baseRenderPass, basePipeline] = lookUp(baseCall());
    ASSERT_TRUE(basePipeline);
    size_t expectedPipelines = 1;
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        rhi::DrawCall call = baseCall();
        change.apply(call, *this);
        const auto [renderPass, pipeline] = lookUp(call);
        ASSERT_TRUE(pipeline);
        EXPECT_EQ(pipeline != basePipeline, change.newPipeline);
        EXPECT_EQ(renderPass != baseRenderPass, change.newRenderPass);
        // Asking again must be a hit; a second creation would also upset the size checked below.
        EXPECT_EQ(lookUp(call).second, pipeline);
        // Fourteen of the changes expect a pipeline of their own, so the size climbs from 1 to 15;
        // the three compatible render passes leave it where it was.
        expectedPipelines += change.newPipeline ? 1 : 0;
        EXPECT_EQ(internals(vulkanExecutor()).graphicsPipelineLookup().size(), expectedPipelines);
    }
    // The base pipeline is still cached after all the others were added.
    EXPECT_EQ(lookUp(baseCall()).second, basePipeline);
    EXPECT_EQ(validationErrors(), "");
}

// Asks the cache directly and changes one thing at a time, so each result can be put down to the
// step just before it. The order matters: the image's layout and the flags carry over from step to
// step.
TEST_F(GraphicsPipelines, RenderPassesFollowTheAttachmentsNotTheirSize)
{
    RenderPassCache& cache = internals(vulkanExecutor()).renderPassCache();
    rhi::DrawCall::Targets targets{target};
    RenderPassCache::LoadStoreFlags flags{};
    const auto first = cache.getSuitableRenderpass("first", targets, flags);
    EXPECT_EQ(first->getName(), "first");
    // The name is only a label and no part of the key: this request gets the existing object,
    // which goes on being called "first".
    EXPECT_EQ(cache.getSuitableRenderpass("again", targets, flags), first);
    targets[0] = makeTarget({32, 16});
    EXPECT_EQ(cache.getSuitableRenderpass("larger", targets, flags), first);
    // Undefined contents: loading them does not care, like any load value above 1.
    flags[0].loadOp = rhi::AttachmentLoadOp(7);
    EXPECT_EQ(cache.getSuitableRenderpass("dontCare", targets, flags), first);
    flags[0].loadOp = rhi::AttachmentLoadOp::CLEAR;
    const auto cleared = cache.getSuitableRenderpass("cleared", targets, flags);
    EXPECT_NE(cleared, first);
    EXPECT_EQ(cleared->getName(), "cleared");
    // Once the image holds contents in its attachment layout, a load is a load.
    const auto image = targets[0].getTexture()->getImage();
    // The layout is read from the image at the time of the request, so the same target can lead to
    // another render pass once its image has been written to.
    image->setCurrentLayout(vk::ImageLayout::eColorAttachmentOptimal);
    flags[0].loadOp = rhi::AttachmentLoadOp::LOAD;
    const auto loaded = cache.getSuitableRenderpass("loaded", targets, flags);
    EXPECT_NE(loaded, first);
    EXPECT_NE(loaded, cleared);
    // The depth target is added in the second slot while the first stays as it was, so the new
    // attachment is all that differs from "loaded".
    targets[1] = makeTarget({32, 16}, rhi::TextureFormat::DEPTH_32F);
    flags[1].loadOp = rhi::AttachmentLoadOp::CLEAR;
    EXPECT_NE(cache.getSuitableRenderpass("depth", targets, flags), loaded);
    // The four are "first", "cleared", "loaded" and "depth". The requests named "again", "larger"
    // and "dontCare" were all answered with "first".
    EXPECT_EQ(cache.size(), 4u);
    EXPECT_EQ(RenderPassCache::HashRenderTargets(targets, flags), RenderPassCache::HashRenderTargets(targets, flags));
    // Their operations and layouts set them apart, not in what they are compatible with.
    EXPECT_EQ(first->compatibility(), cleared->compatibility());
    EXPECT_EQ(first->compatibility(), loaded->compatibility());
    // The same request as above, so it returns the cached depth pass and adds none. One more
    // attachment does break compatibility.
    EXPECT_NE(cache.getSuitableRenderpass("depth", targets, flags)->compatibility(), loaded->compatibility());
    // Emptying the second slot leaves a single colour target again, so the comparison with "first"
    // turns on the format. The load operation left over in the flags plays no part in
    // compatibility.
    targets[1] = rhi::RenderTarget();
    targets[0] = makeTarget({8, 8}, rhi::TextureFormat::RGBA_16F);
    EXPECT_NE(cache.getSuitableRenderpass("wider", targets, flags)->compatibility(), first->compatibility());
    EXPECT_EQ(validationErrors(), "");
}

// Counts the render thread's signs of progress.
class CountingWatchdog : public IWatchdog {
public:
    // Timeouts and handlers are ignored and nothing ever fires; notify() is the only call with an
    // effect.
    void setTimeout(std::chrono::milliseconds) override {}
    std::chrono::milliseconds getTimeout() const override { return std::chrono::milliseconds(0); }
    void setTimeoutHandler(std::function<void()>) override {}
    void start() override {}
    void notify() override { ++notifications; }
    void pause() override {}
    void resume() override {}
    void stop() override {}
    bool isRunning() const override { return true; }
    int notifications = 0;
};

// A first frame on a software device compiles dozens of pipelines, some for seconds: each new one
// tells the watchdog that the render thread still goes on, a cached one does not.
TEST_F(GraphicsPipelines, EachNewPipelineRestartsTheWatchdogsCountdown)
{
    auto watchdog = std::make_shared<CountingWatchdog>();
    // Set once the fixture is up, so whatever the device's start reported is not counted and the
    // first lookup brings the count to exactly 1.
    device().getRendererErrorState().setWatchdog(watchdog);
    ASSERT_TRUE(lookUp(baseCall()).second);
    EXPECT_EQ(watchdog->notifications, 1) << "a new graphics pipeline";
    ASSERT_TRUE(lookUp(baseCall()).second);
    EXPECT_EQ(watchdog->notifications, 1) << "the cached one";
    rhi::DrawCall dispatch;
    dispatch.setShader("Group.glsl", {});
    dispatch.setupComputeDispatchGroups(glm::uvec3(1));
    // A compute pipeline belongs to no render pass, hence the null argument.
    ASSERT_TRUE(internals(vulkanExecutor()).getOrCreatePipeline(dispatch, nullptr));
    EXPECT_EQ(watchdog->notifications, 2) << "a new compute pipeline";
    // Detached before the teardown, so the error state no longer refers to this test's watchdog.
    device().getRendererErrorState().setWatchdog(nullptr);
    EXPECT_EQ(validationErrors(), "");
}

// A pipeline is tied to a requested group size, but not to how much work is dispatched with it.
TEST_F(GraphicsPipelines, ComputePipelinesFollowTheRequestedGroupSize)
{
    auto dispatch = [](const std::function<void(rhi::DrawCall&)>& setup) {
        rhi::DrawCall call;
        call.setShader("Group.glsl", {});
        setup(call);
        return call;
    };
    const auto plain =
        internals(vulkanExecutor())
            .getOrCreatePipeline(dispatch([](rhi::DrawCall& c) { c.setupComputeDispatchGroups(glm::uvec3(1)); }),
                                 nullptr);
    const auto items =
        internals(vulkanExecutor())
            .getOrCreatePipeline(dispatch([](rhi::DrawCall& c) { c.setupComputeDispatchWorkItems(glm::uvec3(9)); }),
                                 nullptr);
    const auto sized =
        internals(vulkanExecutor())
            .getOrCreatePipeline(dispatch([](rhi::DrawCall& c) {
                                     c.setupComputeDispatchGroupsAndGroupSize(glm::uvec3(1), glm::uvec3(4, 1, 1));
                                 }),
                                 nullptr);
    const auto otherSize =
        internals(vulkanExecutor())
            .getOrCreatePipeline(dispatch([](rhi::DrawCall& c) {
                                     c.setupComputeDispatchGroupsAndGroupSize(glm::uvec3(1), glm::uvec3(8, 1, 1));
                                 }),
                                 nullptr);
    ASSERT_TRUE(plain && sized && otherSize);
    // Nine work items instead of one group change only the dispatch, so both requests share the
    // pipeline. This also proves that items isn't null, which the assertion above leaves out.
    EXPECT_EQ(items, plain);
    // The requested size (4, 1, 1) equals the one the shader declares, and still counts as a
    // request of its own.
    EXPECT_NE(sized, plain);
    EXPECT_NE(otherSize, sized);
    // One pipeline without a requested size and one for each of the two requested sizes.
    EXPECT_EQ(internals(vulkanExecutor()).computePipelineLookup().size(), 3u);
    EXPECT_EQ(validationErrors(), "");
}

// These are static functions of a draw call alone, so the test needs no device and no fixture.
TEST(GraphicsPipelineLookupStatics, VertexInputMapsToBindingsAndAttributes)
{
    rhi::DrawCall fullscreen;
    // A default draw call that was never set up counts as the fullscreen one: a single binding of
    // three floats per vertex, 3 * 4 = 12 bytes, read at location 0.
    const auto fullscreenBindings = GraphicsPipelineLookup::GetBindingDescriptions(fullscreen);
    ASSERT_EQ(fullscreenBindings.size(), 1u);
    EXPECT_EQ(fullscreenBindings[0], vk::VertexInputBindingDescription(0, 12, vk::VertexInputRate::eVertex));
    const auto point = GraphicsPipelineLookup::GetAttributeBindPoint(fullscreen, 0);
    EXPECT_EQ(point.binding, 0u);
    EXPECT_EQ(point.offset, 0u);
    EXPECT_EQ(point.format, vk::Format::eR32G32B32Sfloat);

    rhi::DrawCall call;
    call.setupDrawArrays(rhi::PrimitiveType::TRIANGLES, 0, 3);
    // An array draw without vertex input is valid and has no bindings; only asking for an
    // attribute it lacks is an error.
    EXPECT_TRUE(GraphicsPipelineLookup::GetBindingDescriptions(call).empty());
    EXPECT_THROW(GraphicsPipelineLookup::GetAttributeBindPoint(call, 0), std::runtime_error);
    rhi::DrawCall::VertexInputInfo input;
    auto buffer = std::make_shared<rhi::VBO>();
    // After the buffer come the shader location, format, stride, offset and divisor. The checks
    // below read back location 3, stride 8 and offset 4 from this entry.
    input.bindings[0] = {buffer, 3, rhi::VertexFormat::RG32_SFLOAT, 8, 4, 0, 0};
    input.bindings[1] = {buffer, 5, rhi::VertexFormat::RGBA8_UNORM, 4, 0, 1, 0};
    input.bindings[2] = {nullptr, 6, rhi::VertexFormat::RG32_SFLOAT, 8, 0, 0, 0};
    call.setVertexInputInfo(input);
    const auto bindings = GraphicsPipelineLookup::GetBindingDescriptions(call);
    // The third entry has no buffer and so gets no binding description, although its attribute can
    // still be looked up below.
    ASSERT_EQ(bindings.size(), 2u);
    EXPECT_EQ(bindings[0], vk::VertexInputBindingDescription(0, 8, vk::VertexInputRate::eVertex));
    EXPECT_EQ(bindings[1], vk::VertexInputBindingDescription(1, 4, vk::VertexInputRate::eInstance));
    // Found by shader location, not by index: location 5 is in the second entry, so the answer is
    // binding 1.
    const auto second = GraphicsPipelineLookup::GetAttributeBindPoint(call, 5);
    EXPECT_EQ(second.binding, 1u);
    EXPECT_EQ(second.format, vk::Format::eR8G8B8A8Unorm);
    EXPECT_EQ(GraphicsPipelineLookup::GetAttributeBindPoint(call, 6).binding, 2u);
    EXPECT_EQ(GraphicsPipelineLookup::GetAttributeBindPoint(call, 3).offset, 4u);
    // No entry uses location 9, so there is nothing to bind it to and the lookup throws.
    EXPECT_THROW(GraphicsPipelineLookup::GetAttributeBindPoint(call, 9), std::runtime_error);
    // Divisor 0 advances per vertex and 1 per instance, the two input rates a Vulkan binding
    // description knows. A divisor of 2 fits neither and is refused instead of being rounded to
    // one of them.
    input.bindings[1].divisor = 2;
    call.setVertexInputInfo(input);
    EXPECT_THROW(GraphicsPipelineLookup::GetBindingDescriptions(call), std::runtime_error);

    // A dispatch has no primitives, so asking for their type throws rather than returning a
    // default topology.
    call.draw = rhi::ComputeDispatchWorkgroupsInfo{};
    EXPECT_THROW(GraphicsPipelineLookup::GetPrimitiveType(call), std::runtime_error);
}

} // namespace pipelinetest
} // namespace vistrel::renderer::vulkan::testing
