// Ray-tracing pipelines from the executor's lookup: the shader binding table with each group's
// handle in its record and the regions laid out by the device's alignment, a trace-rays dispatch
// whose image is read back, the cache reusing a pipeline only for an equal request, and the
// errors of draw calls that cannot give a pipeline.

#include "RayTracingTestSupport.h"

#include "vulkan/device/Device.h"
#include "vulkan/shader/ShaderManager.h"

#include "vulkan/raytracing/AccelerationStructureResource.h"
#include "vulkan/executor/CommandTarget.h"
#include "vulkan/pipelines/DescriptorPool.h"
#include "vulkan/pipelines/DescriptorSet.h"
#include "vulkan/memory/ImageResource.h"
#include "vulkan/memory/ImageView.h"
#include "vulkan/memory/MemoryPool.h"
#include "vulkan/raytracing/RaytracingPipelineLookup.h"

#include "rhi/DrawCall.h"

#include <glm/vec3.hpp>

#include <cstring>
#include <fstream>

namespace vistrel::renderer::vulkan::testing {
namespace raytracing_pipeline_test {

using rhi::shader::ShaderProgramIdentifier;
using rhi::shader::Type;
using Structure = AccelerationStructureResource;
using StructurePtr = std::shared_ptr<AccelerationStructureResource>;

// Maps each pixel centre to the square from -4 to 4 and shoots a ray along +z from z = -10. Pixel
// 0 of 8 lands at 0.5 / 8 * 8 - 4 = -3.5. The ray adds hit offset 0 and stride 1, so for a
// structure's first geometry the instance's own table offset picks the hit record. The payload
// starts at zero, a colour that neither the hit shaders nor the miss shader writes.
constexpr const char* RaygenShader = R"(#extension GL_EXT_ray_tracing : require
layout(set = 0, binding = 0) uniform accelerationStructureEXT scene;
layout(set = 0, binding = 1, rgba8) uniform writeonly image2D result;
layout(location = 0) rayPayloadEXT vec4 payload;
void main()
{
    vec2 xy = (vec2(gl_LaunchIDEXT.xy) + 0.5) / vec2(gl_LaunchSizeEXT.xy) * 8.0 - 4.0;
    payload = vec4(0.0);
    traceRayEXT(scene, gl_RayFlagsOpaqueEXT, 0xFF, 0, 1, 0, vec3(xy, -10.0), 0.0, vec3(0.0, 0.0, 1.0), 100.0, 0);
    imageStore(result, ivec2(gl_LaunchIDEXT.xy), payload);
}
)";

// Blue with full alpha marks a ray that hit nothing. The miss and hit shaders write different
// colours, so each pixel tells which table record ran.
constexpr const char* MissShader = R"(#extension GL_EXT_ray_tracing : require
layout(location = 0) rayPayloadInEXT vec4 payload;
void main()
{
    payload = vec4(0.0, 0.0, 1.0, 1.0);
}
)";

constexpr const char* RedHitShader = R"(#extension GL_EXT_ray_tracing : require
layout(location = 0) rayPayloadInEXT vec4 payload;
void main()
{
    payload = vec4(1.0, 0.0, 0.0, 1.0);
}
)";

constexpr const char* GreenHitShader = R"(#extension GL_EXT_ray_tracing : require
layout(location = 0) rayPayloadInEXT vec4 payload;
void main()
{
    payload = vec4(0.0, 1.0, 0.0, 1.0);
}
)";

// The file exists and can be read, so a failure comes from compiling it and not from a missing
// shader.
constexpr const char* BrokenShader = R"(#extension GL_EXT_ray_tracing : require
void main()
{
    this does not compile;
}
)";

// Two triangles at z = 0 (hit group 0: red) and one at z = 2 (hit group 1: green).
const std::vector<float> PairVertices = {-3, -1, 0, -1, -1, 0, -2, 1, 0, 1, -1, 0, 3, -1, 0, 2, 1, 0};
// This triangle covers y from 2 to 4 and the pair covers y from -1 to 1, so no ray can meet both.
const std::vector<float> TopVertices = {-1, 2, 2, 1, 2, 2, 0, 4, 2};
// The rays span 8 units, so a pixel is one unit wide and the centres lie at -3.5, -2.5 and so on
// up to 3.5.
constexpr uint32_t ImageSize = 8;

