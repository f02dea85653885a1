// The GPU resource allocator on the device: each kind of texture, render targets and buffers,
// with their Vulkan shapes, the memory tracker's records, the "[GPUMEM]" report when device
// memory runs out, and the texts of its failures.

#include "ExecutorTestSupport.h"

#include "vulkan/device/Device.h"
#include "vulkan/executor/VulkanExecutor.h"
#include "vulkan/memory/VulkanOnlyGPUResourceAllocator.h"

#include "vulkan/memory/BufferResource.h"
#include "vulkan/memory/ImageResource.h"

#include "rhi/CubeMapArray.h"
#include "rhi/Cubemap.h"
#include "rhi/GpuMemoryTrackerBase.h"
#include "rhi/Texture3D.h"
#include "VulkanExecutorTestAccess.h"

namespace vistrel::renderer::vulkan::testing {
namespace allocator_tests {

// Fixture shared by the tests below. They allocate through vulkanAllocator() and inspect either
// the wrapped Vulkan image or buffer, or bytes read back from the GPU. Tests that close with an
// empty validationErrors() also require that the Vulkan calls made on the way were legal, so a
// right result reached through a wrong call still fails.
class AllocatorTest : public ExecutorTest {
protected:
    static constexpr const char* User = "AllocatorTest";
    rhi::TextureUsageFlags sampled() { return rhi::TextureUsageFlags(rhi::TextureUsageFlagBits::SAMPLED); }
    // Total over the whole allocator, not just this test's resources. Compare it with an earlier
    // reading rather than with a fixed number, since the fixture may hold allocations of its own.
    MemoryAmount tracked() { return vulkanAllocator().getMemoryTracker().getAllocated(); }
};

TEST_F(AllocatorTest, EachTextureKindHasItsVulkanShapeAndIsTracked)
{
    const MemoryAmount before = tracked();
    // MipMapLevels(0) asks for the full chain, whose length follows the larger side: 1000, 500,
    // 250, 125, 62, 31, 15, 7, 3, 1 makes 10 levels.
    auto flat = vulkanAllocator().allocate2DTexture(
        User, "flat", rhi::TextureFormat::RGBA_8, glm::uvec2(1000, 600), {}, rhi::InitialClearState::NONE, sampled(),
        rhi::MipMapLevels(0), rhi::MemoryPropertyFlagBits::DEVICE_LOCAL_PREFERRED, rhi::Multisample::SAMPLES_1, false);
    EXPECT_EQ(flat->getImage()->mipLevels(), 10u);
    EXPECT_EQ(flat->getImage()->extent(), vk::Extent3D(1000, 600, 1));
    EXPECT_GT(tracked(), before);

    auto volume = vulkanAllocator().allocate3DTexture(User, "volume", rhi::TextureFormat::R_8, glm::uvec2(64, 64), 256,
                                                      {}, rhi::InitialClearState::NONE, sampled(), rhi::MipMapLevels(0),
                                                      rhi::MemoryPropertyFlagBits::DEVICE_LOCAL_PREFERRED, false);
    // Depth counts towards the chain of a 3D texture: 256 halves down to 1 in 9 levels, while the
    // 64 x 64 face alone would give only 7.
    EXPECT_EQ(volume->getImage()->mipLevels(), 9u);
    EXPECT_EQ(volume->getImage()->extent().depth, 256u);

    auto cube = vulkanAllocator().allocateCubemap(User, "cube", rhi::TextureFormat::RGBA_16F, 512, {},
                                                  rhi::InitialClearState::NONE, sampled(), rhi::MipMapLevels(1),
                                                  rhi::MemoryPropertyFlagBits::DEVICE_LOCAL_PREFERRED, false);
    // A cubemap is a 2D image with one layer per face. Vulkan allows a cube view only on an image
    // created with the cube-compatible flag, so layer count and flag are checked together.
    EXPECT_EQ(cube->getImage()->arrayLayers(), 6u);
    EXPECT_TRUE(cube->getImage()->createFlags() & vk::ImageCreateFlagBits::eCubeCompatible);

    auto cubes = vulkanAllocator().allocateCubemapArray(User, "cubes", rhi::TextureFormat::RGBA_8, 16, 4, {},
                                                        rhi::InitialClearState::NONE, sampled(), rhi::MipMapLevels(1),
                                                        rhi::MemoryPropertyFlagBits::DEVICE_LOCAL_PREFERRED);
    // Four cubes of six faces each give 24 layers; the allocator takes the number of cubes, not of
    // layers.
    EXPECT_EQ(cubes->getImage()->arrayLayers(), 24u);
    EXPECT_TRUE(cubes->getImage()->createFlags() & vk::ImageCreateFlagBits::eCubeCompatible);

    const rhi::TextureUsageFlags attachment =
        rhi::TextureUsageFlags(rhi::TextureUsageFlagBits::ATTACHMENT) | rhi::TextureUsageFlagBits::SAMPLED;
    auto layered = vulkanAllocator().allocate2DArray(User, "layered", rhi::TextureFormat::RGBA_8, glm::uvec2(16, 16), 3,
                                                     {}, rhi::InitialClearState::NONE, attachment, rhi::MipMapLevels(1),
                                                     rhi::MemoryPropertyFlagBits::DEVICE_LOCAL_PREFERRED,
                                                     rhi::Multisample::SAMPLES_4, false);
    // The image and the texture object answer differently about samples: the Vulkan image really
    // has 4, while getSamples() on the texture reports 1. Code that needs the sample count of the
    // image must ask the image.
    EXPECT_EQ(layered->getImage()->samples(), vk::SampleCountFlagBits::e4);
    EXPECT_EQ(layered->getSamples(), 1u);
    EXPECT_EQ(layered->getImage()->arrayLayers(), 3u);

    // Read while all five textures are still alive. Dropping the only reference to the 2D texture
    // must then lower the total at once, with no wait for the GPU in between.
    const MemoryAmount withTextures = tracked();
    flat.reset();
    EXPECT_LT(tracked(), withTextures);
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(AllocatorTest, PrivateRenderTargetHoldsItsTextureAndClearsToZero)
{
    // Fills a texture of the same format and size with ones, then frees it, so that the target may
    // be given memory that is not already zero. The GPU work has to finish before the reset, or
    // the fill might not have reached memory yet.
    auto dirty = makeTexture(rhi::TextureFormat::RGBA_8, glm::uvec2(8, 8));
    vulkanExecutor().clearImage(dirty, glm::vec4(1.0f), 0, 0, 0, 0);
    finishGpuWork();
    dirty.reset();
    const rhi::RenderTarget target = vulkanAllocator().allocatePrivateRenderTarget(
        User, "target", rhi::TextureFormat::RGBA_8, glm::uvec2(8, 8), {}, rhi::InitialClearState::CLEAR, allUsages(),
        rhi::MipMapLevels(2), rhi::MemoryPropertyFlagBits::DEVICE_LOCAL_PREFERRED, rhi::Multisample::SAMPLES_1, false);
    // Fatal checks, because the lines after them dereference the texture and its image.
    ASSERT_TRUE(target.isValid());
    const std::shared_ptr<rhi::TextureBase> texture = target.getTexture();
    ASSERT_TRUE(texture && texture->getImage());
    // Both mip levels must be cleared, not just the first: level 0 is 8 x 8 texels of 4 bytes, 256
    // bytes, and level 1 is 4 x 4 texels, 64 bytes.
    EXPECT_EQ(readTexture(texture, rhi::TextureFormat::RGBA_8, 0), std::vector<uint8_t>(256, 0));
    EXPECT_EQ(readTexture(texture, rhi::TextureFormat::RGBA_8, 1), std::vector<uint8_t>(64, 0));
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(AllocatorTest, BufferWithInitialDataIsFilledAndWritable)
{
    const std::vector<uint8_t> data = {1, 2, 3, 4, 5, 6, 7, 8};
    rhi::BufferObject filled = vulkanAllocator().allocateBuffer(User, "filled", rhi::BufferObject::BufferType::UNIFORM,
                                                                8, data.data(), rhi::BufferUsageFlagBits::UNIFORM,
                                                                rhi::MemoryPropertyFlagBits::DEVICE_LOCAL_PREFERRED);
    // The caller asked for UNIFORM only. Passing initial data makes the allocator add
    // TRANSFER_DST; the second buffer, with null data, keeps its usage without it.
    EXPECT_TRUE(filled.getUsage().isSet(rhi::BufferUsageFlagBits::TRANSFER_DST));
    EXPECT_EQ(readBuffer(filled), data);
    rhi::BufferObject plain = vulkanAllocator().allocateBuffer(User, "plain", rhi::BufferObject::BufferType::UNIFORM, 8,
                                                               nullptr, rhi::BufferUsageFlagBits::UNIFORM,
                                                               rhi::MemoryPropertyFlagBits::DEVICE_LOCAL_PREFERRED);
    EXPECT_FALSE(plain.getUsage().isSet(rhi::BufferUsageFlagBits::TRANSFER_DST));
    EXPECT_EQ(VulkanExecutorTestAccess::toBufferResource(plain)->size(), 8u);
    // Vulkan forbids zero-sized buffers, so the size is refused with an exception instead of being
    // passed to the driver.
    EXPECT_THROW(vulkanAllocator().allocateBuffer(User, "empty", rhi::BufferObject::BufferType::UNIFORM, 0, nullptr,
                                                  rhi::BufferUsageFlagBits::UNIFORM,
                                                  rhi::MemoryPropertyFlagBits::DEVICE_LOCAL_PREFERRED),
                 std::invalid_argument);
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(AllocatorTest, EmptyOrNegativeSizesAreRefused)
{
    // One zero side is enough for a refusal, even though the height of 16 is valid.
    EXPECT_THROW(vulkanAllocator().allocate2DTexture(User, "empty", rhi::TextureFormat::RGBA_8, glm::uvec2(0, 16), {},
                                                     rhi::InitialClearState::NONE, sampled(), rhi::MipMapLevels(1),
                                                     rhi::MemoryPropertyFlagBits::DEVICE_LOCAL_PREFERRED,
                                                     rhi::Multisample::SAMPLES_1, false),
                 std::invalid_argument);
    // The size is signed here and must be rejected as such: turned into a 32-bit unsigned number,
    // -4 would become 4294967292 and pass a test for zero.
    EXPECT_THROW(vulkanAllocator().allocateCubemap(User, "negative", rhi::TextureFormat::RGBA_8, -4, {},
                                                   rhi::InitialClearState::NONE, sampled(), rhi::MipMapLevels(1),
                                                   rhi::MemoryPropertyFlagBits::DEVICE_LOCAL_PREFERRED, false),
                 std::invalid_argument);
    // The edge length of 4 is valid; only the cube count of zero, which would mean an image
    // without layers, causes the refusal.
    EXPECT_THROW(vulkanAllocator().allocateCubemapArray(User, "no cubes", rhi::TextureFormat::RGBA_8, 4, 0, {},
                                                        rhi::InitialClearState::NONE, sampled(), rhi::MipMapLevels(1),
                                                        rhi::MemoryPropertyFlagBits::DEVICE_LOCAL_PREFERRED),
                 std::invalid_argument);
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(AllocatorTest, UnsupportedFormatNamesFormatSizeAndUsage)
{
    // Compressed formats have no Vulkan form here that can be stored to.
    const rhi::TextureUsageFlags storage = rhi::TextureUsageFlags(rhi::TextureUsageFlagBits::STORAGE);
    // Caught by hand because the message matters as well as the type.
    try {
        vulkanAllocator().allocate2DTexture(User, "impossible", rhi::TextureFormat::RGBA_BPTC_UNORM, glm::uvec2(32, 16),
                                            {}, rhi::InitialClearState::NONE, storage, rhi::MipMapLevels(1),
                                            rhi::MemoryPropertyFlagBits::DEVICE_LOCAL_PREFERRED,
                                            rhi::Multisample::SAMPLES_1, false);
        FAIL() << "no exception";
    } catch (const std::runtime_error& error) {
        // Searching backwards from position 0 can match only at the start, so a result of 0 means
        // the message begins with this text. The usage part that follows is left open.
        EXPECT_EQ(std::string(error.what())
                      .rfind("Cannot find a compatible format for RGBA_BPTC_UNORM with size 32x16 "
                             "and usage ",
                             0),
                  0u)
            << error.what();
    }
    // The estimate treats the same unsupported request differently from the allocation: it does
    // not throw, but returns 0 and writes a log line. A caller must therefore not read 0 as "needs
    // no memory".
    EXPECT_EQ(vulkanAllocator().estimateRequiredGpuTextureMemory(
                  glm::uvec3(32, 16, 1), rhi::TextureFormat::RGBA_BPTC_UNORM, rhi::MipMapLevels(1), 1, storage,
                  rhi::Multisample::SAMPLES_1),
              MemoryAmount(0));
    EXPECT_TRUE(log.contains("Cannot estimation texture memory usage because a matching format cannot be bound."));
    EXPECT_GT(vulkanAllocator().estimateRequiredGpuTextureMemory(glm::uvec3(32, 16, 1), rhi::TextureFormat::RGBA_8,
                                                                 rhi::MipMapLevels(1), 1, sampled(),
                                                                 rhi::Multisample::SAMPLES_1),
              MemoryAmount(0));
    EXPECT_FALSE(vulkanAllocator().canCompressTextures());
    EXPECT_TRUE(vulkanAllocator().canAllocateTexture(rhi::TextureFormat::RGBA_8, sampled()));
}

TEST_F(AllocatorTest, OutOfDeviceMemoryWritesTheReportAndPassesTheErrorOn)
{
    // Far more than the device's heap: 2048 layers of 8192 x 8192 RGBA_32F (2 TiB).
    const auto allocate = [&] {
        // One layer is 8192 x 8192 texels of 16 bytes, which is 1 GiB, and 2048 layers make the 2
        // TiB.
        vulkanAllocator().allocate2DArray(User, "huge", rhi::TextureFormat::RGBA_32F, glm::uvec2(8192, 8192), 2048, {},
                                          rhi::InitialClearState::NONE, sampled(), rhi::MipMapLevels(1),
                                          rhi::MemoryPropertyFlagBits::DEVICE_LOCAL_PREFERRED,
                                          rhi::Multisample::SAMPLES_1, true);
    };
    // The Vulkan exception must reach the caller with its own type, so that running out of memory
    // can be told apart from the std::invalid_argument of a bad size. The report is already in the
    // log by then.
    EXPECT_THROW(allocate(), vk::OutOfDeviceMemoryError);
    EXPECT_TRUE(log.contains("[GPUMEM] "));
    EXPECT_TRUE(log.contains("Report for VulkanOnlyGPUResourceAllocator::allocate2DArray"));

    EXPECT_EQ(validationErrors(), "");
}

TEST_F(AllocatorTest, LimitsAndWrappedImages)
{
    // The result is the highest count in the mask: 0x0F holds 1, 2, 4 and 8 and gives 8, 0x07
    // gives 4, and an empty mask falls back to 1 rather than 0.
    EXPECT_EQ(detail::maxSampleCount(vk::SampleCountFlags()), 1u);
    EXPECT_EQ(detail::maxSampleCount(vk::SampleCountFlags(0x0F)), 8u);
    EXPECT_EQ(detail::maxSampleCount(vk::SampleCountFlags(0x07)), 4u);
    const vk::PhysicalDeviceLimits& limits = device().getPhysicalDeviceProperties().limits;
    EXPECT_EQ(rhi::TextureBase::GetApiLimitTextureSize(rhi::TextureType::Texture2D), limits.maxImageDimension2D);
    EXPECT_EQ(rhi::TextureBase::GetApiLimitNumLayers(rhi::TextureType::Texture2DArray), limits.maxImageArrayLayers);
    // Faces are not counted as layers at this level: a cubemap answers 1 although its Vulkan image
    // has six.
    EXPECT_EQ(rhi::TextureBase::GetApiLimitNumLayers(rhi::TextureType::Cubemap), 1u);

    auto owner = makeTexture(rhi::TextureFormat::RGBA_8, glm::uvec2(4, 4));
    // The wrapper borrows the handle and does not own it, so the texture it came from has to
    // outlive it and any GPU work recorded through it.
    auto wrapped = VulkanOnlyGPUResourceAllocator::WrapExistingImage(
        "wrapped", &device(), owner->getImage()->handle(), false, rhi::TextureFormat::RGBA_8, glm::uvec2(4, 4),
        rhi::MipMapLevels(1), rhi::Multisample::SAMPLES_1);
    ASSERT_TRUE(wrapped->getImage());
    EXPECT_FALSE(wrapped->getImage()->ownsImage());
    // The wrapper tracks layouts itself and starts from undefined. A transition from that layout
    // may discard the old contents, which does no harm here because the clear overwrites the whole
    // image.
    EXPECT_EQ(wrapped->getImage()->getCurrentLayout(0, 0), vk::ImageLayout::eUndefined);
    vulkanExecutor().clearImage(wrapped, glm::vec4(1.0f, 0.0f, 0.0f, 1.0f), 0, 0, 0, 0);
    std::vector<uint8_t> red;
    // One RGBA entry for each of the 4 x 4 texels; a clear value of 1.0 is stored as 255 in an
    // 8-bit channel.
    for (int i = 0; i < 16; ++i) {
        red.insert(red.end(), {255, 0, 0, 255});
    }
    EXPECT_EQ(readTexture(wrapped, rhi::TextureFormat::RGBA_8), red);
    // Wait before dropping the wrapper, so that no submitted work still uses it; its owner is
    // released later, at the end of the test.
    finishGpuWork();
    wrapped.reset();
    EXPECT_EQ(validationErrors(), "");
}

} // namespace allocator_tests
} // namespace vistrel::renderer::vulkan::testing
