// "pipelinecache.dat": written at the end of every run that had a pipeline cache (the first one
// included), loaded at the next start when its headers match this renderer and driver.

#include "ComputeTestSupport.h"

#include "vulkan/device/Device.h"
#include "VulkanTestSupport.h"

#include <fstream>
#include <iterator>

namespace vistrel::renderer::vulkan::testing {
namespace {

// The only resource is a storage buffer at set 0, binding 0, which must match the layout that
// run() declares for the pipeline.
constexpr const char* TinyComputeShader = R"(#version 450
layout(local_size_x = 1) in;
layout(std430, set = 0, binding = 0) buffer Data { uint values[]; };
void main() { values[gl_GlobalInvocationID.x] += 1u; }
)";

// Each test gets its own device context and a cache path under that context's root. SetUp() only
// prepares them; a test starts the device itself, through run() or initDevice(), so it can first
// change the registry or plant a file.
class PipelineCacheFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        context = std::make_unique<DeviceContext>();
        // A file left by an earlier test would turn the first start into a load, and would make
        // the tests that expect no file fail.
        std::filesystem::remove_all(context->root / "writable");
        cachePath = context->root / "writable" / "Data" / "pipelinecache.dat";
    }
    void TearDown() override { context->expectCleanShutdown(); }

    // One run: start the device, build a pipeline through the cache, shut down.
    void run()
    {
        Device& device = context->initDevice(DeviceAspectFlagBits::Compute);
        // With no valid cache object there is nothing to build through, so such a run only starts
        // and stops the device.
        if (device.getPipelineCacheObject().valid()) {
            DescriptorSetLayoutSpecification set(0);
            set.withBindingAt(vk::DescriptorType::eStorageBuffer, 0, vk::ShaderStageFlagBits::eCompute, "Data", 1);
            makeComputePipeline(device, TinyComputeShader, {set});
        }
        // The tests read the file as soon as run() returns, so the shutdown in this call has to
        // have finished writing it.
        context->destroyDevice();
    }

    // A missing file gives an empty vector, not an error. The tests therefore assert the size
    // before they call word().
    std::vector<uint8_t> readCache() const
    {
        std::ifstream file(cachePath, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    void writeCache(const std::vector<uint8_t>& bytes) const
    {
        // The folder may not exist yet, and an output stream does not create it. If it exists
        // already, this call does nothing.
        std::filesystem::create_directories(cachePath.parent_path());
        std::ofstream file(cachePath, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // Reads four bytes in the host's byte order; memcpy allows any alignment. There is no bounds
    // check: offset + 4 must not exceed the size.
    static uint32_t word(const std::vector<uint8_t>& bytes, size_t offset)
    {
        uint32_t value = 0;
        std::memcpy(&value, bytes.data() + offset, sizeof(value));
        return value;
    }

    // Declared before the context, so it is destroyed after it and still collects the lines of the
    // context's shutdown.
    LogLines log;
    std::unique_ptr<DeviceContext> context;
    std::filesystem::path cachePath;
};

TEST_F(PipelineCacheFile, IsWrittenOnTheFirstStartAndLoadedOnTheNext)
{
    run();
    EXPECT_TRUE(log.contains("Pipeline Cache: No pipeline cache found on disk"));
    EXPECT_TRUE(log.contains("Pipeline Cache: Pipeline cache successfully written"));
    std::vector<uint8_t> first = readCache();
    // The smallest file is 40 bytes: a pre-header of two 32-bit words (format version, then
    // renderer version), which takes 8 bytes, and the driver's 32-byte header from offset 8.
    ASSERT_GE(first.size(), 40u);
    EXPECT_EQ(word(first, 0), 1u);
    EXPECT_EQ(word(first, 4), VK_MAKE_VERSION(1, 2, 3));
    EXPECT_EQ(word(first, 8), 32u) << "the driver's header, version one, follows the pre-header";

    // A driver that keeps its compiled pipelines in the cache (this one keeps them in its own
    // disk cache, so its data is the bare header) stores them after the header.
    if (first.size() == 40u) {
        // A file of exactly 40 bytes is refused as too small, so 16 filler bytes bring it to 56
        // and let the next start get as far as loading it.
        first.insert(first.end(), 16, 0xA5);
        writeCache(first);
    }
    // Without this, the "successfully written" line of the first run would satisfy the check on
    // the second.
    log.clear();
    run();
    EXPECT_TRUE(log.contains("Pipeline Cache: Pipeline cache successfully loaded"));
    EXPECT_TRUE(log.contains("Pipeline Cache: Pipeline cache successfully written"));
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(cachePath.parent_path())) {
        EXPECT_EQ(entry.path().filename(), "pipelinecache.dat") << "no temporary file is left behind";
        ++files;
    }
    EXPECT_EQ(files, 1u);
}

// One way to spoil a valid file, with the log line that the next start must answer it with.
struct DamagedCache {
    // Also the suffix of the generated test's name, so it must be unique and made of letters and
    // digits only.
    const char* name;
    // Changes a valid file.
    void (*damage)(std::vector<uint8_t>&);
    const char* message;
};

// GoogleTest finds this by argument-dependent lookup and prints the name instead of the struct's
// raw bytes.
void PrintTo(const DamagedCache& damage, std::ostream* out)
{
    *out << damage.name;
}

class RejectedPipelineCache : public PipelineCacheFile, public ::testing::WithParamInterface<DamagedCache> {};

// The first run makes a file valid for this very driver, so the single change by damage() is the
// only reason the second run can have to reject it.
TEST_P(RejectedPipelineCache, StartsEmptyAndRewritesTheFile)
{
    run();
    std::vector<uint8_t> bytes = readCache();
    // Padding comes before the damage: a bare 40-byte file would be refused for its size, and the
    // header cases would never reach the check they are about.
    if (bytes.size() == 40u) {
        bytes.insert(bytes.end(), 16, 0xA5);
    }
    GetParam().damage(bytes);
    writeCache(bytes);

    log.clear();
    run();
    EXPECT_TRUE(log.contains(GetParam().message)) << GetParam().name;
    EXPECT_FALSE(log.contains("Pipeline Cache: Pipeline cache successfully loaded"));
    EXPECT_TRUE(log.contains("Pipeline Cache: Pipeline cache successfully written"));
    const std::vector<uint8_t> rewritten = readCache();
    ASSERT_GE(rewritten.size(), 40u);
    // The rewritten file carries a good pre-header again, also in the cases that had changed one
    // of these two words.
    EXPECT_EQ(word(rewritten, 0), 1u);
    EXPECT_EQ(word(rewritten, 4), VK_MAKE_VERSION(1, 2, 3));
}

INSTANTIATE_TEST_SUITE_P(
    Damages, RejectedPipelineCache,
    ::testing::Values(DamagedCache{"TooSmall", [](std::vector<uint8_t>& b) { b.resize(40); },
                                   "Pipeline Cache: Pipeline Cache on disk too small"},
                      DamagedCache{"JustBigEnoughButWrongHeader",
                                   [](std::vector<uint8_t>& b) {
                                       // 41 bytes is the smallest size that passes the size check,
                                       // so the header is what gets judged. Byte 24 is offset 16
                                       // in the driver's header, where its UUID begins; bytes 20
                                       // and 30, used below, lie in the device ID and in the UUID.
                                       b.resize(41);
                                       b[24] ^= 0xFF;
                                   },
                                   "Pipeline Cache: Loaded pipeline cache header is invalid"},
                      DamagedCache{"OtherPreHeaderVersion", [](std::vector<uint8_t>& b) { b[0] = 2; },
                                   "Pipeline Cache: Loaded pipeline cache custom pre-header is invalid"},
                      DamagedCache{"OtherRendererVersion", [](std::vector<uint8_t>& b) { b[4] ^= 0x01; },
                                   "Pipeline Cache: Loaded pipeline cache custom pre-header is invalid"},
                      DamagedCache{"OtherDriverUuid", [](std::vector<uint8_t>& b) { b[30] ^= 0xFF; },
                                   "Pipeline Cache: Loaded pipeline cache header is invalid"},
                      DamagedCache{"OtherDevice", [](std::vector<uint8_t>& b) { b[20] ^= 0x01; },
                                   "Pipeline Cache: Loaded pipeline cache header is invalid"}),
    [](const ::testing::TestParamInfo<DamagedCache>& info) { return std::string(info.param.name); });

TEST_F(PipelineCacheFile, StaysUntouchedWhenTheConsoleVariableIsOff)
{
    // Has to be set before run(), which starts the device and with it the cache.
    context->registry.r_enableVulkanPipelineCache.set(false, SignalingMode::Silent);
    run();
    EXPECT_FALSE(std::filesystem::exists(cachePath));
    for (const std::string& line : log.lines()) {
        EXPECT_EQ(line.find("Pipeline Cache:"), std::string::npos) << line;
    }
}

TEST_F(PipelineCacheFile, IsNotWrittenAfterALostDevice)
{
    // Not done through run(), because the device has to be lost between its start and its
    // destruction.
    Device& device = context->initDevice(DeviceAspectFlagBits::Compute);
    // Reporting a lost context throws, but the state is recorded all the same, as the next
    // assertion checks.
    EXPECT_THROW(context->errorState.setLastError(rhi::RendererErrorState::ErrorStateType::ContextLost, "test"),
                 rhi::RendererErrorInstantCloseException);
    ASSERT_TRUE(device.isDeviceLost());
    context->destroyDevice();
    // SetUp() removed the folder, so a file found here could only come from this shutdown.
    EXPECT_FALSE(std::filesystem::exists(cachePath));
}

} // namespace
} // namespace vistrel::renderer::vulkan::testing