// Tests on which side of each edge the point lies; equal signs mean inside, for either winding,
// and a point on an edge counts as inside. For (-2.5, -0.5) in the triangle (-3, -1), (-1, -1),
// (-2, 1) the three values are 1, 2.5 and 0.5, so it is inside.
bool inside(glm::vec2 p, glm::vec2 a, glm::vec2 b, glm::vec2 c)
{
    auto side = [](glm::vec2 p, glm::vec2 a, glm::vec2 b) {
        return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
    };
    const float d0 = side(p, a, b), d1 = side(p, b, c), d2 = side(p, c, a);
    return (d0 >= 0 && d1 >= 0 && d2 >= 0) || (d0 <= 0 && d1 <= 0 && d2 <= 0);
}

// Tells whether a ray along z at this point hits the mesh, which is why the z values are skipped.
// It reads triangles straight from the vertex list, so it matches the GPU scene as long as the
// indices there simply count upwards.
bool insideMesh(glm::vec2 p, const std::vector<float>& vertices)
{
    // A triangle takes nine floats. Testing t + 8 keeps all of them in range and, unlike a
    // subtraction from size(), cannot wrap on an empty list.
    for (size_t t = 0; t + 8 < vertices.size(); t += 9) {
        if (inside(p, {vertices[t], vertices[t + 1]}, {vertices[t + 3], vertices[t + 4]},
                   {vertices[t + 6], vertices[t + 7]})) {
            return true;
        }
    }
    return false;
}

class RayTracingPipelines : public RayTracingTest {
protected:
    void SetUp() override
    {
        RayTracingTest::SetUp();
        // A fatal assertion returns from the base SetUp() alone, so this one has to check for it
        // before it uses the context.
        if (HasFatalFailure()) {
            return;
        }
        // The shaders are written to the manager's own folder because draw calls name them by file
        // name alone.
        const std::filesystem::path folder = context->shaderManager.getShaderFolder();
        std::filesystem::create_directories(folder);
        for (const auto& [name, text] :
             std::vector<std::pair<const char*, const char*>>{{"Trace.rgen", RaygenShader},
                                                              {"Trace.rmiss", MissShader},
                                                              {"Red.rchit", RedHitShader},
                                                              {"Green.rchit", GreenHitShader},
                                                              {"Broken.rgen", BrokenShader}}) {
            // The temporary stream closes at the end of the statement, so each file is complete
            // before a test asks the manager to load it.
            std::ofstream(folder / name) << text;
        }
        lookup = std::make_unique<RaytracingPipelineLookup>(device(), context->shaderManager);
    }
    void TearDown() override
    {
        // The lookup was built on the device and the shader manager, so it goes before the base
        // class tears those down.
        lookup.reset();
        RayTracingTest::TearDown();
    }

    // Builds a new call each time, so a cache hit on two results shows that requests are compared
    // by content and not by identity.
    static rhi::DrawCall traceCall(int recursion = 1)
    {
        rhi::DrawCall call;
        // The last number is the shader's group. The two hit shaders use 0 and 1, which gives two
        // hit groups; the cache test swaps these numbers through positions 1 and 2 of this list.
        call.shaderPrograms = {
            ShaderProgramIdentifier{Type::RAY_GENERATION, "Trace.rgen", "main", 0},
            ShaderProgramIdentifier{Type::CLOSEST_HIT, "Red.rchit", "main", 0},
            ShaderProgramIdentifier{Type::CLOSEST_HIT, "Green.rchit", "main", 1},
            ShaderProgramIdentifier{Type::MISS, "Trace.rmiss", "main", 0},
        };
        call.setupRaytracingDispatch(glm::uvec3(ImageSize, ImageSize, 1), recursion);
        return call;
    }

