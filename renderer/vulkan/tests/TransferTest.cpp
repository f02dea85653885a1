// Buffer transfers, clears, blits and read-backs through the executor on the device, with both
// the mapping path and (host mapping switched off) the staging and inline paths.

#include "ExecutorTestSupport.h"

#include "vulkan/device/Device.h"
#include "vulkan/executor/VulkanExecutor.h"

#include "vulkan/memory/BufferResource.h"
#include "vulkan/executor/Fence.h"
#include "vulkan/pipelines/FormatMapping.h"
#include "vulkan/memory/ImageResource.h"
#include "vulkan/executor/TransferMonitorVulkan.h"

#include "rhi/ClearInfo.h"
#include "rhi/TransferOperation.h"
#include "VulkanExecutorTestAccess.h"

#include <cstring>
#include <functional>
#include <numeric>

namespace vistrel::renderer::vulkan::testing {
namespace transfer_tests {

// Names no mip level or layer. A test that needs one wraps the result again, as BadBlitsAreRefused
// does with RenderTarget(asTarget(colour), 3).
rhi::RenderTarget asTarget(const std::shared_ptr<rhi::TextureBase>& texture)
{
    return rhi::RenderTarget(texture);
}

// Repeatable test bytes: the same size and seed give the same contents, so a test can rebuild what
// a buffer should hold. Different seeds keep old and new contents apart.
std::vector<uint8_t> pattern(size_t size, uint8_t seed)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i) {
        // The i * 7 part repeats every 256 bytes, and i >> 8 adds one per block so that data
        // shifted by a whole block still shows. With seed 3, byte 0 is 3 and byte 256 is 3 + 1792
        // + 1, which is 4 after the cast.
        bytes[i] = static_cast<uint8_t>(seed + i * 7 + (i >> 8));
    }
    return bytes;
}

template <typename T>
std::vector<T> as(const std::vector<uint8_t>& bytes)
{
    // Rounds down, so trailing bytes that do not fill a whole T are dropped. The memcpy avoids
    // reading the byte storage through a pointer of another type.
    std::vector<T> values(bytes.size() / sizeof(T));
    std::memcpy(values.data(), bytes.data(), values.size() * sizeof(T));
    return values;
}

