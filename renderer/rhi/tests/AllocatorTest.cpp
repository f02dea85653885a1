/*
 * Allocates textures, linear memory and buffers through a FakeAllocator and checks what was
 * requested, uploaded, logged and charged to the memory tracker. The fixture chains a registry, an
 * executor and the allocator; tests call the allocator directly or through a
 * GPUResourceAllocatorUser. Results are then read back from the fakes: allocations lists the
 * requests, executor.transfers the uploads, and the tracker the registered users and their bytes.
 * Where a message matters, a LogCapture is created before the call that logs it.
 */
#include "RhiTestSupport.h"

#include "cvars/CVarRegistry.h"
#include "rhi/GPUResourceAllocatorUser.h"
#include "rhi/LinearTextureMemory.h"

#include <gtest/gtest.h>

namespace rhi_test::allocator {

class AllocatorTest : public ::testing::Test {
protected:
    AllocatorTest()
        : executor(registry)
        , allocator(std::make_shared<FakeAllocator>(executor, registry))
    {
    }
    // The limits belong to the class TextureBase, not to an object, so they outlive the fixture.
    // Resetting them here keeps a changed limit from reaching the next test.
    ~AllocatorTest() override { TextureBase::ResetApiLimits(); }

    // The declaration order is the construction order: the executor takes the registry and the
    // allocator takes both, so the registry has to come first and is destroyed last.
    CVarRegistry registry;
    FakeRenderExecutor executor;
    std::shared_ptr<FakeAllocator> allocator;
};

TEST_F(AllocatorTest, AllocateTextureDispatchesByShape)
{
    // The extent is 8x8x1 here and in the flat case; only the layer count differs. Six layers give
    // a 2D array, one layer a plain 2D texture.
    const auto array = allocator->allocateTexture("User", "array", TextureFormat::RGBA_8, glm::uvec3(8, 8, 1), 6, {},
                                                  InitialClearState::NONE, TextureUsageFlags(0x2C), MipMapLevels{1},
                                                  MemoryPropertyFlags(1), Multisample::SAMPLES_1, false);
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(array->getTextureType(), TextureType::Texture2DArray);
    EXPECT_EQ(array->getDepthOrLayers(), 6u);
    const auto flat = allocator->allocateTexture("User", "flat", TextureFormat::RGBA_8, glm::uvec3(8, 8, 1), 1, {},
                                                 InitialClearState::NONE, TextureUsageFlags(0x2C), MipMapLevels{1},
                                                 MemoryPropertyFlags(1), Multisample::SAMPLES_1, false);
    EXPECT_EQ(flat->getTextureType(), TextureType::Texture2D);

    LogCapture log;
    // A depth of 4 makes this a volume request. It is refused with null and a log message, not an
    // exception, so a caller has to check the pointer.
    const auto volume = allocator->allocateTexture("User", "volume", TextureFormat::RGBA_8, glm::uvec3(8, 8, 4), 1, {},
                                                   InitialClearState::NONE, TextureUsageFlags(0x2C), MipMapLevels{1},
                                                   MemoryPropertyFlags(1), Multisample::SAMPLES_1, false);
    EXPECT_EQ(volume, nullptr);
    EXPECT_TRUE(log.contains("Allocation of 3D texture is not supported"));
    // Only the array and the flat texture are recorded; the refused volume leaves no entry.
    EXPECT_EQ(allocator->allocations.size(), 2u);
}

TEST_F(AllocatorTest, RequiredResolutionOfLinearMemory)
{
    EXPECT_EQ(LinearTextureMemory::GetRequiredResolution(0), glm::uvec2(0, 0));
    EXPECT_EQ(LinearTextureMemory::GetRequiredResolution(1), glm::uvec2(1, 1));
    // A row holds 16384 texels, so 16385 texels fill one row and put a single texel into a second.
    EXPECT_EQ(LinearTextureMemory::GetRequiredResolution(16385), glm::uvec2(16384, 2));
    // A float quotient would lose the last row here.
    EXPECT_EQ(LinearTextureMemory::GetRequiredResolution(uint64_t{16384} * 2000 + 1), glm::uvec2(16384, 2001));
    // 2^32 texels would need 262144 rows of 16384. The height stops at 16384, so the returned
    // resolution can hold fewer texels than were asked for.
    EXPECT_EQ(LinearTextureMemory::GetRequiredResolution(uint64_t{1} << 32), glm::uvec2(16384, 16384));
}

TEST_F(AllocatorTest, LinearMemoryUploadsOnlyWithData)
{
    // With neither data nor size the memory is created but nothing is transferred. Ten texels fit
    // into one row, hence the 10x1 texture.
    const auto empty =
        allocator->allocateLinearTextureMemory("User", "empty", TextureFormat::R_32F, TextureFormat::R_32F,
                                               TextureUsageFlags(0x24), 10, std::nullopt, std::nullopt);
    EXPECT_TRUE(executor.transfers.empty());
    EXPECT_EQ(empty->getTexelCount(), 10u);
    EXPECT_EQ(empty->getTexture()->getResolution(0), glm::uvec2(10, 1));
    EXPECT_EQ(empty->getTexture()->getSamplingParameters().minFilter(), TextureFilter::NEAREST);

    const std::vector<float> values{1.0f, 2.0f, 3.0f};
    // Three floats of 4 bytes each make one transfer of 12 bytes during the allocation itself.
    const auto filled = allocator->allocateLinearTextureMemory(
        "User", "filled", TextureFormat::R_32F, TextureFormat::R_32F, TextureUsageFlags(0x24), 3,
        static_cast<const void*>(values.data()), MemoryAmount(values.size() * sizeof(float)));
    ASSERT_EQ(executor.transfers.size(), 1u);
    EXPECT_EQ(executor.transfers[0].size, 12u);
    EXPECT_EQ(executor.transfers[0].format, TextureFormat::R_32F);
    // A later update goes through the executor passed in and adds a second transfer.
    filled->updateData(executor, values);
    EXPECT_EQ(executor.transfers.size(), 2u);

    // Data and its size belong together: a pointer without a size ends in std::bad_optional_access
    // instead of an upload of guessed length.
    EXPECT_THROW(allocator->allocateLinearTextureMemory("User", "broken", TextureFormat::R_32F, TextureFormat::R_32F,
                                                        TextureUsageFlags(0x24), 3,
                                                        static_cast<const void*>(values.data()), std::nullopt),
                 std::bad_optional_access);
}

TEST_F(AllocatorTest, LinearMemoryNeverUploadsMoreThanItsTextureHolds)
{
    LogCapture log;
    const uint64_t capacity = uint64_t{16384} * 16384;
    // A single float backs the pointer although the size passed below claims capacity + 1 of them.
    // The test therefore depends on the fake executor recording the transfer without reading the
    // source bytes.
    const float value = 1.0f;
    const auto memory = allocator->allocateLinearTextureMemory(
        "User", "huge", TextureFormat::R_32F, TextureFormat::R_32F, TextureUsageFlags(0x24), capacity + 1,
        static_cast<const void*>(&value), MemoryAmount((capacity + 1) * sizeof(float)));
    ASSERT_EQ(executor.transfers.size(), 1u);
    // The request is one texel over 16384 * 16384 = 268435456, so the upload is cut by one float,
    // to 1073741824 bytes.
    EXPECT_EQ(executor.transfers[0].size, capacity * sizeof(float));
    EXPECT_TRUE(log.contains("Linear texture memory 'huge' cannot hold 268435457 texels; only 268435456 fit"));
    // The texel count stays at the requested number, so it can't be used to tell how many texels
    // the texture really stores.
    EXPECT_EQ(memory->getTexelCount(), capacity + 1);
}

TEST_F(AllocatorTest, BufferPointersCarryTheirType)
{
    GPUResourceAllocatorUser user("Geometry", allocator, 0, GpuMemoryTrackerBase::AllocationGroup::GEOMETRY);
    const auto indices = user.allocateBufferPtr<IBO>(
        "indices", 96, nullptr, BufferUsageFlags(BufferUsageFlagBits::INDEX), MemoryPropertyFlags(1));
    EXPECT_EQ(indices->getSize(), 96u);
    EXPECT_EQ(allocator->allocations.back().kind, "buffer:INDEX");
    EXPECT_EQ(allocator->allocations.back().userName, "Geometry");
    // The 96 bytes are charged to the group given when the user was constructed; the allocation
    // call itself names no group.
    EXPECT_EQ(allocator->getMemoryTracker().getAllocatedForGroup(GpuMemoryTrackerBase::AllocationGroup::GEOMETRY),
              MemoryAmount(96));
}

TEST_F(AllocatorTest, UserRegistration)
{
    LogCapture log;
    // std::nullopt postpones the binding: the user exists, but no tracker knows it until
    // setGPUResourceAllocator supplies an allocator and a group.
    GPUResourceAllocatorUser unbound("Late", std::nullopt);
    EXPECT_TRUE(allocator->getMemoryTracker().getUsers().empty());
    unbound.setGPUResourceAllocator(allocator, 2, GpuMemoryTrackerBase::AllocationGroup::TEXTURE_MANAGER);
    EXPECT_EQ(allocator->getMemoryTracker().getGroupForUser("Late"),
              GpuMemoryTrackerBase::AllocationGroup::TEXTURE_MANAGER);

    CVarRegistry otherRegistry;
    auto other = std::make_shared<FakeAllocator>(executor, otherRegistry);
    // The first binding wins. Neither the user's allocator nor the other tracker may change, so
    // this call must not register the user a second time elsewhere.
    unbound.setGPUResourceAllocator(other, 0, GpuMemoryTrackerBase::AllocationGroup::GI);
    EXPECT_EQ(unbound.getGPUResourceAllocator(), allocator) << "a second allocator is ignored";
    EXPECT_TRUE(other->getMemoryTracker().getUsers().empty());

    // An allocator pointer that is present but null differs from std::nullopt: it asks for a
    // registration that can't happen, and that is logged.
    GPUResourceAllocatorUser nullAllocator("Null", GPUResourceAllocatorPtr());
    EXPECT_TRUE(log.contains("Cannot register user Null with memory tracker because allocator is null."));

    {
        // The two users are Late and Scoped. Leaving the block drops the count to one, which shows
        // that the destructor unregisters; the user named Null was never counted.
        GPUResourceAllocatorUser scoped("Scoped", allocator);
        EXPECT_EQ(allocator->getMemoryTracker().getUsers().size(), 2u);
    }
    EXPECT_EQ(allocator->getMemoryTracker().getUsers().size(), 1u);
    EXPECT_FALSE(unbound.downscale(1));
    EXPECT_TRUE(log.contains("Called downscale() on a user not supporting this operation."));
    unbound.logCurrentMemoryUsage();
    EXPECT_TRUE(log.contains("[GPUMEM] Late (TEXTURE_MANAGER) current usage: 0 Bytes"));
    GPUResourceAllocatorUser unregistered("Unregistered", other);
    // Whatever the null does in between, setting the same allocator again must end with exactly
    // one registration, neither a duplicate nor a lost one.
    unregistered.setGPUResourceAllocator(nullptr);
    unregistered.setGPUResourceAllocator(other);
    EXPECT_EQ(other->getMemoryTracker().getUsers().size(), 1u);
}

TEST_F(AllocatorTest, PrivateRenderTargetsByType)
{
    GPUResourceAllocatorUser user("Passes", allocator);
    TextureDefinitionParameters definition;
    definition.texFormat = TextureFormat::RGBA_16F;
    definition.resolution = glm::uvec3(16, 16, 4);
    const std::pair<TextureType, TextureType> expected[] = {
        {TextureType::Texture2D, TextureType::Texture2D},
        {TextureType::Texture2DArray, TextureType::Texture2DArray},
        {TextureType::Texture3D, TextureType::Texture3D},
        {TextureType::Cubemap, TextureType::Cubemap},
        {TextureType::CubemapArray, TextureType::CubemapArray},
    };
    // The one definition is reused with only its type changed. The usage flags passed are empty,
    // so the bits checked below must be added by the allocation itself.
    for (const auto& [requested, made] : expected) {
        definition.texType = requested;
        const RenderTarget target = user.allocatePrivateRenderTarget("private", definition, TextureUsageFlags());
        ASSERT_TRUE(target.isTexture());
        EXPECT_EQ(target.getTextureType(), made);
        EXPECT_TRUE(target.getTexture()->getUsageFlags().isSet(DefaultRenderTargetUsage));
    }
    // A multisample type has no private render target and throws, rather than falling back to a
    // plain 2D texture.
    definition.texType = TextureType::Texture2DMultisample;
    EXPECT_THROW(user.allocatePrivateRenderTarget("private", definition, TextureUsageFlags()), std::runtime_error);

    // A size relative to the shading resolution gives an invalid target without an exception, so
    // the caller has to test isValid().
    RenderTargetParameters relative;
    relative.resolutionType = ResolutionType::RelativeToShading;
    EXPECT_FALSE(user.allocatePrivateRenderTarget(relative).isValid());
}

} // namespace rhi_test::allocator