    std::unique_ptr<RaytracingPipelineLookup> lookup;
};

TEST_F(RayTracingPipelines, TheTableHoldsEachGroupsHandleInItsRecordAndTheRegionsFollowTheAlignment)
{
    const rhi::DrawCall call = traceCall();
    const auto pipeline = lookup->getOrCreatePipeline(call, {});
    ASSERT_TRUE(pipeline);
    EXPECT_EQ(pipeline->getPipelineBindPoint(), vk::PipelineBindPoint::eRayTracingKHR);
    // Searching backwards from position 0 can match at the very start alone, so this tests a
    // prefix.
    EXPECT_EQ(pipeline->getName().rfind("Shader: Trace.rgen UberParams: ", 0), 0u) << pipeline->getName();
    // The order is ray generation, hit, miss, callable. Each offset is the sum of the counts
    // before it: counts 1, 2, 1, 0 give offsets 0, 1, 3, 4.
    EXPECT_EQ(pipeline->getGroupOffsets(), (std::array<uint32_t, 4>{0, 1, 3, 4}));
    EXPECT_EQ(pipeline->getGroupCounts(), (std::array<uint32_t, 4>{1, 2, 1, 0}));
    EXPECT_EQ(pipeline->getGroupCount(), 4u);

    const uint32_t h = device().getShaderGroupHandleSize();
    const uint32_t b = device().getShaderGroupBaseAlignment();
    ASSERT_GT(h, 0u);
    // Records are placed one base alignment apart, so a handle has to fit into that distance.
    ASSERT_GE(b, h);
    // With a handle size of 32 and an alignment of 64 this gives 4 * 96 = 384 bytes, of which the
    // four records span the first 256.
    EXPECT_EQ(pipeline->getShaderBindingTableSize(), 4ull * (h + b));

    vk::StridedDeviceAddressRegionKHR raygen, miss, hit, callable;
    pipeline->getShaderBindingTableInformation(raygen, miss, hit, callable);
    const uint64_t table = BufferResource::getDeviceAddress(&device(), pipeline->getShaderBindingTable());
    EXPECT_EQ(table % b, 0u) << "the table starts on the group base alignment";
    // Vulkan demands that the ray generation region's size equals its stride, as it holds exactly
    // one record.
    EXPECT_EQ(raygen, vk::StridedDeviceAddressRegionKHR(table, b, b));
    // Group 1 is the first hit group, so the region starts one record in and covers two. The miss
    // region follows at record 3.
    EXPECT_EQ(hit, vk::StridedDeviceAddressRegionKHR(table + b, b, 2ull * b));
    EXPECT_EQ(miss, vk::StridedDeviceAddressRegionKHR(table + 3ull * b, b, b));
    // There are no callable shaders: the region has size 0, and its address is merely the end of
    // the miss region.
    EXPECT_EQ(callable, vk::StridedDeviceAddressRegionKHR(table + 4ull * b, b, 0));

    // Read the table back and compare record j with the handle of group j.
    std::vector<uint8_t> handles(4ull * h);
    // The driver returns the handles packed one handle size apart, while the table spaces them by
    // the base alignment; hence the two different strides in the comparison.
    pipeline->getRayTracingShaderGroupHandles(0, 4, handles.size(), handles.data());
    // The table's memory is host-visible on this device (its only memory type).
    BufferResource& tableBuffer = pipeline->shaderBindingTableBuffer();
    const auto* bytes = static_cast<const uint8_t*>(tableBuffer.map());
    for (uint32_t j = 0; j < 4; ++j) {
        EXPECT_EQ(std::memcmp(bytes + uint64_t{b} * j, handles.data() + uint64_t{h} * j, h), 0) << "record " << j;
    }
    tableBuffer.unmap();
    // If both hit handles were equal, the loop above could not notice two swapped records.
    EXPECT_NE(std::memcmp(handles.data() + h, handles.data() + 2ull * h, h), 0) << "two hit groups, two handles";

    // A second call changes nothing.
    const vk::Buffer before = pipeline->getShaderBindingTable();
    // The deliberately wrong offsets and counts would change the group count and the buffer if the
    // call did build a second table.
    pipeline->createShaderBindingTable(*lookup->getShaderBindingTablePool(), {0, 0, 0, 0}, {9, 9, 9, 9});
    EXPECT_EQ(pipeline->getShaderBindingTable(), before);
    EXPECT_EQ(pipeline->getGroupCount(), 4u);
}

