// The barrier builder's merge rules, and the access tracking of the executor on the device: at
// most one barrier command in front of each batch, a barrier for a read after a write, none for
// a read after a read, and the image layouts recorded per subresource.

#include "ExecutorTestSupport.h"

#include "vulkan/executor/VulkanExecutor.h"

#include "vulkan/memory/BufferResource.h"
#include "vulkan/executor/CommandBuffer.h"
#include "vulkan/memory/ImageResource.h"
#include "vulkan/executor/PipelineBarrierBuilder.h"

#include "rhi/DrawCall.h"
#include "rhi/TypedBuffers.h"
#include "VulkanExecutorTestAccess.h"

#include <functional>

namespace vistrel::renderer::vulkan::testing {
namespace barrier_tests {

using A = vk::AccessFlagBits;
using P = vk::PipelineStageFlagBits;
using L = vk::ImageLayout;

// One write bit is enough to make a mask a write, even next to read bits as in the second check,
// while an empty mask is not one. The answer matters because a write must be made available before
// a later access, and a read has nothing to make available.
TEST(BarrierBuilderTest, WriteAccessMask)
{
    EXPECT_TRUE(detail::isWriteAccess(A::eShaderWrite));
    EXPECT_TRUE(detail::isWriteAccess(A::eTransferWrite | A::eShaderRead));
    EXPECT_TRUE(detail::isWriteAccess(A::eAccelerationStructureWriteKHR));
    EXPECT_TRUE(detail::isWriteAccess(A::eHostWrite));
    EXPECT_FALSE(detail::isWriteAccess(A::eShaderRead | A::eTransferRead | A::eColorAttachmentRead));
    EXPECT_FALSE(detail::isWriteAccess({}));
}

// One row of the decision table: the preference, the access before and the access after, followed
// by the three results expected from a fresh builder.
struct KindCase {
    const char* name;
    bool preferGlobal;
    vk::PipelineStageFlags srcStages;
    vk::PipelineStageFlags dstStages;
    vk::AccessFlags srcAccess;
    vk::AccessFlags dstAccess;
    // The expected return value. True means the builder has taken nothing over and the caller must
    // add a barrier for its own buffer or image, so the rows with true also expect no memory
    // barrier and no stages.
    bool resourceBarrier;
    size_t memoryBarriers;
    // Kept apart from the barrier count because a dependency can consist of stages alone:
    // ReadThenWriteSameStage expects 0 memory barriers, yet stages that have to be recorded.
    bool stages;
};

// GoogleTest finds this function by argument lookup, so it must stay in the namespace of KindCase.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const KindCase& c, std::ostream* out)
{
    *out << c.name;
}

class BarrierKindTest : public ::testing::TestWithParam<KindCase> {};

TEST_P(BarrierKindTest, SelectsTheBarrierKind)
{
    const KindCase& c = GetParam();
    uint32_t counter = 0;
    // Each case gets a new builder, since requests accumulate and the size checks below count from
    // zero.
    PipelineBarrierBuilder builder(c.preferGlobal, counter);
    EXPECT_EQ(
        builder.selectBarrierTypeAndAddNonResourceSpecificBarriers(c.srcStages, c.dstStages, c.srcAccess, c.dstAccess),
        c.resourceBarrier);
    EXPECT_EQ(builder.memoryBarriers().size(), c.memoryBarriers);
    EXPECT_EQ(builder.hasStages(), c.stages);
}

// A repeated read in the same stage needs nothing. A write after a read there needs only execution
// order, whatever the preference, because no written data has to become visible. A read after a
// write, or a move to other stages, needs a real barrier, and only then does preferGlobal choose
// between a memory barrier and one per resource. The last argument names the cases, and GoogleTest
// requires those names to be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(Cases, BarrierKindTest,
                         ::testing::Values(KindCase{"RepeatedRead", true, P::eFragmentShader, P::eFragmentShader,
                                                    A::eUniformRead, A::eUniformRead, false, 0, false},
                                           KindCase{"ReadThenWriteSameStage", false, P::eComputeShader,
                                                    P::eComputeShader, A::eShaderRead, A::eShaderWrite, false, 0, true},
                                           KindCase{"WriteThenReadGlobal", true, P::eComputeShader, P::eComputeShader,
                                                    A::eShaderWrite, A::eShaderRead, false, 1, true},
                                           KindCase{"WriteThenReadPerResource", false, P::eComputeShader,
                                                    P::eComputeShader, A::eShaderWrite, A::eShaderRead, true, 0, false},
                                           KindCase{"OtherStagesGlobal", true, P::eTransfer, P::eVertexInput,
                                                    A::eTransferRead, A::eVertexAttributeRead, false, 1, true},
                                           KindCase{"OtherStagesPerResource", false, P::eTransfer, P::eVertexInput,
                                                    A::eTransferRead, A::eVertexAttributeRead, true, 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A memory request folds into an existing barrier when that barrier already covers both its source
// and its destination access. The stage masks belong to the whole command, so they grow even when
// no barrier is added.
TEST(BarrierBuilderTest, MemoryBarriersMergeWhenCovered)
{
    uint32_t counter = 0;
    PipelineBarrierBuilder builder(true, counter);
    builder.requestMemoryBarrier(P::eTransfer, P::eFragmentShader, A::eTransferWrite | A::eShaderWrite,
                                 A::eShaderRead | A::eUniformRead);
    // Transfer write is part of the first source mask and shader read part of the first
    // destination mask, so the count stays at 1 while compute and vertex stages join the masks.
    builder.requestMemoryBarrier(P::eComputeShader, P::eVertexShader, A::eTransferWrite, A::eShaderRead);
    ASSERT_EQ(builder.memoryBarriers().size(), 1u);
    EXPECT_EQ(builder.srcStages(), P::eTransfer | P::eComputeShader);
    EXPECT_EQ(builder.dstStages(), P::eFragmentShader | P::eVertexShader);
    // The source access is covered here, but the destination, a transfer write, is not, so this
    // becomes a second entry.
    builder.requestMemoryBarrier(P::eTransfer, P::eTransfer, A::eTransferWrite, A::eTransferWrite);
    EXPECT_EQ(builder.memoryBarriers().size(), 2u);
    // Six still fit one command: the storage moves to the heap.
    for (int i = 0; i < 4; ++i) {
        // Each pass uses a different single source bit, 20 to 23, which no earlier barrier
        // contains. None can merge, and 2 + 4 gives the 6 entries checked below.
        builder.requestMemoryBarrier(P::eTransfer, P::eTransfer, vk::AccessFlags(1u << (i + 20)), A::eShaderRead);
    }
    EXPECT_EQ(builder.memoryBarriers().size(), 6u);
    // The first entry must survive the growth of the storage with its masks intact.
    EXPECT_EQ(builder.memoryBarriers()[0].srcAccessMask, A::eTransferWrite | A::eShaderWrite);
}

TEST(BarrierBuilderTest, BufferAndImageRequests)
{
    uint32_t counter = 0;
    // Default-constructed resources are enough here, because the test only inspects the builder's
    // lists and records no command.
    BufferResource buffer;
    ImageResource image;
    const vk::ImageSubresourceRange range(vk::ImageAspectFlagBits::eColor, 0, 4, 0, 1);

    PipelineBarrierBuilder perResource(false, counter);
    // Buffer barriers are never merged.
    perResource.requestBufferMemoryBarrier(P::eTopOfPipe, P::eVertexInput, {}, A::eVertexAttributeRead, buffer, 0,
                                           VK_WHOLE_SIZE);
    perResource.requestBufferMemoryBarrier(P::eTopOfPipe, P::eVertexInput, {}, A::eVertexAttributeRead, buffer, 0,
                                           VK_WHOLE_SIZE);
    EXPECT_EQ(perResource.bufferBarriers().size(), 2u);
    EXPECT_EQ(perResource.bufferBarriers()[0].size, VK_WHOLE_SIZE);
    // The ignored family index states that the barrier transfers no queue family ownership.
    EXPECT_EQ(perResource.bufferBarriers()[0].srcQueueFamilyIndex, VK_QUEUE_FAMILY_IGNORED);

    // A layout transition is an image barrier whatever the preference; the same image and range
    // merge into it by widening the destination access only.
    PipelineBarrierBuilder global(true, counter);
    global.requestImageMemoryBarrier(P::eTopOfPipe, P::eFragmentShader, {}, A::eShaderRead, L::eUndefined,
                                     L::eShaderReadOnlyOptimal, image, range);
    // This request has equal old and new layouts, but the transition above already covers the same
    // image and range, so it joins that entry instead of becoming a memory barrier.
    global.requestImageMemoryBarrier(P::eTransfer, P::eComputeShader, A::eTransferWrite, A::eShaderWrite, L::eGeneral,
                                     L::eGeneral, image, range);
    ASSERT_EQ(global.imageBarriers().size(), 1u);
    EXPECT_EQ(global.imageBarriers()[0].dstAccessMask, A::eShaderRead | A::eShaderWrite);
    // The source side of the merged request is dropped: neither its transfer write nor its
    // transfer stage appears, and the new layout remains that of the first request. Only the
    // destination access and the destination stages grow.
    EXPECT_EQ(global.imageBarriers()[0].srcAccessMask, vk::AccessFlags());
    EXPECT_EQ(global.imageBarriers()[0].newLayout, L::eShaderReadOnlyOptimal);
    EXPECT_EQ(global.srcStages(), vk::PipelineStageFlags(P::eTopOfPipe));
    EXPECT_EQ(global.dstStages(), P::eFragmentShader | P::eComputeShader);

    // Without a transition and with global barriers preferred: a memory barrier instead.
    const vk::ImageSubresourceRange other(vk::ImageAspectFlagBits::eColor, 1, 1, 0, 1);
    // The range starts at level 1 and so differs from the entry above. With no layout change, the
    // global preference applies and the image list keeps its single entry.
    global.requestImageMemoryBarrier(P::eTransfer, P::eFragmentShader, A::eTransferWrite, A::eShaderRead,
                                     L::eShaderReadOnlyOptimal, L::eShaderReadOnlyOptimal, image, other);
    EXPECT_EQ(global.imageBarriers().size(), 1u);
    EXPECT_EQ(global.memoryBarriers().size(), 1u);
    // Nine image barriers are still one command's worth.
    for (uint32_t layer = 1; layer < 9; ++layer) {
        // Layers 1 to 8 are eight distinct ranges, each with a transition. None merges, so the one
        // existing image barrier becomes 1 + 8 = 9.
        global.requestImageMemoryBarrier(P::eTopOfPipe, P::eTransfer, {}, A::eTransferWrite, L::eUndefined,
                                         L::eTransferDstOptimal, image,
                                         vk::ImageSubresourceRange(vk::ImageAspectFlagBits::eColor, 0, 1, layer, 1));
    }
    EXPECT_EQ(global.imageBarriers().size(), 9u);

    // Acceleration structures only ever get memory barriers.
    PipelineBarrierBuilder structures(false, counter);
    // Global barriers are not preferred here and the structure passed is null, yet the result is a
    // memory barrier, so this request depends on neither.
    structures.requestAccelerationStructureMemoryBarrier(P::eAccelerationStructureBuildKHR, P::eRayTracingShaderKHR,
                                                         A::eAccelerationStructureWriteKHR,
                                                         A::eAccelerationStructureReadKHR, nullptr);
    EXPECT_EQ(structures.memoryBarriers().size(), 1u);
    EXPECT_TRUE(structures.bufferBarriers().empty());
    EXPECT_TRUE(structures.imageBarriers().empty());
    // All three builders share this counter. Requests alone must leave it at zero, since no
    // barrier command has been recorded.
    EXPECT_EQ(counter, 0u);
}

TEST(BarrierConversionTest, AccessAndStageConversions)
{
    EXPECT_EQ(VulkanExecutorTestAccess::toAccessFlags(rhi::ImageAccessType::READ), vk::AccessFlags(A::eShaderRead));
    EXPECT_EQ(VulkanExecutorTestAccess::toAccessFlags(rhi::ImageAccessType::WRITE), vk::AccessFlags(A::eShaderWrite));
    EXPECT_EQ(VulkanExecutorTestAccess::toAccessFlags(
                  rhi::BufferAccessDirectionFlags(rhi::BufferAccessDirectionFlagBits::READ)),
              vk::AccessFlags(A::eShaderRead));
    // Empty direction flags are taken as both read and write, not as no access, so a use without a
    // stated direction is still fully synchronised.
    EXPECT_EQ(VulkanExecutorTestAccess::toAccessFlags(rhi::BufferAccessDirectionFlags()),
              A::eShaderRead | A::eShaderWrite);
    EXPECT_EQ(VulkanExecutorTestAccess::toPipelineStageMask(vk::ShaderStageFlagBits::eVertex
                                                            | vk::ShaderStageFlagBits::eFragment),
              P::eVertexShader | P::eFragmentShader);
    // Pipeline stages have a single bit for all ray tracing shaders, so the miss stage maps to it,
    // and stages of different pipeline kinds can be combined in one mask.
    EXPECT_EQ(VulkanExecutorTestAccess::toPipelineStageMask(vk::ShaderStageFlagBits::eMissKHR
                                                            | vk::ShaderStageFlagBits::eCompute),
              P::eRayTracingShaderKHR | P::eComputeShader);
}

class BarrierTest : public ExecutorTest {
protected:
    // A running total for the executor, so the tests take the value before an operation and
    // compare the difference.
    uint32_t barriers() { return internals(vulkanExecutor()).vulkanStatistics().pipelineBarriers; }
    std::shared_ptr<BufferResource> resource(const rhi::BufferObject& buffer)
    {
        return VulkanExecutorTestAccess::toBufferResource(buffer);
    }
};

// A read after a write gets a barrier; a read after a read in the same stages gets none; every
// operation records at most one barrier command.
TEST_F(BarrierTest, ReadAfterWriteNeedsABarrierReadAfterReadDoesNot)
{
    // The counts below rely on the clear and the copies being recorded as GPU commands, so host
    // mapping is switched off before the buffers are made.
    internals(vulkanExecutor()).setHostMappingAllowed(false);
    auto source = makeBuffer(256);
    auto first = makeBuffer(256);
    auto second = makeBuffer(256);
    finishGpuWork();

    uint32_t before = barriers();
    vulkanExecutor().clearBuffer(*source);
    EXPECT_EQ(barriers() - before, 1u);
    // This tracked write is what turns the copy below into a read after a write.
    EXPECT_EQ(resource(*source)->lastStageAndAccess().second, vk::AccessFlags(A::eTransferWrite));

    // Read after the write: one barrier command.
    before = barriers();
    // The copy touches two buffers, source as a read and destination as a write, but both requests
    // must end up in one command.
    vulkanExecutor().copyBuffer(*source, *first, MemoryAmount(256));
    EXPECT_EQ(barriers() - before, 1u);

    // Read after read in the same stage, into a destination last written long ago: the only
    // request is the destination's, so still one command but the source adds nothing.
    {
        PipelineBarrierBuilder builder = internals(vulkanExecutor()).createPipelineBarrierBuilder();
        // Repeats the access that the copy has just declared for its source. Same stage and read
        // after read, so the builder must stay without stages.
        internals(vulkanExecutor()).resourceAccess(resource(*source), P::eTransfer, A::eTransferRead, builder);
        EXPECT_FALSE(builder.hasStages());
        // Recording a builder without stages must emit nothing: the difference checked next is
        // still the 1 that came from the copy.
        builder.recordPipelineBarrierCommand(vulkanExecutor().requestCommandBuffer(P::eTransfer));
    }
    EXPECT_EQ(barriers() - before, 1u);

    before = barriers();
    vulkanExecutor().copyBuffer(*source, *second, MemoryAmount(256));
    EXPECT_LE(barriers() - before, 1u);
    finishGpuWork();
    // The source was cleared to zero, so 256 zero bytes show that the clear reached the second
    // copy in order.
    EXPECT_EQ(readBuffer(*second), std::vector<uint8_t>(256, 0));
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(BarrierTest, NewBufferFirstUseAndPreferenceOff)
{
    auto buffer = makeBuffer(64);
    PipelineBarrierBuilder global = internals(vulkanExecutor()).createPipelineBarrierBuilder();
    // The first half depends on global barriers being the default; this stops the test early if
    // the default changes.
    ASSERT_TRUE(global.preferGlobalBarriers());
    const auto state = resource(*buffer)->lastStageAndAccess();
    // Puts the tracking into the state of a buffer with no earlier access, so the source mask
    // below has to be empty and only the destination access is filled in.
    resource(*buffer)->setLastStageAndAccess(P::eTopOfPipe, {});
    internals(vulkanExecutor()).resourceAccess(resource(*buffer), P::eVertexInput, A::eVertexAttributeRead, global);
    ASSERT_EQ(global.memoryBarriers().size(), 1u);
    EXPECT_EQ(global.memoryBarriers()[0].srcAccessMask, vk::AccessFlags());
    EXPECT_EQ(global.memoryBarriers()[0].dstAccessMask, vk::AccessFlags(A::eVertexAttributeRead));
    EXPECT_EQ(global.srcStages(), vk::PipelineStageFlags(P::eTopOfPipe));
    EXPECT_EQ(global.dstStages(), vk::PipelineStageFlags(P::eVertexInput));
    (void)state;

    // The preference is set before the next builder is created, which must then work per resource.
    context->registry.r_vkPreferGlobalBarriers.set(false, SignalingMode::Silent);
    PipelineBarrierBuilder perResource = internals(vulkanExecutor()).createPipelineBarrierBuilder();
    // Each call starts from the state the previous one left. The tracked vertex read leads to a
    // transfer write, then that write to a shader read, which makes two buffer barriers for one
    // buffer, both recorded by a single command.
    internals(vulkanExecutor()).resourceAccess(resource(*buffer), P::eTransfer, A::eTransferWrite, perResource);
    internals(vulkanExecutor()).resourceAccess(resource(*buffer), P::eComputeShader, A::eShaderRead, perResource);
    EXPECT_EQ(perResource.bufferBarriers().size(), 2u);
    EXPECT_TRUE(perResource.memoryBarriers().empty());
    const uint32_t before = barriers();
    perResource.recordPipelineBarrierCommand(vulkanExecutor().requestCommandBuffer(P::eTransfer));
    EXPECT_EQ(barriers() - before, 1u);
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(BarrierTest, ImageLayoutsAreTrackedPerSubresource)
{
    auto texture = makeTexture(rhi::TextureFormat::RGBA_8, glm::uvec2(8, 8), 4);
    const std::shared_ptr<ImageResource>& image = texture->getImage();
    // Level 0 only into TRANSFER_DST; levels 1 to 3 stay as they were.
    vulkanExecutor().clearImage(texture, glm::vec4(0.0f), 0, 1, 0, 0);
    // Layouts are asked for by level and layer, so a partial clear must change only the entry of
    // the level it touched.
    EXPECT_EQ(image->getCurrentLayout(0, 0), L::eTransferDstOptimal);
    // The layout of the other levels is read, not assumed. It has to differ from that of level 0,
    // or the range below would not split in two.
    const L untouched = image->getCurrentLayout(1, 0);
    EXPECT_NE(untouched, L::eTransferDstOptimal);

    // All four levels to SHADER_READ: a transition per differing part plus one request for the
    // whole range, in one command.
    PipelineBarrierBuilder builder = internals(vulkanExecutor()).createPipelineBarrierBuilder();
    const vk::ImageSubresourceRange all(vk::ImageAspectFlagBits::eColor, 0, 4, 0, 1);
    // Neighbouring levels with the same old layout share a barrier: level 0 leaves TRANSFER_DST
    // with a level count of 1, and levels 1 to 3 form one barrier with base level 1 and count 3.
    // The request for the whole range must not add a third image barrier.
    internals(vulkanExecutor())
        .resourceAccess(image, P::eFragmentShader, A::eShaderRead, L::eShaderReadOnlyOptimal, all, builder);
    ASSERT_EQ(builder.imageBarriers().size(), 2u);
    EXPECT_EQ(builder.imageBarriers()[0].oldLayout, L::eTransferDstOptimal);
    EXPECT_EQ(builder.imageBarriers()[0].subresourceRange.levelCount, 1u);
    EXPECT_EQ(builder.imageBarriers()[1].oldLayout, untouched);
    EXPECT_EQ(builder.imageBarriers()[1].subresourceRange.baseMipLevel, 1u);
    EXPECT_EQ(builder.imageBarriers()[1].subresourceRange.levelCount, 3u);
    const uint32_t before = barriers();
    builder.recordPipelineBarrierCommand(vulkanExecutor().requestCommandBuffer(P::eFragmentShader));
    EXPECT_EQ(barriers() - before, 1u);
    for (uint32_t level = 0; level < 4; ++level) {
        EXPECT_EQ(image->getCurrentLayout(level, 0), L::eShaderReadOnlyOptimal);
    }
    // A second read in the same stages and layout: nothing at all.
    PipelineBarrierBuilder again = internals(vulkanExecutor()).createPipelineBarrierBuilder();
    // Stage, access and layout all match what is tracked now, so even the layout check finds
    // nothing to change.
    internals(vulkanExecutor())
        .resourceAccess(image, P::eFragmentShader, A::eShaderRead, L::eShaderReadOnlyOptimal, all, again);
    EXPECT_FALSE(again.hasStages());
    EXPECT_TRUE(again.imageBarriers().empty());

    // A read-back moves the whole image to TRANSFER_SRC.
    readTexture(texture, rhi::TextureFormat::RGBA_8, 2);
    for (uint32_t level = 0; level < 4; ++level) {
        EXPECT_EQ(image->getCurrentLayout(level, 0), L::eTransferSrcOptimal);
    }
    EXPECT_EQ(validationErrors(), "");
}

// Declaring an access must keep the resource alive, because the commands that use it may run after
// its owner has let go of it.
TEST_F(BarrierTest, DeclaredResourcesStayAliveWithTheCommandBuffer)
{
    finishGpuWork();
    auto buffer = makeBuffer(64);
    finishGpuWork();
    // A weak pointer, since a shared one held by the test would itself keep the resource alive and
    // prove nothing.
    std::weak_ptr<BufferResource> weak = resource(*buffer);
    PipelineBarrierBuilder builder = internals(vulkanExecutor()).createPipelineBarrierBuilder();
    const size_t pending = internals(vulkanExecutor()).pendingResourceCount();
    internals(vulkanExecutor()).resourceAccess(resource(*buffer), P::eTransfer, A::eTransferRead, builder);
    // The same buffer is declared twice on purpose: declarations are not deduplicated, so the
    // pending count rises by 2 although the second read needs no barrier.
    internals(vulkanExecutor()).resourceAccess(resource(*buffer), P::eTransfer, A::eTransferRead, builder);
    EXPECT_EQ(internals(vulkanExecutor()).pendingResourceCount(), pending + 2);
    // Drops the test's own handle. What remains must come from the declared accesses, as no GPU
    // work has been finished since.
    buffer.reset();
    EXPECT_FALSE(weak.expired());
}

// The uses a draw call makes outside its descriptor sets: targets, vertex and index buffers,
// the indirect buffer; a dispatch declares only its indirect buffer.
TEST_F(BarrierTest, DrawCallDeclaresTargetsAndVertexInput)
{
    auto colour = makeTexture(rhi::TextureFormat::RGBA_8, glm::uvec2(4, 4));
    auto depth = makeTexture(rhi::TextureFormat::DEPTH_32F, glm::uvec2(4, 4));
    const auto vbo = std::make_shared<rhi::VBO>(std::move(*makeBuffer(64)));
    const auto ibo = std::make_shared<rhi::IBO>(std::move(*makeBuffer(64)));
    const auto indirect = std::make_shared<rhi::DrawIndirectBo>(std::move(*makeBuffer(64)));

    rhi::DrawCall draw;
    draw.setRenderTargets(rhi::RenderTarget(std::shared_ptr<rhi::TextureBase>(colour)),
                          rhi::RenderTarget(std::shared_ptr<rhi::TextureBase>(depth)));
    // LOAD reads the old contents of the target, which is why the expected colour access includes
    // a read beside the write.
    draw.targetFlags[0].loadOp = rhi::AttachmentLoadOp::LOAD;
    // Depth test, depth writes, stencil test and both stencil write masks are turned off together,
    // so that the depth target ends up with its stages but an empty access mask.
    draw.pipelineState.depthStencil.depth.depthTestEnable = false;
    draw.pipelineState.depthStencil.depth.depthWriteEnable = false;
    draw.pipelineState.depthStencil.stencil.stencilTestEnable = false;
    draw.pipelineState.depthStencil.stencil.front.writeMask = 0;
    draw.pipelineState.depthStencil.stencil.back.writeMask = 0;
    draw.vertexInput.emplace();
    // Only slot 2 is filled, so the vertex buffers have to be found by the bindings present, not
    // by counting from slot 0.
    draw.vertexInput->bindings[2].buffer = vbo;
    draw.vertexInput->indexBuffer = ibo;
    draw.setupDrawArraysIndirect(rhi::PrimitiveType::TRIANGLES, indirect, 0);

    PipelineBarrierBuilder builder = internals(vulkanExecutor()).createPipelineBarrierBuilder();
    // The tracked state changes as soon as the accesses are declared. The builder is not recorded
    // here, yet the checks below already see the new stages, accesses and layout.
    internals(vulkanExecutor()).buildBarrierForNonShaderResourceAccesses(draw, builder);
    EXPECT_EQ(colour->getImage()->lastStageAndAccess(),
              std::make_pair(vk::PipelineStageFlags(P::eColorAttachmentOutput),
                             A::eColorAttachmentWrite | A::eColorAttachmentRead));
    EXPECT_EQ(depth->getImage()->lastStageAndAccess(),
              std::make_pair(P::eEarlyFragmentTests | P::eLateFragmentTests, vk::AccessFlags()));
    EXPECT_EQ(resource(*vbo)->lastStageAndAccess(),
              std::make_pair(vk::PipelineStageFlags(P::eVertexInput), vk::AccessFlags(A::eVertexAttributeRead)));
    // The draw is set up as an arrays draw, but an index buffer that is present in the vertex
    // input is declared all the same.
    EXPECT_EQ(resource(*ibo)->lastStageAndAccess(),
              std::make_pair(vk::PipelineStageFlags(P::eVertexInput), vk::AccessFlags(A::eIndexRead)));
    EXPECT_EQ(resource(*indirect)->lastStageAndAccess(),
              std::make_pair(vk::PipelineStageFlags(P::eDrawIndirect), vk::AccessFlags(A::eIndirectCommandRead)));
    EXPECT_EQ(colour->getImage()->getCurrentLayout(0, 0), L::eColorAttachmentOptimal);

    // Depth writing on: the depth target is also written; a clear load makes colour write-only.
    draw.pipelineState.depthStencil.depth.depthWriteEnable = true;
    draw.targetFlags[0].loadOp = rhi::AttachmentLoadOp::CLEAR;
    PipelineBarrierBuilder second = internals(vulkanExecutor()).createPipelineBarrierBuilder();
    internals(vulkanExecutor()).buildBarrierForNonShaderResourceAccesses(draw, second);
    // The depth test is still off, so the write flag alone is enough to declare the write, and no
    // read is added to it.
    EXPECT_EQ(depth->getImage()->lastStageAndAccess().second, vk::AccessFlags(A::eDepthStencilAttachmentWrite));
    EXPECT_EQ(colour->getImage()->lastStageAndAccess().second, vk::AccessFlags(A::eColorAttachmentWrite));

    // A dispatch: only the indirect buffer, if any.
    rhi::DrawCall dispatch = draw;
    // The copy still carries the targets and vertex input of the draw. Changing it to a direct
    // dispatch must make all of them irrelevant, and it leaves no indirect buffer to declare.
    dispatch.setupComputeDispatchGroups(glm::uvec3(1));
    // Serves as a marker: had the dispatch declared the vertex buffer, the stage would have moved
    // on from TOP_OF_PIPE.
    resource(*vbo)->setLastStageAndAccess(P::eTopOfPipe, {});
    PipelineBarrierBuilder third = internals(vulkanExecutor()).createPipelineBarrierBuilder();
    internals(vulkanExecutor()).buildBarrierForNonShaderResourceAccesses(dispatch, third);
    EXPECT_EQ(resource(*vbo)->lastStageAndAccess().first, vk::PipelineStageFlags(P::eTopOfPipe));
    EXPECT_FALSE(third.hasStages());
}

TEST_F(BarrierTest, DrawKindsWidenTheStageMask)
{
    CommandBuffer& commandBuffer = vulkanExecutor().requestCommandBuffer({});
    const auto stagesFor = [&](const rhi::DrawCall& draw) {
        // The mask is cleared before each draw kind, so the result shows only the stages which
        // that kind adds.
        commandBuffer.clearStageMask();
        internals(vulkanExecutor()).setCorrectPipelineStagesForDrawCall(draw, commandBuffer);
        return commandBuffer.stageMask();
    };
    rhi::DrawCall draw;
    draw.setupDrawArrays(rhi::PrimitiveType::TRIANGLES, 0, 3);
    EXPECT_EQ(stagesFor(draw), vk::PipelineStageFlags(P::eAllGraphics));
    draw.setupComputeDispatchGroups(glm::uvec3(1));
    EXPECT_EQ(stagesFor(draw), vk::PipelineStageFlags(P::eComputeShader));
    draw.draw = rhi::RaytracingDispatchInfo{};
    EXPECT_EQ(stagesFor(draw), vk::PipelineStageFlags(P::eRayTracingShaderKHR));
    // A draw call with no valid draw adds no stages, so the cleared mask stays empty.
    draw.draw = rhi::InvalidDraw{};
    EXPECT_EQ(stagesFor(draw), vk::PipelineStageFlags());
}

// Every single-batch operation records exactly one barrier command in front of its work, here
// where each follows a write to what it touches.
TEST_F(BarrierTest, EachOperationRecordsOneBarrierCommand)
{
    internals(vulkanExecutor()).setHostMappingAllowed(false);
    auto a = makeBuffer(1024);
    auto b = makeBuffer(1024);
    auto colour = makeTexture(rhi::TextureFormat::RGBA_8, glm::uvec2(4, 4));
    auto other = makeTexture(rhi::TextureFormat::RGBA_8, glm::uvec2(4, 4));
    // Exactly the size of the image read back at the end: 4 x 4 texels of 4 bytes are 64 bytes.
    auto readBack = makeBuffer(64);
    const std::vector<uint8_t> bytes(1024, 3);
    // The order matters, as later entries use what earlier ones wrote: the copy reads the cleared
    // buffer, the blit reads the cleared image and the last entry reads the blit's target. The two
    // updates differ in alignment: vkCmdUpdateBuffer accepts only sizes and offsets that are
    // multiples of 4, which 64 and 0 are and 6 and 1 are not.
    const std::vector<std::pair<const char*, std::function<void()>>> operations = {
        {"clearBuffer", [&] { vulkanExecutor().clearBuffer(*a); }},
        {"copyBuffer", [&] { vulkanExecutor().copyBuffer(*a, *b, MemoryAmount(0)); }},
        {"inline update",
         [&] { vulkanExecutor().updateBufferData(*b, bytes.data(), MemoryAmount(64), MemoryOffset(0)); }},
        {"staging update",
         [&] { vulkanExecutor().updateBufferData(*b, bytes.data(), MemoryAmount(6), MemoryOffset(1)); }},
        {"clearImage", [&] { vulkanExecutor().clearImage(colour, glm::vec4(1.0f), 0, 0, 0, 0); }},
        {"blit",
         [&] {
             // Two images take part, one read and one written, and their transitions must share a
             // single command.
             vulkanExecutor().blit(rhi::RenderTarget(std::shared_ptr<rhi::TextureBase>(colour)),
                                   rhi::RenderTarget(std::shared_ptr<rhi::TextureBase>(other)), true);
         }},
        {"copyImageToBuffer",
         [&] {
             rhi::TextureTransferInfoBase info;
             info.format = rhi::TextureFormat::RGBA_8;
             internals(vulkanExecutor()).copyImageToBuffer(other->getImage(), resource(*readBack), info, 0);
         }},
    };
    for (const auto& [name, operation] : operations) {
        // Taken anew for each operation, so a surplus barrier in one cannot hide a lacking one in
        // another; the name in the message tells which failed.
        const uint32_t before = barriers();
        operation();
        EXPECT_EQ(barriers() - before, 1u) << name;
    }
    finishGpuWork();
    EXPECT_EQ(validationErrors(), "");
}

} // namespace barrier_tests
} // namespace vistrel::renderer::vulkan::testing
