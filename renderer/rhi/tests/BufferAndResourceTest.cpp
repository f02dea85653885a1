/*
 * Checks how GPU resources report their release and size, how buffers are moved and mapped, and
 * how transfer operations choose their size and wait. Buffers are backed by a
 * FakeBufferRepresentation that counts flushes and unmaps and keeps the last mapped size, so a
 * test can inspect what reached it. Release tests count callback calls in a local integer captured
 * by reference, which is declared before the resources so that it outlives them.
 */
#include "RhiTestSupport.h"

#include "rhi/AccelerationStructure.h"
#include "rhi/GPUMemoryPool.h"
#include "rhi/TypedBuffers.h"

#include <gtest/gtest.h>

namespace rhi_test::buffers {

class SizedResource : public GPUResource {
public:
    MemoryAmount getEstimatedGPUMemorySize() const override { return MemoryAmount(16); }
};

class ResizablePool : public GPUMemoryPool {
public:
    MemoryAmount getEstimatedGPUMemorySize() const override { return size; }
    // Public so that a test can change the estimate between two resize signals.
    MemoryAmount size = MemoryAmount(64);
};

// Without a representation the buffer gets a fake of the same size. A test that wants to read the
// counters afterwards passes its own and keeps the pointer.
BufferObject makeBuffer(uint64_t size, std::shared_ptr<FakeBufferRepresentation> representation = nullptr)
{
    if (!representation) {
        representation = std::make_shared<FakeBufferRepresentation>(size);
    }
    return BufferObject(size, BufferUsageFlags(BufferUsageFlagBits::STORAGE), representation);
}

TEST(GPUResourceTest, DefaultResourceHasNoIdsAndSignalsNothing)
{
    SizedResource resource;
    // All bits set marks a resource without an allocation id.
    EXPECT_EQ(resource.getAllocationId(), ~uint64_t{0});
    EXPECT_EQ(resource.getPoolId(), InvalidGPUAllocationId);
    EXPECT_EQ(resource.getMemoryIndices(), (MemoryIndices{0, 0xFFFFFFFFu}));
    EXPECT_TRUE(resource.residesInGpuMemory());
    EXPECT_TRUE(std::holds_alternative<std::monostate>(resource.metadata()));
    // No callback has been set, so the signal has to return without calling anything.
    resource.signalDealloc();
}

TEST(GPUResourceTest, AMovedResourceNeverReportsARelease)
{
    int releases = 0;
    SizedResource source;
    source.setDeallocCallback([&releases] { ++releases; });
    source.setAllocationId(3, 4);
    SizedResource target(std::move(source));
    // The move took the callback and both ids along, so the source stays silent and is back at the
    // default id. Otherwise one allocation would be reported as released twice.
    source.signalDealloc();
    EXPECT_EQ(releases, 0);
    EXPECT_EQ(source.getAllocationId(), ~uint64_t{0});
    EXPECT_EQ(target.getAllocationId(), 3u);
    EXPECT_EQ(target.getPoolId(), 4u);
    target.signalDealloc();
    // Signalling does not clear the callback: the second call is counted too. Reporting a release
    // only once is up to the caller.
    target.signalDealloc();
    EXPECT_EQ(releases, 2);
}

TEST(GPUResourceTest, PoolResizeReportsTheCurrentSize)
{
    ResizablePool pool;
    // A resize without a callback is harmless. The callback set afterwards receives the size at
    // the moment of the signal, 128 and not the 64 the pool started with.
    pool.signalResize();
    MemoryAmount reported;
    pool.setResizeCallback([&reported](MemoryAmount size) { reported = size; });
    pool.size = MemoryAmount(128);
    pool.signalResize();
    EXPECT_EQ(reported, MemoryAmount(128));
}

TEST(BufferObjectTest, MovingTransfersTheOnlyDeallocation)
{
    int releases = 0;
    BufferObject source = makeBuffer(256);
    source.setDeallocCallback([&releases] { ++releases; });
    {
        // A typed buffer takes over the whole untyped one, leaving size 0 and no representation
        // behind. The end of the block then reports the single release.
        SSBO typed(std::move(source));
        EXPECT_EQ(source.getSize(), 0u);
        EXPECT_EQ(source.getRepresentation(), nullptr);
        EXPECT_EQ(typed.getSize(), 256u);
        EXPECT_EQ(SSBO::Type, BufferObject::BufferType::STORAGE);
    }
    EXPECT_EQ(releases, 1);

    BufferObject first = makeBuffer(32);
    first.setDeallocCallback([&releases] { ++releases; });
    BufferObject second = makeBuffer(64);
    // Move assignment gives up the 32-byte buffer held so far, which fires its callback before the
    // object goes on with the 64-byte one.
    first = std::move(second);
    EXPECT_EQ(releases, 2) << "the replaced buffer reports its release";
    EXPECT_EQ(first.getSize(), 64u);
}

TEST(BufferObjectTest, MappingAsksTheRepresentationAndUnmapsAtTheEnd)
{
    auto representation = std::make_shared<FakeBufferRepresentation>(256);
    BufferObject buffer = makeBuffer(256, representation);
    {
        // 257 bytes reach one past the end of the 256-byte buffer. The representation is then
        // asked for a size of all ones, whereas the exact fit of 256 below is passed on unchanged.
        BufferObject::ScopedMapping mapping = buffer.map(0, 257);
        EXPECT_EQ(representation->lastMapSize, ~uint64_t{0});
        EXPECT_EQ(mapping.data(), representation->bytes.data());
        mapping.flushMappedRange(0, 16);
    }
    EXPECT_EQ(representation->unmapCount, 1);
    EXPECT_EQ(representation->flushCount, 1);
    {
        BufferObject::ScopedMapping mapping = buffer.map(0, 256);
        EXPECT_EQ(representation->lastMapSize, 256u);
        // The move hands over the duty to unmap. Two mapping objects end with this block but only
        // one unmap is added, taking the count from 1 to 2.
        BufferObject::ScopedMapping moved(std::move(mapping));
        EXPECT_EQ(mapping.buffer(), nullptr);
    }
    EXPECT_EQ(representation->unmapCount, 2);
    // Declared after the buffer and therefore destroyed first, so the unmap still finds the buffer
    // alive.
    BufferObject::ScopedMapping offsetMapping = buffer.map(16, 32);
    EXPECT_EQ(offsetMapping.data(), representation->bytes.data() + 16) << "the address of the requested offset";
}

TEST(BufferObjectTest, MissingRepresentationIsLoggedNotFatal)
{
    LogCapture log;
    BufferObject buffer(16, BufferUsageFlags(), nullptr);
    // Without a representation the result is an empty mapping, so callers must check data() before
    // writing. This call and the explicit unmap account for the two messages.
    BufferObject::ScopedMapping mapping = buffer.map(0, 16);
    EXPECT_EQ(mapping.data(), nullptr);
    EXPECT_EQ(mapping.buffer(), nullptr);
    buffer.unmap();
    EXPECT_EQ(log.count("No API representation for buffer"), 2u);
}

TEST(BufferObjectTest, TypeAndFlagTexts)
{
    EXPECT_EQ(BufferObject::ToString(BufferObject::BufferType::DISPATCH_INDIRECT), "DISPATCH_INDIRECT");
    // A value outside the enumeration gives an empty text instead of failing.
    EXPECT_EQ(BufferObject::ToString(static_cast<BufferObject::BufferType>(8)), "");
    EXPECT_EQ(AccelerationStructure::ToString(static_cast<AccelerationStructure::AccelerationStructureType>(2)), "");
    // 0x81 is 0x01 and 0x80, named from the lowest bit up. Bits without a name are kept as a
    // hexadecimal rest, as 0x1000 is in 0x1003, so no flag disappears from the text.
    EXPECT_EQ(toString(BufferAccessTypeFlags(0x81)), "INDIRECT_COMMAND_READ | TRANSFER_WRITE");
    EXPECT_EQ(toString(BufferAccessTypeFlags(0x100)), "0x100");
    EXPECT_EQ(toString(BufferAccessTypeFlags(0x1003)), "INDIRECT_COMMAND_READ | INDEX_READ | 0x1000");
    EXPECT_EQ(toString(BufferAccessTypeFlags()), "");
    // These two flag types use another format: a space precedes each name, so a non-empty text
    // starts with one.
    EXPECT_EQ(toString(BufferUsageFlags(0x11)), " TRANSFER_SRC INDEX");
    EXPECT_EQ(toString(MemoryPropertyFlags(0x7)), " DEVICE_LOCAL_REQUIRED DEVICE_LOCAL_PREFERRED HOST_VISIBLE");
}

TEST(AccelerationStructureTest, EstimatesThroughItsRepresentation)
{
    struct Estimate : AccelerationStructureRepresentation {
        MemoryAmount getEstimatedVulkanGPUMemorySize() const override { return MemoryAmount(4096); }
    };
    AccelerationStructure structure(AccelerationStructure::AccelerationStructureType::BOTTOM_LEVEL, 3);
    // The structure has no size of its own: it reports 0 until a representation is attached and
    // passes on that object's estimate from then on.
    EXPECT_EQ(structure.getEstimatedGPUMemorySize(), MemoryAmount(0));
    structure.setRepresentation(std::make_shared<Estimate>());
    EXPECT_EQ(structure.getEstimatedGPUMemorySize(), MemoryAmount(4096));
}

TEST(TransferOperationTest, BufferCopyDefaultsToTheRoomInBothBuffers)
{
    auto source = std::make_shared<BufferObject>(makeBuffer(256));
    auto destination = std::make_shared<BufferObject>(makeBuffer(1024));
    // With no size given, the smaller remaining room counts: 256 bytes in the source, but 1024 -
    // 1000 = 24 in the destination.
    const TransferOperation copy(source, destination, std::nullopt, std::nullopt, MemoryOffset(1000));
    EXPECT_EQ(std::get<BufferToBufferTransferInfo>(copy.getTransfer()).size, 24u);
    const TransferOperation whole(source, destination);
    EXPECT_EQ(std::get<BufferToBufferTransferInfo>(whole.getTransfer()).size, 256u);
    // The source offset 300 lies beyond its 256 bytes. An unsigned 256 - 300 would become a huge
    // size, so the room is taken as 0.
    const TransferOperation beyond(source, destination, std::nullopt, MemoryOffset(300));
    EXPECT_EQ(std::get<BufferToBufferTransferInfo>(beyond.getTransfer()).size, 0u) << "no wrap-around past the end";
}

TEST(TransferOperationTest, WaitWithoutMonitorFails)
{
    struct Finished : TransferMonitor {
        TransferState wait(std::chrono::nanoseconds) override { return TransferState::FINISHED; }
    };
    const uint8_t pixels[16] = {};
    // The 16 bytes match the extent: 2 x 2 pixels of 4 bytes each.
    TransferOperation upload(pixels, nullptr, MemoryAmount(16), TextureFormat::RGBA_8, glm::uvec3(1, 0, 0),
                             glm::uvec3(2, 2, 1), 2u, TransferLayerRange(1, 3));
    // With no monitor there is nothing to wait for, and the wait reports FAILED at once. After one
    // is attached, its answer is returned.
    EXPECT_EQ(upload.wait(std::chrono::nanoseconds(0)), TransferState::FAILED);
    upload.attachTransferMonitor(std::make_shared<Finished>());
    EXPECT_EQ(upload.wait(std::chrono::nanoseconds(0)), TransferState::FINISHED);
    const auto& info = std::get<MemoryToTextureTransferInfo>(upload.getTransfer());
    EXPECT_EQ(info.offset, glm::uvec3(1, 0, 0));
    EXPECT_EQ(info.extent, glm::uvec3(2, 2, 1));
    EXPECT_EQ(info.mipLevel, 2u);
    EXPECT_EQ(upload.getRowAlignment(), 1u);
    // Attaching a monitor made wait() work but does not make the operation waitable; the two are
    // separate properties.
    EXPECT_FALSE(upload.isWaitable());
}

} // namespace rhi_test::buffers