TEST_F(RayTracingPipelines, ATraceRaysDispatchShadesEveryPixelThroughTheTable)
{
    const auto pipeline = lookup->getOrCreatePipeline(traceCall(), {});
    ASSERT_TRUE(pipeline);

    // Scene: the pair of triangles (hit group 0) and the upper triangle (hit group 1 by its
    // instance's table offset).
    auto pairVertices = makeInputBuffer(PairVertices, "pair");
    // Six indices in counting order cover both triangles, in the same order in which insideMesh()
    // walks the vertices.
    auto pairIndices = makeInputBuffer(std::vector<uint32_t>{0, 1, 2, 3, 4, 5}, "pair indices");
    auto topVertices = makeInputBuffer(TopVertices, "top");
    auto topIndices = makeInputBuffer(std::vector<uint32_t>{0, 1, 2}, "top indices");
    MemoryPool& pool = device().getDefaultMemoryPool();
    const StructurePtr pair = device().createAndBuildBottomLevelAccelerationStructure("pair", pairVertices, pairIndices,
                                                                                      false, false, pool, nullptr);
    const StructurePtr top = device().createAndBuildBottomLevelAccelerationStructure("top", topVertices, topIndices,
                                                                                     false, false, pool, nullptr);
    std::vector<vk::AccelerationStructureInstanceKHR> records = {pair->getDefaultInstanceDescription(),
                                                                 top->getDefaultInstanceDescription()};
    // The hit record is the instance's offset plus the ray's offset plus stride times geometry
    // index: 1 + 0 + 1 * 0 = 1, the green group.
    records[1].instanceShaderBindingTableRecordOffset = 1;
    auto instances = makeInputBuffer(records, "instances");
    // Created with room for two instances but not built yet; its build is recorded below, in front
    // of the trace.
    const StructurePtr scene = device().createTopLevelAccelerationStructure("scene", 2, false, pool);
    // The build uses this memory while it runs on the GPU, so the buffer has to live until the
    // commands have finished.
    auto scratch = makeScratchBuffer(scene->getBuildScratchBufferSize());

    // Storage usage lets the ray generation shader write the image, and transfer source usage lets
    // it be copied out for the check.
    ImageResource image = ImageResource::CreateWithMemory(
        &device(), "traced", vk::Extent3D(ImageSize, ImageSize, 1), 1, 1, vk::Format::eR8G8B8A8Unorm,
        vk::ImageTiling::eOptimal, vk::SampleCountFlagBits::e1,
        vk::ImageUsageFlagBits::eStorage | vk::ImageUsageFlagBits::eTransferSrc, {},
        vk::MemoryPropertyFlagBits::eDeviceLocal, {}, nullptr, false);
    const auto view = image.getOrCreateImageView(vk::Format::eR8G8B8A8Unorm, image.completeImageRange(image.format()),
                                                 vk::ImageLayout::eGeneral, false, {});
    auto pixels = makeInputBuffer(ImageSize * ImageSize * 4, nullptr, "pixels");

    const auto& descriptions = pipeline->getSetLayoutDescriptions();
    // Both bindings of the shaders are in set 0, so the pipeline has exactly one set layout, and
    // descriptions[0] can be used.
    ASSERT_EQ(descriptions.size(), 1u);
    auto descriptorPool = std::make_shared<DescriptorPool>(device().createDescriptorPool("trace", descriptions[0], 1));
    auto descriptors = DescriptorPool::AllocateDescriptorSet(descriptorPool, 0);
    // The descriptor write refers to this variable by address, so the handle needs a named
    // variable that lives until update() has run.
    const vk::AccelerationStructureKHR sceneHandle = scene->handle();
    const vk::WriteDescriptorSetAccelerationStructureKHR sceneInfo(1, &sceneHandle);
    const vk::DescriptorImageInfo imageInfo({}, view->handle(), vk::ImageLayout::eGeneral);
    // An acceleration structure has no pointer field of its own in a descriptor write; it is
    // passed through the chained structure, whose count has to match the descriptor count of 1.
    vk::WriteDescriptorSet writes[2] = {
        vk::WriteDescriptorSet({}, 0, 0, 1, vk::DescriptorType::eAccelerationStructureKHR, nullptr, nullptr, nullptr,
                               &sceneInfo),
        vk::WriteDescriptorSet({}, 1, 0, 1, vk::DescriptorType::eStorageImage, &imageInfo),
    };
    descriptors->update(writes, 2);

    vk::StridedDeviceAddressRegionKHR raygen, miss, hit, callable;
    pipeline->getShaderBindingTableInformation(raygen, miss, hit, callable);
    runNow([&](CommandBuffer& commands) {
        // The order matters: build the scene, make the build visible to the trace, bring the image
        // into its layout, trace, and copy after a barrier.
        scene->recordBuildCommands(commands, 0, 2, instances, *scratch, 0);
        commands.accelerationStructureUseBarrier();
        // Starting from the undefined layout discards the old contents, which is fine because the
        // trace writes every pixel.
        commands.transitionImage(image, vk::ImageLayout::eUndefined, vk::ImageLayout::eGeneral, {},
                                 vk::AccessFlagBits::eShaderWrite);
        // Set by hand after the transition, so that the layout stored in the image resource agrees
        // with the one the GPU will see.
        image.setCurrentLayout(vk::ImageLayout::eGeneral);
        commands.bindPipeline(vk::PipelineBindPoint::eRayTracingKHR, pipeline->handle());
        commands.bindDescriptorSets(vk::PipelineBindPoint::eRayTracingKHR, *pipeline, 0, descriptors->handle(), 1);
        commands.traceRays(ImageSize, ImageSize, 1, raygen, miss, hit, callable);
        // Without this barrier the copy could read the image before the shaders' writes are
        // visible to it.
        const vk::MemoryBarrier written(vk::AccessFlagBits::eShaderWrite, vk::AccessFlagBits::eTransferRead);
        commands.pipelineBarrier(vk::PipelineStageFlagBits::eRayTracingShaderKHR, vk::PipelineStageFlagBits::eTransfer,
                                 written);
        // A row length and image height of 0 mean tightly packed rows, which the index 4 * (y *
        // ImageSize + x) below relies on.
        const vk::BufferImageCopy region(0, 0, 0, vk::ImageSubresourceLayers(vk::ImageAspectFlagBits::eColor, 0, 0, 1),
                                         {}, vk::Extent3D(ImageSize, ImageSize, 1));
        commands.copyImageToBuffer(image, *pixels, region);
        // Makes the copied bytes visible to the CPU, which reads them through the mapping.
        const vk::MemoryBarrier toHost(vk::AccessFlagBits::eTransferWrite, vk::AccessFlagBits::eHostRead);
        commands.pipelineBarrier(vk::PipelineStageFlagBits::eTransfer, vk::PipelineStageFlagBits::eHost, toHost);
    });

    const auto* rgba = static_cast<const uint8_t*>(pixels->map());
    size_t red = 0, green = 0, blue = 0;
    for (uint32_t y = 0; y < ImageSize; ++y) {
        for (uint32_t x = 0; x < ImageSize; ++x) {
            // Has to stay the same mapping as in the ray generation shader, or the expected
            // colours would belong to other points.
            const glm::vec2 p((x + 0.5f) / ImageSize * 8.0f - 4.0f, (y + 0.5f) / ImageSize * 8.0f - 4.0f);
            const uint8_t* pixel = rgba + 4 * (y * ImageSize + x);
            const bool onPair = insideMesh(p, PairVertices);
            const bool onTop = insideMesh(p, TopVertices);
            // The pair is asked first because it lies at z = 0, nearer to the ray's start than z =
            // 2. The bytes are compared exactly: the shaders write just 0.0 and 1.0, which become
            // 0 and 255.
            const std::array<uint8_t, 4> expected = onPair  ? std::array<uint8_t, 4>{255, 0, 0, 255}
                                                    : onTop ? std::array<uint8_t, 4>{0, 255, 0, 255}
                                                            : std::array<uint8_t, 4>{0, 0, 255, 255};
            red += onPair;
            green += onTop && !onPair;
            blue += !onPair && !onTop;
            EXPECT_EQ(std::memcmp(pixel, expected.data(), 4), 0)
                << "pixel " << x << ", " << y << " is " << int(pixel[0]) << " " << int(pixel[1]) << " " << int(pixel[2])
                << " " << int(pixel[3]);
        }
    }
    pixels->unmap();
    // Guards against a scene in which one colour is never expected. With these triangles the
    // centres give 4 red, 2 green and 58 blue pixels, and none lies on an edge.
    EXPECT_GT(red, 0u);
    EXPECT_GT(green, 0u);
    EXPECT_GT(blue, 0u);
}