// One row of the update test: how large the update is, where it lands, and whether the executor
// may map the buffer. Together these decide which path the update takes.
struct UpdateCase {
    const char* name;
    bool hostMapping;
    uint32_t size;
    uint32_t offset;
    // What the update leaves for the command buffer to keep: nothing (mapping), the target
    // (inline update) or the target and a staging buffer.
    size_t keptResources;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// UpdateCase. Without it, a failing case is reported as raw bytes instead of its name.
void PrintTo(const UpdateCase& c, std::ostream* out)
{
    *out << c.name;
}

class TransferTest : public ExecutorTest, public ::testing::WithParamInterface<UpdateCase> {};

// Update a region of a filled buffer, read the whole buffer back and compare byte for byte.
TEST_P(TransferTest, UpdateAndDownloadRoundTrip)
{
    const UpdateCase& c = GetParam();
    // Has to hold the largest case and the 100-byte read at the end of the test: 65540 bytes at
    // offset 8 end at 65548.
    constexpr uint32_t BufferSize = 70000;
    internals(vulkanExecutor()).setHostMappingAllowed(c.hostMapping);
    std::vector<uint8_t> expected = pattern(BufferSize, 3);
    auto buffer = makeBuffer(BufferSize, expected.data());
    const std::vector<uint8_t> update = pattern(c.size, 100);
    // Work left over from filling the buffer is finished before the baseline is taken, so that the
    // difference below counts just what the update itself leaves pending.
    finishGpuWork();
    const size_t kept = internals(vulkanExecutor()).pendingResourceCount();
    vulkanExecutor().updateBufferData(*buffer, update.data(), MemoryAmount(c.size), MemoryOffset(c.offset));
    EXPECT_EQ(internals(vulkanExecutor()).pendingResourceCount() - kept, c.keptResources);
    // The same range is patched in the expected bytes. Comparing the whole buffer afterwards also
    // catches an update that writes before or after its range.
    std::memcpy(expected.data() + c.offset, update.data(), c.size);
    // A mapped update is read back straight away, with nothing finished in between. The inline and
    // staging updates are recorded commands and have to run first.
    if (!c.hostMapping) {
        finishGpuWork();
    }
    EXPECT_EQ(readBuffer(*buffer), expected);

    // A part of the buffer from an offset.
    std::vector<uint8_t> part(100, 0);
    // The read begins where the update does, so it usually crosses the update's end. In
    // MappedUnaligned it covers 6 updated bytes and 94 bytes of the first fill.
    vulkanExecutor().downloadBufferContents(*buffer, part.data(), MemoryAmount(part.size()), MemoryOffset(c.offset));
    EXPECT_EQ(part, std::vector<uint8_t>(expected.begin() + c.offset, expected.begin() + c.offset + 100));
    EXPECT_EQ(validationErrors(), "");
}

// vkCmdUpdateBuffer takes at most 65536 bytes, with size and offset both multiples of 4. The
// inline cases stay within that, the largest exactly at the limit. Each staging case breaks one
// condition: size 6, offset 2, or 65540 bytes, which is a multiple of 4 but too long.
INSTANTIATE_TEST_SUITE_P(Paths, TransferTest,
                         ::testing::Values(UpdateCase{"MappedAligned", true, 64, 16, 0},
                                           UpdateCase{"MappedUnaligned", true, 6, 2, 0},
                                           UpdateCase{"InlineSmall", false, 64, 16, 1},
                                           UpdateCase{"InlineLargest", false, 65536, 4, 1},
                                           UpdateCase{"StagingUnalignedSize", false, 6, 16, 2},
                                           UpdateCase{"StagingUnalignedOffset", false, 64, 2, 2},
                                           UpdateCase{"StagingLarge", false, 65540, 8, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// The parameter tells whether host mapping is allowed.
class TransferErrorsTest : public ExecutorTest, public ::testing::WithParamInterface<bool> {};

// Ranges outside the buffer are refused with an error and touch nothing, on every path.
TEST_P(TransferErrorsTest, OutOfRangeBufferAccessIsRefused)
{
    internals(vulkanExecutor()).setHostMappingAllowed(GetParam());
    const std::vector<uint8_t> original = pattern(256, 9);
    auto buffer = makeBuffer(256, original.data());
    auto other = makeBuffer(64);
    std::vector<uint8_t> data(512, 0xEE);
    finishGpuWork();
    // The counts below are exact, so messages from the setup must not be among them.
    log.clear();

    // Starts inside the buffer but ends at 250 + 16 = 266, past its 256 bytes.
    vulkanExecutor().updateBufferData(*buffer, data.data(), MemoryAmount(16), MemoryOffset(250));
    vulkanExecutor().updateBufferData(*buffer, data.data(), MemoryAmount(512), MemoryOffset(0));
    // Offset plus size wraps around in 64 bits: 2^64 - 2 + 4 gives 2, which a plain comparison of
    // the sum with 256 would accept.
    vulkanExecutor().updateBufferData(*buffer, data.data(), MemoryAmount(4), MemoryOffset(UINT64_MAX - 1));
    EXPECT_EQ(log.count("does not fit into 256 bytes; nothing is written."), 3u);

    std::vector<uint8_t> target(32, 0x11);
    vulkanExecutor().downloadBufferContents(*buffer, target.data(), MemoryAmount(32), MemoryOffset(240));
    // Wraps like the update above: 2^64 - 9 + 32 gives 23. The read before it simply ends at 272.
    vulkanExecutor().downloadBufferContents(*buffer, target.data(), MemoryAmount(32), MemoryOffset(UINT64_MAX - 8));
    EXPECT_EQ(log.count("does not fit into 256 bytes; nothing is read."), 2u);
    // The fill value is still in every byte, so neither refused read wrote a part of its range.
    EXPECT_EQ(target, std::vector<uint8_t>(32, 0x11));

    // The source range fits, but the destination would end at 32 + 64 = 96 of its 64 bytes. In the
    // next copy it is the source offset, 300, that lies beyond its buffer.
    vulkanExecutor().copyBuffer(*buffer, *other, MemoryOffset(0), MemoryOffset(32), MemoryAmount(64));
    vulkanExecutor().copyBuffer(*buffer, *other, MemoryOffset(300), MemoryOffset(0), MemoryAmount(4));
    EXPECT_EQ(log.count("does not fit; nothing is copied."), 2u);
    finishGpuWork();
    EXPECT_EQ(readBuffer(*buffer), original);
    EXPECT_EQ(validationErrors(), "");
}

INSTANTIATE_TEST_SUITE_P(Paths, TransferErrorsTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Mapped" : "Staging"; });

TEST_F(ExecutorTest, CopyBufferHonoursOffsetsAndDefaultSize)
{
    internals(vulkanExecutor()).setHostMappingAllowed(false);
    const std::vector<uint8_t> source = pattern(256, 1);
    auto small = makeBuffer(256, source.data());
    // The temporary vector lives until the end of this statement, so its pointer is good for the
    // duration of the makeBuffer call and no longer.
    auto large = makeBuffer(1024, std::vector<uint8_t>(1024, 0).data());

    // Size 0: as much as both hold; 256 bytes.
    vulkanExecutor().copyBuffer(*small, *large, MemoryAmount(0));
    // With offsets.
    vulkanExecutor().copyBuffer(*small, *large, MemoryOffset(16), MemoryOffset(700), MemoryAmount(32));
    finishGpuWork();
    std::vector<uint8_t> expected(1024, 0);
    // The two copies write separate ranges, bytes 0 to 255 and 700 to 731, so their order does not
    // affect the result. The zeros around them show that neither copy went too far.
    std::memcpy(expected.data(), source.data(), 256);
    std::memcpy(expected.data() + 700, source.data() + 16, 32);
    EXPECT_EQ(readBuffer(*large), expected);

    // A waitable buffer-to-buffer transfer reaches the GPU at once and can be waited for.
    auto copy = makeBuffer(256);
    rhi::TransferOperation transfer(small, copy);
    transfer.setWaitable(true);
    vulkanExecutor().executeTransferOperation(transfer);
    // No command buffer may still be open here: a fence waited for before its work is submitted
    // would not signal, and the wait below would run into its limit.
    EXPECT_FALSE(internals(vulkanExecutor()).recording());
    // The limit turns a transfer that never completes into a failed test instead of a hanging one.
    EXPECT_EQ(transfer.wait(std::chrono::seconds(20)), rhi::TransferState::FINISHED);
    EXPECT_EQ(readBuffer(*copy), source);

    // Between two empty ranges nothing is recorded at all.
    finishGpuWork();
    const uint32_t submits = internals(vulkanExecutor()).vulkanStatistics().submits;
    // The source offset equals the size of the buffer. Size 0 asks for as much as both sides hold,
    // here the smaller of 256 - 256 and 1024, so the copy has no bytes.
    vulkanExecutor().copyBuffer(*small, *large, MemoryOffset(256), MemoryOffset(0), MemoryAmount(0));
    finishGpuWork();
    // An unchanged count after finishGpuWork means that there was no recorded work to submit.
    EXPECT_EQ(internals(vulkanExecutor()).vulkanStatistics().submits, submits);
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(ExecutorTest, ClearBufferZeroesEveryByte)
{
    // Rules out the mapping path, so the clear has to go through recorded commands.
    internals(vulkanExecutor()).setHostMappingAllowed(false);
    auto buffer = makeBuffer(1000, pattern(1000, 5).data());
    vulkanExecutor().clearBuffer(*buffer);
    finishGpuWork();
    EXPECT_EQ(readBuffer(*buffer), std::vector<uint8_t>(1000, 0));
}

// A clear followed by an update keeps the update, whether the buffer is written from the host
// (memory the host can map) or by recorded commands.
TEST_F(ExecutorTest, AnUpdateAfterAClearSurvivesIt)
{
    for (const bool hostMapping : {true, false}) {
        SCOPED_TRACE(hostMapping ? "host mapping" : "recorded commands");
        internals(vulkanExecutor()).setHostMappingAllowed(hostMapping);
        auto buffer = makeBuffer(64, pattern(64, 9).data());
        vulkanExecutor().clearBuffer(*buffer);
        const uint32_t value = 0x01020304u;
        // The order matters most when the two writes could take different paths. Were the clear
        // recorded and the update written to memory at once, the clear would run later and zero
        // bytes 8 to 11.
        vulkanExecutor().updateBufferData(*buffer, &value, MemoryAmount(4), MemoryOffset(8));
        finishGpuWork();
        // Zeros outside bytes 8 to 11 show that the clear took place as well, not just the update.
        std::vector<uint8_t> expected(64, 0);
        std::memcpy(expected.data() + 8, &value, 4);
        EXPECT_EQ(readBuffer(*buffer), expected);
    }
}

TEST_F(ExecutorTest, UpdateOfZeroBytesStartsNoCommandBuffer)
{
    internals(vulkanExecutor()).setHostMappingAllowed(false);
    auto buffer = makeBuffer(64);
    // Any work from creating the buffer is submitted before the count is taken; otherwise it would
    // be counted against the empty update.
    finishGpuWork();
    const uint32_t submits = internals(vulkanExecutor()).vulkanStatistics().submits;
    const uint32_t value = 7;
    vulkanExecutor().updateBufferData(*buffer, &value, MemoryAmount(0), MemoryOffset(0));
    finishGpuWork();
    EXPECT_EQ(internals(vulkanExecutor()).vulkanStatistics().submits, submits);
}

TEST_F(ExecutorTest, UpdatesAndClearsLeaveWorkRecordedBeforeThemTheOldContents)
{
    // A buffer transfers can write gets its update or clear after the recorded copy; one they
    // cannot write is written once that copy has run.
    const std::vector<uint8_t> before = pattern(64, 5), after = pattern(64, 77);
    // One kind of write, with the contents it has to leave in the buffer. Update and clear then
    // run through the same checks.
    struct Case {
        const char* name;
        std::function<void(VulkanExecutor&, rhi::BufferObject&)> write;
        std::vector<uint8_t> written;
    };
    // The update lambda refers to the local vector after instead of copying it, so the cases must
    // not be used beyond this function.
    const Case cases[] = {
        {"update",
         [&](VulkanExecutor& executor, rhi::BufferObject& buffer) {
             executor.updateBufferData(buffer, after.data(), MemoryAmount(64), MemoryOffset(0));
         },
         after},
        {"clear", [](VulkanExecutor& executor, rhi::BufferObject& buffer) { executor.clearBuffer(buffer); },
         std::vector<uint8_t>(64, 0)},
    };
    for (const Case& c : cases) {
        for (const bool transferWritable : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (transferWritable ? ", transfer writable" : ", transfer source only"));
            // The source is copied from and read back, so TRANSFER_SRC is set in both variants.
            rhi::BufferUsageFlags usage =
                rhi::BufferUsageFlags(rhi::BufferUsageFlagBits::STORAGE) | rhi::BufferUsageFlagBits::TRANSFER_SRC;
            // Vulkan lets copy, update and fill commands write a buffer only if it has
            // TRANSFER_DST. Without the flag the new contents cannot be recorded behind the copy
            // and have to reach the memory another way.
            if (transferWritable) {
                usage |= rhi::BufferUsageFlagBits::TRANSFER_DST;
            }
            auto source = makeBuffer(64, nullptr, rhi::MemoryPropertyFlagBits::DEVICE_LOCAL_PREFERRED, usage);
            vulkanExecutor().updateBufferData(*source, before.data(), MemoryAmount(64), MemoryOffset(0));
            // Starts as zeros, so a copy that never ran cannot pass for the expected pattern.
            auto copy = makeBuffer(64, std::vector<uint8_t>(64, 0).data());
            finishGpuWork();

            // From here on the recorded copy still needs the old contents. There is deliberately
            // no finishGpuWork before the write: a write that went straight to memory would change
            // what the copy reads.
            vulkanExecutor().copyBuffer(*source, *copy, MemoryOffset(0), MemoryOffset(0), MemoryAmount(64));
            c.write(vulkanExecutor(), *source);
            finishGpuWork();
            EXPECT_EQ(readBuffer(*copy), before) << "the copy recorded first reads the contents before the write";
            EXPECT_EQ(readBuffer(*source), c.written);

            // Once the GPU is done with it, the buffer is written at once again: its memory holds
            // the write before any recorded work runs.
            vulkanExecutor().updateBufferData(*source, before.data(), MemoryAmount(64), MemoryOffset(0));
            // Leaves the buffer idle, which is the condition for the immediate write checked next.
            finishGpuWork();
            c.write(vulkanExecutor(), *source);
            rhi::BufferRepresentation& memory = *source->getRepresentation();
            // Reads the memory itself, with no finishGpuWork since the write. A write that had
            // merely been recorded would still show the old bytes here.
            const auto* mapped = static_cast<const uint8_t*>(memory.map(0, 64));
            EXPECT_EQ(std::vector<uint8_t>(mapped, mapped + 64), c.written);
            memory.unmap();
            finishGpuWork();
        }
    }
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(ExecutorTest, MappingAnswersTheAddressAtTheOffset)
{
    const std::vector<uint8_t> bytes = pattern(128, 40);
    // Vulkan needs host-visible memory for mapping, and coherent memory makes writes visible
    // without explicit flushes or invalidations.
    auto buffer = makeBuffer(128, bytes.data(),
                             rhi::MemoryPropertyFlags(rhi::MemoryPropertyFlagBits::HOST_VISIBLE)
                                 | rhi::MemoryPropertyFlagBits::HOST_COHERENT);
    rhi::BufferRepresentation& representation = *buffer->getRepresentation();
    const auto* first = static_cast<const uint8_t*>(representation.map(0, 128));
    // The first mapping is still open. Vulkan does not allow a memory object to be mapped twice at
    // once, so overlapping calls have to share one mapping, which is also what makes the two
    // addresses comparable.
    const auto* at = static_cast<const uint8_t*>(representation.map(48, 16));
    EXPECT_EQ(at, first + 48);
    EXPECT_EQ(at[0], bytes[48]);
    // One unmap for each of the two map calls.
    representation.unmap();
    representation.unmap();
}

// A clear value along with the exact bytes that one texel must hold afterwards in the given
// format.
struct ClearCase {
    const char* name;
    rhi::TextureFormat format;
    TextureClearValue value;
    std::vector<uint8_t> texel;
};

void PrintTo(const ClearCase& c, std::ostream* out)
{
    *out << c.name;
}

// Copies the range into a vector, so that GoogleTest compares and prints contents and not
// pointers. The pointer must be good for size bytes.
std::vector<uint8_t> bytesOf(const void* data, size_t size)
{
    const auto* first = static_cast<const uint8_t*>(data);
    return std::vector<uint8_t>(first, first + size);
}

class TextureClearTest : public ExecutorTest, public ::testing::WithParamInterface<ClearCase> {};

// A mip level cleared in every layer reads back exactly; the other level keeps its clear.
TEST_P(TextureClearTest, ClearedLevelReadsBackExactly)
{
    const ClearCase& c = GetParam();
    // Three layers and two mip levels: level 0 has 4x4 texels, level 1 has 2x2.
    auto texture = makeArray(c.format, glm::uvec2(4, 4), 3, 2);
    // Clears all levels and layers: a count of 0 stands for everything from the base on. Zero has
    // the same bits as float and as integer, so one value serves all the formats.
    vulkanExecutor().clearImage(texture, glm::uvec4(0), 0, 0, 0, 0);
    vulkanExecutor().clearTextureGpuData(texture, c.value, 1);
    const std::vector<uint8_t> level = readTexture(texture, c.format, 1, 0, 2);
    // Four texels in each of three layers, 12 in total: 48 bytes for RGBA_8 and 192 for the 32-bit
    // formats.
    ASSERT_EQ(level.size(), c.texel.size() * 4 * 3);
    for (size_t i = 0; i < 12; ++i) {
        EXPECT_EQ(bytesOf(level.data() + i * c.texel.size(), c.texel.size()), c.texel) << "texel " << i;
    }
    // Checks the last layer of the level that was not addressed. A clear that ignored its mip
    // level would have changed it.
    EXPECT_EQ(readTexture(texture, c.format, 0, 2, 2), std::vector<uint8_t>(16 * c.texel.size(), 0));
    EXPECT_EQ(validationErrors(), "");
}

// These repeat the clear values of the cases below and have to change with them. Several lie
// outside 0 to 1, so a clamped clear would show, and 0xFFFFFFFF has no exact float, so an integer
// clear sent through floats would show too.
const float FloatTexel[4] = {0.25f, -1.5f, 1e9f, 0.0f};
const uint32_t UintTexel[4] = {7, 0xFFFFFFFFu, 65536, 1};

INSTANTIATE_TEST_SUITE_P(Formats, TextureClearTest,
                         ::testing::Values(ClearCase{"Float", rhi::TextureFormat::RGBA_32F,
                                                     glm::vec4(0.25f, -1.5f, 1e9f, 0.0f), bytesOf(FloatTexel, 16)},
                                           ClearCase{"Uint", rhi::TextureFormat::RGBA_32UI,
                                                     glm::uvec4(7, 0xFFFFFFFFu, 65536, 1), bytesOf(UintTexel, 16)},
                                           ClearCase{"Unorm", rhi::TextureFormat::RGBA_8,
                                                     glm::vec4(1.0f, 0.0f, 1.0f, 1.0f),
                                                     std::vector<uint8_t>{255, 0, 255, 255}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ExecutorTest, ClearsBeyondTheTextureAreClampedToIt)
{
    auto texture = makeArray(rhi::TextureFormat::RGBA_8, glm::uvec2(2, 2), 2, 2);
    vulkanExecutor().clearImage(texture, glm::vec4(0.0f), 0, 0, 0, 0);
    // The base level and layer are clamped to the last ones.
    vulkanExecutor().clearTextureGpuData(texture, glm::vec4(1.0f), 9);
    // One level from level 0, starting at layer 7 with 5 layers. The texture has two layers, so
    // the start becomes layer 1, and only one layer is left from there.
    vulkanExecutor().clearImage(texture, glm::vec4(1.0f), 0, 1, 7, 5);
    // Level 1 is a single texel: two layers of 4 bytes. The clear of level 9 must have landed
    // here, in both layers.
    EXPECT_EQ(readTexture(texture, rhi::TextureFormat::RGBA_8, 1, 0, 1), std::vector<uint8_t>(8, 255));
    EXPECT_EQ(readTexture(texture, rhi::TextureFormat::RGBA_8, 0, 1, 1), std::vector<uint8_t>(16, 255));
    // Layer 0 of level 0 lies outside both clamped ranges and keeps the first clear.
    EXPECT_EQ(readTexture(texture, rhi::TextureFormat::RGBA_8, 0, 0, 0), std::vector<uint8_t>(16, 0));
    // A null texture must end in a logged error, not in a crash.
    vulkanExecutor().clearImage(nullptr, glm::vec4(0.0f), 0, 0, 0, 0);
    EXPECT_TRUE(log.contains("No Vulkan representation when clearing image in Vulkan executor."));
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(ExecutorTest, ClearRenderTargetsStopsAtTheFirstInvalidTarget)
{
    auto first = makeTexture(rhi::TextureFormat::RGBA_8, glm::uvec2(4, 4));
    auto third = makeTexture(rhi::TextureFormat::RGBA_32UI, glm::uvec2(4, 4));
    // A known value to recognise later: 5 here, while the clear below carries 9 for integer
    // targets.
    vulkanExecutor().clearImage(third, glm::uvec4(5), 0, 0, 0, 0);
    // The default-constructed target in the middle has no texture and is where the loop has to
    // stop.
    rhi::RenderTarget targets[3] = {asTarget(first), rhi::RenderTarget(), asTarget(third)};
    targets[0].setNeedsClear(true);
    rhi::ClearInfo info;
    info.aspectMask = rhi::ClearInfo::COLOR;
    info.color = glm::vec4(0.0f, 1.0f, 0.0f, 1.0f);
    info.colorUint = glm::uvec4(9);
    vulkanExecutor().clearRenderTargets(info, targets, 3);
    EXPECT_FALSE(targets[0].needsClear());
    EXPECT_EQ(readTexture(first, rhi::TextureFormat::RGBA_8), [] {
        std::vector<uint8_t> v;
        for (int i = 0; i < 16; ++i) {
            v.insert(v.end(), {0, 255, 0, 255});
        }
        return v;
    }());
    // Had the empty target been skipped instead of ending the loop, these would read 9. The 64
    // values are 16 texels of 4 channels.
    EXPECT_EQ(as<uint32_t>(readTexture(third, rhi::TextureFormat::RGBA_32UI)), std::vector<uint32_t>(64, 5));
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(ExecutorTest, DepthClearKeepsTheStencilWhenOnlyDepthIsAsked)
{
    // A managed target: only those carry the clear flags.
    rhi::RenderTargetParameters parameters;
    parameters.name = "depth";
    parameters.texFormat = rhi::TextureFormat::DEPTH_32_STENCIL_8;
    parameters.resolution = glm::uvec3(4, 4, 0);
    parameters.usage = allUsages();
    rhi::RenderTarget depthTarget = m_renderTargets->getTextureForRenderTarget(parameters);
    ASSERT_TRUE(depthTarget.isValid());
    const std::shared_ptr<rhi::TextureBase> depth = depthTarget.getTexture();
    // Without a stencil aspect in the image, the stencil check at the end would prove nothing.
    ASSERT_TRUE(vulkan::isDepthStencilFormat(depth->getImage()->format()));
    // For a depth-stencil image the first component is the depth and the second the stencil.
    vulkanExecutor().clearImage(depth, glm::vec4(0.25f, 3.7f, 0.0f, 0.0f), 0, 0, 0, 0);
    // Both flags are raised so that the checks can tell them apart: the clear may lower the depth
    // flag alone.
    depthTarget.setNeedsClear(true);
    depthTarget.setNeedsStencilClear(true);
    rhi::ClearInfo info;
    info.aspectMask = rhi::ClearInfo::DEPTH;
    info.depth = 0.75f;
    // Must not reach the image, since the mask asks for depth alone; 200 differs from the stencil
    // already there.
    info.stencil = 200;
    vulkanExecutor().clearRenderTargets(info, &depthTarget, 1);
    EXPECT_FALSE(depthTarget.needsClear());
    EXPECT_TRUE(depthTarget.needsStencilClear());
    // 0.75 is exact in binary floating point, so an exact comparison holds.
    EXPECT_EQ(as<float>(readTexture(depth, rhi::TextureFormat::DEPTH_32F)), std::vector<float>(16, 0.75f));
    // The vec4 clear truncated 3.7 to stencil 3; the depth-only clear kept it.
    EXPECT_EQ(readTexture(depth, rhi::TextureFormat::STENCIL_8), std::vector<uint8_t>(16, 3));
    EXPECT_EQ(validationErrors(), "");
}

// Rows of distinct colours, so that a flip shows.
std::vector<uint8_t> rowPattern(uint32_t width, uint32_t height)
{
    std::vector<uint8_t> texels;
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            texels.insert(texels.end(), {static_cast<uint8_t>(y * 40), static_cast<uint8_t>(x * 20), 7, 255});
        }
    }
    return texels;
}

// The format describes the data, not the texture. The operation is built on the vector's pointer,
// so the vector has to outlive the execute call.
void upload(VulkanExecutor& executor, const std::shared_ptr<rhi::TextureBase>& texture,
            const std::vector<uint8_t>& data, rhi::TextureFormat format, uint32_t mip = 0)
{
    rhi::TransferOperation transfer(data.data(), texture, MemoryAmount(data.size()), format, mip);
    executor.executeTransferOperation(transfer);
}

TEST_F(ExecutorTest, BlitWithFlipMirrorsRowsAndCopiesAreExact)
{
    auto source = makeTexture(rhi::TextureFormat::RGBA_8, glm::uvec2(4, 4));
    auto flipped = makeTexture(rhi::TextureFormat::RGBA_8, glm::uvec2(4, 4));
    auto straight = makeTexture(rhi::TextureFormat::RGBA_8, glm::uvec2(4, 4));
    const std::vector<uint8_t> texels = rowPattern(4, 4);
    upload(vulkanExecutor(), source, texels, rhi::TextureFormat::RGBA_8);
    vulkanExecutor().blit(asTarget(source), asTarget(flipped), true);
    vulkanExecutor().blit(asTarget(source), asTarget(straight), false);

    const std::vector<uint8_t> mirrored = readTexture(flipped, rhi::TextureFormat::RGBA_8);
    for (uint32_t y = 0; y < 4; ++y) {
        // A row is 4 texels of 4 bytes. Row 0 of the flipped image must equal row 3 of the source,
        // row 1 must equal row 2, and so on.
        EXPECT_EQ(bytesOf(mirrored.data() + y * 16, 16), bytesOf(texels.data() + (3 - y) * 16, 16)) << "row " << y;
    }
    EXPECT_EQ(readTexture(straight, rhi::TextureFormat::RGBA_8), texels);

    // A region at the same place in both images.
    auto region = makeTexture(rhi::TextureFormat::RGBA_8, glm::uvec2(4, 4));
    // Zeros everywhere first, so that texels written outside the region can be told from those
    // left alone.
    vulkanExecutor().clearImage(region, glm::vec4(0.0f), 0, 0, 0, 0);
    vulkanExecutor().blit(asTarget(source), asTarget(region), glm::uvec3(1, 2, 0), glm::ivec3(2, 2, 1));
    const std::vector<uint8_t> copied = readTexture(region, rhi::TextureFormat::RGBA_8);
    for (uint32_t y = 0; y < 4; ++y) {
        for (uint32_t x = 0; x < 4; ++x) {
            // The region covers x 1 to 2 and y 2 to 3. It ends at the last row, so y needs no
            // upper bound.
            const bool inside = x >= 1 && x < 3 && y >= 2;
            const std::vector<uint8_t> want =
                inside ? bytesOf(texels.data() + (y * 4 + x) * 4, 4) : std::vector<uint8_t>(4, 0);
            EXPECT_EQ(bytesOf(copied.data() + (y * 4 + x) * 4, 4), want) << x << "," << y;
        }
    }
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(ExecutorTest, BlitFromMultisampledSourceResolves)
{
    auto source = makeTexture(rhi::TextureFormat::RGBA_8, glm::uvec2(4, 4), 1, rhi::Multisample::SAMPLES_4);
    // If the device had given fewer samples, the blit would not exercise the resolve.
    ASSERT_EQ(source->getImage()->samples(), vk::SampleCountFlagBits::e4);
    auto target = makeTexture(rhi::TextureFormat::RGBA_8, glm::uvec2(4, 4));
    // Vulkan cannot copy a buffer into a multisampled image, so the contents come from a clear.
    // All samples of a texel are equal, and their average is therefore exact.
    vulkanExecutor().clearImage(source, glm::vec4(0.0f, 0.0f, 1.0f, 1.0f), 0, 0, 0, 0);
    // vkCmdBlitImage does not accept multisampled images, so this blit has to take the resolve
    // route.
    vulkanExecutor().blit(asTarget(source), asTarget(target), false);
    std::vector<uint8_t> blue;
    for (int i = 0; i < 16; ++i) {
        blue.insert(blue.end(), {0, 0, 255, 255});
    }
    EXPECT_EQ(readTexture(target, rhi::TextureFormat::RGBA_8), blue);
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(ExecutorTest, BadBlitsAreRefused)
{
    auto colour = makeTexture(rhi::TextureFormat::RGBA_8, glm::uvec2(4, 4));
    auto other = makeTexture(rhi::TextureFormat::RGBA_8, glm::uvec2(4, 4));
    auto depth = makeTexture(rhi::TextureFormat::DEPTH_32F, glm::uvec2(4, 4));
    finishGpuWork();
    const uint32_t submits = internals(vulkanExecutor()).vulkanStatistics().submits;
    vulkanExecutor().blit(asTarget(colour), asTarget(depth), false);
    EXPECT_TRUE(log.contains("Source and destination image aspects do not match."));
    // A mip level or layer the texture does not have, a region beyond the image.
    vulkanExecutor().blit(rhi::RenderTarget(asTarget(colour), 3), asTarget(other), false);
    // Layer 2 of a texture with one layer, this time on the destination side.
    vulkanExecutor().blit(asTarget(colour), rhi::RenderTarget(asTarget(other), 0, rhi::RenderTargetLayerRange(2, 2)),
                          false);
    // The region starts at 3 and is 4 wide, so it would end at 7 in an image of 4.
    vulkanExecutor().blit(asTarget(colour), asTarget(other), glm::uvec3(3, 3, 0), glm::ivec3(4, 4, 1));
    EXPECT_EQ(log.count("lies outside the image"), 3u);
    finishGpuWork();
    // The refusals come before anything is recorded, so finishing the work adds no submit.
    EXPECT_EQ(internals(vulkanExecutor()).vulkanStatistics().submits, submits);
}

TEST_F(ExecutorTest, ReadBackConvertsFormatsOnTheGpu)
{
    auto texture = makeArray(rhi::TextureFormat::RGBA_32F, glm::uvec2(4, 4), 6);
    vulkanExecutor().clearImage(texture, glm::vec4(1.0f, 0.0f, 0.5f, 1.0f), 0, 0, 0, 0);
    const std::vector<uint8_t> bytes = readTexture(texture, rhi::TextureFormat::RGBA_8, 0, 0, 5);
    ASSERT_EQ(bytes.size(), 6u * 16 * 4);
    for (size_t i = 0; i < bytes.size(); i += 4) {
        EXPECT_EQ(bytes[i], 255);
        EXPECT_EQ(bytes[i + 1], 0);
        // 0.5 * 255 is 127.5, which may be rounded to either neighbour; the other channels are 0
        // or 1 and convert exactly.
        EXPECT_NEAR(bytes[i + 2], 128, 1);
        EXPECT_EQ(bytes[i + 3], 255);
    }
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(ExecutorTest, TextureToBufferCopiesARegionAtAnOffset)
{
    internals(vulkanExecutor()).setHostMappingAllowed(false);
    auto texture = makeTexture(rhi::TextureFormat::RGBA_8, glm::uvec2(4, 4));
    const std::vector<uint8_t> texels = rowPattern(4, 4);
    upload(vulkanExecutor(), texture, texels, rhi::TextureFormat::RGBA_8);
    auto buffer = makeBuffer(64, std::vector<uint8_t>(64, 0).data());
    rhi::TransferOperation transfer(texture, buffer, MemoryAmount(16), rhi::TextureFormat::RGBA_8, MemoryOffset(8));
    // The region has to be narrowed before the operation is executed: 16 bytes hold 2x2 texels,
    // while the full 4x4 level would need 64.
    auto& info = std::get<rhi::TextureToBufferTransferInfo>(transfer.getTransfer());
    info.offset = glm::uvec3(2, 1, 0);
    info.extent = glm::uvec3(2, 2, 1);
    transfer.setWaitable(true);
    vulkanExecutor().executeTransferOperation(transfer);
    EXPECT_EQ(transfer.wait(std::chrono::seconds(20)), rhi::TransferState::FINISHED);
    std::vector<uint8_t> expected(64, 0);
    for (uint32_t y = 0; y < 2; ++y) {
        // Rows arrive tightly packed from byte 8 on. For y = 0 the source is texel (2, 1) at byte
        // 24 and lands at 8; for y = 1 it is byte 40 and lands at 16.
        std::memcpy(expected.data() + 8 + y * 8, texels.data() + ((1 + y) * 4 + 2) * 4, 8);
    }
    EXPECT_EQ(readBuffer(*buffer), expected);
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(ExecutorTest, BadReadBacksAreRefusedWithoutTouchingTheDestination)
{
    auto texture = makeTexture(rhi::TextureFormat::RGBA_8, glm::uvec2(4, 4), 2);
    vulkanExecutor().clearImage(texture, glm::vec4(1.0f), 0, 0, 0, 0);
    // Too small for the region.
    std::vector<uint8_t> small(32, 0xAB);
    // The full 4x4 level in RGBA_8 takes 64 bytes, twice what is offered.
    rhi::TransferOperation tooSmall(texture, small.data(), MemoryAmount(32), rhi::TextureFormat::RGBA_8);
    vulkanExecutor().executeTransferOperation(tooSmall);
    EXPECT_TRUE(log.contains("is too small for its region of 64 bytes"));
    EXPECT_EQ(small, std::vector<uint8_t>(32, 0xAB));

    // A mip level and a layer the texture does not have.
    std::vector<uint8_t> data(64, 0xAB);
    rhi::TransferOperation badMip(texture, data.data(), MemoryAmount(64), rhi::TextureFormat::RGBA_8, 5);
    vulkanExecutor().executeTransferOperation(badMip);
    // The texture has a single layer, so layer 1 is the first one that does not exist.
    rhi::TransferOperation badLayer(texture, data.data(), MemoryAmount(64), rhi::TextureFormat::RGBA_8, 0,
                                    rhi::TransferLayerRange(1, 1));
    vulkanExecutor().executeTransferOperation(badLayer);
    EXPECT_EQ(log.count("lies outside the image"), 2u);
    EXPECT_EQ(data, std::vector<uint8_t>(64, 0xAB));

    // A combined depth-stencil data format.
    auto depth = makeTexture(rhi::TextureFormat::DEPTH_32_STENCIL_8, glm::uvec2(4, 4));
    std::vector<uint8_t> depthData(128, 0);
    // A Vulkan buffer copy addresses one of the two aspects at a time, so a combined format cannot
    // describe the data.
    rhi::TransferOperation combined(depth, depthData.data(), MemoryAmount(128), rhi::TextureFormat::DEPTH_32_STENCIL_8);
    vulkanExecutor().executeTransferOperation(combined);
    EXPECT_TRUE(log.contains("Can not copy to a buffer with depth/stencil format."));
    // A partial format of another depth format: reported, and the depth aspect is copied.
    vulkanExecutor().clearImage(depth, glm::vec4(0.5f, 0.0f, 0.0f, 0.0f), 0, 0, 0, 0);
    // No depth in the image is negative, so a value that was not written would stand out.
    std::vector<float> depthValues(16, -1.0f);
    rhi::TransferOperation partial(depth, depthValues.data(), MemoryAmount(64), rhi::TextureFormat::DEPTH_24);
    vulkanExecutor().executeTransferOperation(partial);
    EXPECT_TRUE(log.contains("When copying from a depth stencil image only one aspect can be copied at a time and the "
                             "partial formats need to match."));
    // The values arrive in the image's own 32-bit float depth although DEPTH_24 was named. Both
    // take 4 bytes per texel here, so the 64 bytes suffice.
    EXPECT_EQ(depthValues, std::vector<float>(16, 0.5f));
    // A narrower partial format than the image's depth: the copy would overrun the data.
    std::vector<uint16_t> narrow(16, 7);
    // 16 values of 2 bytes match the named format, but the image's depth takes 4 bytes per texel.
    // The size check therefore has to use the image's format.
    rhi::TransferOperation overrun(depth, narrow.data(), MemoryAmount(32), rhi::TextureFormat::DEPTH_16);
    vulkanExecutor().executeTransferOperation(overrun);
    EXPECT_TRUE(log.contains("Texture to memory transfer of 32 bytes is too small for its region of 64 bytes"));
    EXPECT_EQ(narrow, std::vector<uint16_t>(16, 7));
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(ExecutorTest, GenerateMipMapsFillsEveryLevel)
{
    auto texture = makeTexture(rhi::TextureFormat::RGBA_8, glm::uvec2(8, 8), 0);
    // A level count of 0 asks for the full chain: sides 8, 4, 2 and 1.
    ASSERT_EQ(texture->getImage()->mipLevels(), 4u);
    vulkanExecutor().clearImage(texture, glm::vec4(0.0f), 0, 0, 0, 0);
    // One level only. Levels 1 to 3 keep the zeros and can turn red through the mip generation
    // alone.
    vulkanExecutor().clearImage(texture, glm::vec4(1.0f, 0.0f, 0.0f, 1.0f), 0, 1, 0, 0);
    const uint32_t before = internals(vulkanExecutor()).vulkanStatistics().pipelineBarriers;
    vulkanExecutor().generateMipMaps(texture, rhi::MipMapLevels(0), std::nullopt);
    // One barrier per level written.
    EXPECT_EQ(internals(vulkanExecutor()).vulkanStatistics().pipelineBarriers - before, 3u);
    std::vector<uint8_t> red;
    red.insert(red.end(), {255, 0, 0, 255});
    // Level 3 is a single texel at the end of the chain. Averaging equal texels changes nothing,
    // so the colour must be exact.
    EXPECT_EQ(readTexture(texture, rhi::TextureFormat::RGBA_8, 3), red);
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(ExecutorTest, TransferMonitorPollsAndWaits)
{
    // Created unsignalled and never submitted with any work, so it cannot signal during the test.
    auto pending = std::make_shared<Fence>(Fence::Create(&device(), false));
    detail::TransferMonitorVulkan notSubmitted(pending);
    EXPECT_EQ(notSubmitted.wait(std::chrono::nanoseconds(0)), rhi::TransferState::NOT_FINISHED);
    auto signalled = std::make_shared<Fence>(Fence::Create(&device(), true));
    detail::TransferMonitorVulkan done(signalled);
    EXPECT_EQ(done.wait(std::chrono::nanoseconds(0)), rhi::TransferState::FINISHED);
    // A second wait gives the same answer: asking does not use up the finished state.
    EXPECT_EQ(done.wait(std::chrono::milliseconds(10)), rhi::TransferState::FINISHED);
    // With no fence there is nothing to wait for, and the monitor reports a failure instead of
    // success.
    detail::TransferMonitorVulkan none(nullptr);
    EXPECT_EQ(none.wait(std::chrono::nanoseconds(0)), rhi::TransferState::FAILED);
}

} // namespace transfer_tests
} // namespace vistrel::renderer::vulkan::testing