TEST_F(RayTracingPipelines, TheCacheReusesAPipelineOnlyForAnEqualRequest)
{
    const auto first = lookup->getOrCreatePipeline(traceCall(), {});
    ASSERT_TRUE(first);
    EXPECT_EQ(lookup->getOrCreatePipeline(traceCall(), {}), first);
    EXPECT_EQ(lookup->size(), 1u);

    rhi::DrawCall deeper = traceCall(2);
    rhi::DrawCall ownParams = traceCall();
    ownParams.uberParams.setEmptyMacro("TRACE_VARIANT", true);
    rhi::DrawCall reordered = traceCall();
    // Red becomes group 1 and green group 0, while the list keeps its order; nothing but the group
    // numbers differs from the first call.
    std::swap(reordered.shaderPrograms[1].group, reordered.shaderPrograms[2].group);
    // Each variant differs from the first request in one respect, so a new pipeline can be traced
    // to that one difference.
    const struct {
        const char* what;
        rhi::DrawCall call;
        rhi::shader::UberParams extra;
    } variants[] = {
        {"recursion level", deeper, {}},
        {"the call's own parameters", ownParams, {}},
        {"the lookup's parameters", traceCall(), rhi::shader::UberParams("EXTRA_VARIANT")},
        {"the hit groups' order", reordered, {}},
    };
    for (const auto& variant : variants) {
        SCOPED_TRACE(variant.what);
        const auto other = lookup->getOrCreatePipeline(variant.call, variant.extra);
        ASSERT_TRUE(other);
        EXPECT_NE(other, first);
        // Asking again has to find the variant's own entry, not just build a different pipeline
        // every time.
        EXPECT_EQ(lookup->getOrCreatePipeline(variant.call, variant.extra), other);
    }
    // The first request plus four variants; the repeated requests added nothing.
    EXPECT_EQ(lookup->size(), 5u);
    EXPECT_NE(RaytracingPipelineLookup::HashDrawCall(deeper), RaytracingPipelineLookup::HashDrawCall(traceCall()));
    EXPECT_NE(RaytracingPipelineLookup::HashDrawCall(ownParams), RaytracingPipelineLookup::HashDrawCall(traceCall()));
    // Group numbers are not part of the 64-bit key: the full key told these two apart above.
    EXPECT_EQ(RaytracingPipelineLookup::HashDrawCall(reordered), RaytracingPipelineLookup::HashDrawCall(traceCall()));

    // A shader change empties the cache.
    std::weak_ptr<RaytracingPipeline> watched = first;
    // The lookup is not called here: it has to learn from the shader manager that its pipelines
    // are out of date.
    context->shaderManager.unloadAll(false);
    EXPECT_EQ(lookup->size(), 0u);
    // The test still holds the first pipeline, so a new one cannot reuse its address and the
    // pointers can be compared.
    EXPECT_NE(lookup->getOrCreatePipeline(traceCall(), {}), first);
}

TEST_F(RayTracingPipelines, APipelineOutlivingItsLookupKeepsTheTablesPoolUntilItGoes)
{
    // As in the release queue of a frame that used it: the lookup (and its reference to the
    // table's pool) goes first.
    std::shared_ptr<RaytracingPipeline> pipeline = lookup->getOrCreatePipeline(traceCall(), {});
    ASSERT_TRUE(pipeline);
    // From here on the test holds the pipeline alone. The release below clears what was queued, so
    // a pool without another owner would be gone before the table is.
    lookup.reset();
    device().getResourceReleaser().releaseAll();
    EXPECT_NE(pipeline->getShaderBindingTable(), vk::Buffer());
    // Destroys the table together with the pipeline; its memory goes back to a pool that must
    // still exist at this point.
    pipeline.reset();
    EXPECT_EQ(context->validationErrors(), "");
}

TEST_F(RayTracingPipelines, AnInvalidShaderUnitGivesNoPipelineAndOneGraphicsApiErrorPerRequest)
{
    rhi::DrawCall broken;
    broken.shaderPrograms = {ShaderProgramIdentifier{Type::RAY_GENERATION, "Broken.rgen", "main", 0},
                             ShaderProgramIdentifier{Type::MISS, "Trace.rmiss", "main", 0}};
    broken.setupRaytracingDispatch(glm::uvec3(1, 1, 1), 1);
    // The message names the first shader program of the call, here the ray generation shader.
    const std::string error =
        "Graphics API error: Cannot create raytracing pipeline Broken.rgen due to invalid shader unit";
    EXPECT_FALSE(lookup->getOrCreatePipeline(broken, {}));
    EXPECT_EQ(log.count(error), 1u);
    // The empty result is cached: the error is not raised again for the same request.
    EXPECT_FALSE(lookup->getOrCreatePipeline(broken, {}));
    EXPECT_EQ(log.count(error), 1u);
    // The failed request occupies a cache entry of its own, which is how the second request is
    // answered without another error.
    EXPECT_EQ(lookup->size(), 1u);
}

TEST_F(RayTracingPipelines, AUnitWithoutRayGenerationShaderGivesNoPipeline)
{
    rhi::DrawCall noRaygen;
    noRaygen.shaderPrograms = {ShaderProgramIdentifier{Type::MISS, "Trace.rmiss", "main", 0},
                               ShaderProgramIdentifier{Type::CLOSEST_HIT, "Red.rchit", "main", 0}};
    noRaygen.setupRaytracingDispatch(glm::uvec3(1, 1, 1), 1);
    // Both shaders compile on their own; the request fails because no ray generation shader is
    // among them. The error names the miss shader, as it is listed first.
    EXPECT_FALSE(lookup->getOrCreatePipeline(noRaygen, {}));
    EXPECT_EQ(log.count("Graphics API error: Cannot create raytracing pipeline Trace.rmiss due to invalid shader unit"),
              1u);
}

TEST_F(RayTracingPipelines, ADrawCallThatIsNoRayTracingDispatchStillGetsAPipelineOfDepthOne)
{
    rhi::DrawCall compute = traceCall();
    // Replaces the dispatch that traceCall() set up but keeps its shader programs, so the call
    // still describes a complete ray-tracing shader unit.
    compute.setupComputeDispatchGroups(glm::uvec3(1, 1, 1));
    log.clear();
    const auto pipeline = lookup->getOrCreatePipeline(compute, {});
    ASSERT_TRUE(pipeline);
    // One request logs two different messages, each once: this one says calculate, the next says
    // create.
    EXPECT_EQ(log.count("Pipeline: Wanted to calculate ray tracing pipeline has but drawcall is not a RT dispatch or "
                        "indirect RT dispatch"),
              1u);
    EXPECT_EQ(log.count("Pipeline: Wanted to create ray tracing pipeline but drawcall is not a RT dispatch or "
                        "indirect RT dispatch"),
              1u);
}

} // namespace raytracing_pipeline_test
} // namespace vistrel::renderer::vulkan::testing
