// Buffers and images: memory, mapping and upload, view caches, the layout record and its
// queries, and a copy through an image on the GPU.

#include "VulkanTestSupport.h"

#include "vulkan/device/Device.h"

#include "vulkan/memory/BufferResource.h"
#include "vulkan/memory/BufferView.h"
#include "vulkan/executor/CommandTarget.h"
#include "vulkan/memory/ImageResource.h"
#include "vulkan/memory/ImageView.h"

#include <numeric>

namespace vistrel::renderer::vulkan::testing {
namespace {

using Layout = vk::ImageLayout;

class Buffers : public DeviceTest {};

TEST_F(Buffers, UploadCopiesAtMostTheAllocationAndMapAnswersTheRequestedOffset)
{
    std::shared_ptr<BufferResource> buffer = makeHostBuffer(device(), 64);
    // The allocation may be larger than the 64 bytes asked for, so the data is sized from
    // deviceSize. It is 36 bytes longer than that, and an upload that did not limit its length
    // would write past the end of the memory.
    std::vector<uint8_t> data(buffer->deviceSize() + 36);
    std::iota(data.begin(), data.end(), uint8_t(1));
    buffer->upload(data.size(), data.data());

    auto* mapped = static_cast<uint8_t*>(buffer->map(0));
    // A second map while the first is still open must give an address in the same mapping, moved
    // on by the offset.
    EXPECT_EQ(buffer->map(16), mapped + 16) << "the address of the requested offset";
    // Compares up to deviceSize and not size, so the upload is limited by the allocation and not
    // by the requested 64 bytes.
    EXPECT_TRUE(std::equal(mapped, mapped + buffer->deviceSize(), data.begin()));
    // One unmap for each of the two map calls above.
    buffer->unmap();
    buffer->unmap();

    // An upload of zero bytes is accepted and leaves the sizes as they were.
    buffer->upload(0, data.data());
    EXPECT_EQ(buffer->size(), 64u);
    EXPECT_GE(buffer->deviceSize(), 64u);
}

TEST_F(Buffers, ReportTheirMemoryToTheTracker)
{
    std::shared_ptr<BufferResource> buffer = makeHostBuffer(device(), 256);
    const rhi::MemoryIndices indices = buffer->getMemoryIndices();
    EXPECT_EQ(indices.heapIndex, device().getTypeOfMemoryIndex(indices.memoryTypeIndex).heapIndex);
    // The report counts the memory really allocated, which may be more than the 256 bytes
    // requested.
    EXPECT_EQ(buffer->getEstimatedGPUMemorySize().getBytes(), buffer->deviceSize());
    int releases = 0;
    buffer->setDeallocCallback([&releases] { ++releases; });
    // The callback writes to a local that is declared after the buffer and would be destroyed
    // before it. Dropping the buffer here makes the callback run while the counter still exists,
    // and it must run exactly once.
    buffer.reset();
    EXPECT_EQ(releases, 1);

    // A default-constructed buffer has no device and no memory behind it, yet these queries must
    // still answer.
    BufferResource empty;
    EXPECT_FALSE(empty.valid());
    EXPECT_FALSE(empty.isDedicatedAllocation());
    EXPECT_EQ(empty.blockSize(), 0u);
}

TEST_F(Buffers, MovedFromBuffersHoldNothing)
{
    BufferResource first = device().createBufferWithMemory("first", 128, vk::BufferUsageFlagBits::eStorageBuffer,
                                                           vk::MemoryPropertyFlagBits::eHostVisible, {}, nullptr);
    BufferResource second(std::move(first));
    // Reading a moved-from buffer is the point here: it must give up its handle, or two objects
    // would release the same Vulkan buffer.
    EXPECT_FALSE(first.valid());
    EXPECT_TRUE(second.valid());
    BufferResource third = device().createBufferWithMemory("third", 64, vk::BufferUsageFlagBits::eStorageBuffer,
                                                           vk::MemoryPropertyFlagBits::eHostVisible, {}, nullptr);
    // The target already holds a 64-byte buffer, so this covers assignment over a live buffer and
    // not just into an empty one. The size of 128 afterwards shows that it took over the buffer
    // created as "first".
    third = std::move(second);
    EXPECT_EQ(third.size(), 128u);
    EXPECT_FALSE(second.valid());
}

TEST_F(Buffers, CacheTheirTexelViews)
{
    BufferResource buffer =
        device().createBufferWithMemory("texels", 1024, vk::BufferUsageFlagBits::eUniformTexelBuffer,
                                        vk::MemoryPropertyFlagBits::eHostVisible, {}, nullptr);
    // The same format, offset and range must return the same view, while another offset must give
    // a new one. An offset of 256 is a multiple of any texel-buffer alignment that Vulkan lets a
    // device demand, so the second view is valid everywhere.
    const auto a = buffer.getOrCreateBufferView(vk::Format::eR32Uint, 0, 256);
    EXPECT_EQ(buffer.getOrCreateBufferView(vk::Format::eR32Uint, 0, 256), a);
    EXPECT_NE(buffer.getOrCreateBufferView(vk::Format::eR32Uint, 256, 256), a);
    EXPECT_TRUE(a->valid());
}

TEST(BufferAddresses, AreGivenWhenTheDeviceEnablesThem)
{
    DeviceContext context;
    Device& device = context.initDevice(DeviceAspectFlagBits::Compute, [](Device& d) {
        d.addOptionalDeviceExtension(ExtensionSupportFlagBits::BufferDeviceAddress);
    });
    // The extension is requested as optional, so device creation can succeed without it. The check
    // comes before the buffer below, whose usage flag depends on the feature.
    ASSERT_TRUE(device.hasBufferDeviceAddress());
    {
        // The inner scope ends the buffer before the shutdown check, since the buffer must not
        // outlive its device. Vulkan gives an address only to buffers created with the
        // device-address usage, so that flag is needed next to the extension.
        BufferResource buffer = device.createBufferWithMemory(
            "addressed", 256, vk::BufferUsageFlagBits::eStorageBuffer | vk::BufferUsageFlagBits::eShaderDeviceAddress,
            {}, {}, nullptr);
        EXPECT_NE(buffer.getDeviceAddress(), 0u);
    }
    context.expectCleanShutdown();
}

TEST(HostInvisibleMemory, CannotBeMapped)
{
    DeviceContext context;
    Device& device = context.initDevice(DeviceAspectFlagBits::Compute, [](Device& d) {
        // On some devices, such as integrated ones, all memory may be visible to the host. Hiding
        // the property lets the test get a buffer that counts as device-only there too.
        d.hideMemoryPropertyFlags(vk::MemoryPropertyFlagBits::eHostVisible);
    });
    {
        BufferResource buffer =
            device.createBufferWithMemory("device only", 256, vk::BufferUsageFlagBits::eStorageBuffer, {}, {}, nullptr);
        EXPECT_FALSE(buffer.memoryProperties() & vk::MemoryPropertyFlagBits::eHostVisible);
        try {
            buffer.map();
            FAIL() << "device-only memory was mapped";
        } catch (const vk::MemoryMapFailedError& e) {
            // Looks for the text anywhere in the message, because the Vulkan exception may add
            // words of its own around it.
            EXPECT_NE(std::string(e.what()).find("vma map memory failed"), std::string::npos);
        }
    }
    context.expectCleanShutdown();
}

class Images : public DeviceTest {
protected:
    ImageResource makeImage(uint32_t layers, vk::ImageCreateFlags flags, vk::Format format = vk::Format::eR8G8B8A8Unorm,
                            vk::ImageUsageFlags usage = vk::ImageUsageFlagBits::eSampled, uint32_t mips = 1)
    {
        // Mind the order: this call takes mips before layers, as describe does, while makeImage
        // itself takes layers first and mips last.
        return device().createImageWithMemory("test image", vk::Extent3D(16, 16, 1), mips, layers, format,
                                              vk::ImageTiling::eOptimal, vk::SampleCountFlagBits::e1, usage, flags, {},
                                              {}, nullptr, false);
    }
    // An image description without a Vulkan image, for the layout record.
    ImageResource describe(uint32_t mips, uint32_t layers)
    {
        // The false says that the wrapper does not own the handle, so nothing is destroyed with
        // it. With a null handle only functions that work on the description or the layout record
        // may be used; a view could not be created.
        return ImageResource::CreateFromImage(&device(), "described", vk::Image(), false, vk::Extent3D(1024, 1024, 1),
                                              layers, vk::Format::eR8G8B8A8Unorm, mips, vk::SampleCountFlagBits::e1);
    }
};

// One image, the range viewed in it and the view type that must result. The name becomes part of
// the test name, so it must be unique and consist of letters, digits or underscores.
struct ViewCase {
    const char* name;
    uint32_t layers;
    bool cube;
    uint32_t baseLayer;
    uint32_t layerCount;
    bool arrayView;
    vk::ImageViewType expected;
};

// GoogleTest finds this function by its argument type, so it has to stay in the namespace of
// ViewCase. Without it, failures would show the raw bytes of the struct.
void PrintTo(const ViewCase& c, std::ostream* out)
{
    *out << c.name;
}

class ImageViewTypes : public Images, public ::testing::WithParamInterface<ViewCase> {};

TEST_P(ImageViewTypes, FollowTheImageAndTheRange)
{
    const ViewCase& c = GetParam();
    // Vulkan allows cube views only on images created with the cube flag, which in turn needs a
    // square image with at least six layers.
    ImageResource image =
        makeImage(c.layers, c.cube ? vk::ImageCreateFlagBits::eCubeCompatible : vk::ImageCreateFlags());
    const vk::ImageSubresourceRange range(vk::ImageAspectFlagBits::eColor, 0, 1, c.baseLayer, c.layerCount);
    const auto view =
        image.getOrCreateImageView(image.format(), range, Layout::eShaderReadOnlyOptimal, c.arrayView, {});
    ASSERT_TRUE(view && view->valid());
    // The layout and the array flag are passed unchanged as well, so that the second request
    // matches the first in each argument.
    EXPECT_EQ(image.getOrCreateImageView(image.format(), range, Layout::eShaderReadOnlyOptimal, c.arrayView, {}), view)
        << "asking twice gives the same view";
    // The type is worked out again from the same range and flag, not read from the view created
    // above.
    EXPECT_EQ(image.viewTypeFor(range, c.arrayView), c.expected);
}

// The type follows from the viewed range and not from the image alone: six layers of a cube image
// give a cube, one gives a plain 2D view and twelve give a cube array even without the array flag.
// For a single cube or a single layer, the flag is what turns the view into an array. Two layers
// of a plain image become an array by themselves.
INSTANTIATE_TEST_SUITE_P(
    Views, ImageViewTypes,
    ::testing::Values(ViewCase{"CubeOfSixLayers", 6, true, 0, 6, false, vk::ImageViewType::eCube},
                      ViewCase{"CubeAsArray", 6, true, 0, 6, true, vk::ImageViewType::eCubeArray},
                      ViewCase{"OneFaceOfACube", 6, true, 0, 1, false, vk::ImageViewType::e2D},
                      ViewCase{"CubeArrayOfTwelve", 12, true, 0, 12, false, vk::ImageViewType::eCubeArray},
                      ViewCase{"PlainLayerAsArray", 1, false, 0, 1, true, vk::ImageViewType::e2DArray},
                      ViewCase{"LayersOfAnArray", 4, false, 1, 2, false, vk::ImageViewType::e2DArray}),
    [](const ::testing::TestParamInfo<ViewCase>& info) { return std::string(info.param.name); });

TEST(ImageViewAspects, DependOnTheLayoutOnlyForDepthStencilFormats)
{
    using Bits = vk::ImageAspectFlagBits;
    // For a format with both aspects the layout decides. The stencil read-only layout selects
    // stencil and the shader read-only layout selects depth, as a sampled view may cover only one
    // of them, while the attachment layout needs both.
    EXPECT_EQ(ImageResource::ImageViewAspectFlags(vk::Format::eD24UnormS8Uint, Layout::eStencilReadOnlyOptimal),
              vk::ImageAspectFlags(Bits::eStencil));
    EXPECT_EQ(ImageResource::ImageViewAspectFlags(vk::Format::eD24UnormS8Uint, Layout::eShaderReadOnlyOptimal),
              vk::ImageAspectFlags(Bits::eDepth));
    EXPECT_EQ(ImageResource::ImageViewAspectFlags(vk::Format::eD24UnormS8Uint, Layout::eDepthStencilAttachmentOptimal),
              Bits::eDepth | Bits::eStencil);
    // This format has no stencil part, so even a stencil layout must not ask for one. The
    // stencil-only and colour formats below likewise keep their single aspect.
    EXPECT_EQ(ImageResource::ImageViewAspectFlags(vk::Format::eD32Sfloat, Layout::eStencilReadOnlyOptimal),
              vk::ImageAspectFlags(Bits::eDepth));
    EXPECT_EQ(ImageResource::ImageViewAspectFlags(vk::Format::eS8Uint, Layout::eGeneral),
              vk::ImageAspectFlags(Bits::eStencil));
    EXPECT_EQ(ImageResource::ImageViewAspectFlags(vk::Format::eR8Unorm, Layout::eGeneral),
              vk::ImageAspectFlags(Bits::eColor));
}

TEST_F(Images, ValidRangesAreClampedToTheImage)
{
    // Ten mip levels, 0 to 9, and one layer.
    const ImageResource image = describe(10, 1);
    // Base mip 20 is pulled back to the last level, 9. The counts of 0 for mips and layers are
    // raised to 1, so the result is a range that Vulkan accepts.
    const vk::ImageSubresourceRange beyond = image.getValidSubresourceRange(image.format(), 20, 0, 0, 0);
    EXPECT_EQ(beyond, vk::ImageSubresourceRange(vk::ImageAspectFlagBits::eColor, 9, 1, 0, 1));
    // From base mip 2 only 10 - 2 = 8 levels are left, so the count of 100 is cut to 8.
    const vk::ImageSubresourceRange tooMany = image.getValidSubresourceRange(image.format(), 2, 100, 0, 0);
    EXPECT_EQ(tooMany, vk::ImageSubresourceRange(vk::ImageAspectFlagBits::eColor, 2, 8, 0, 1));
    // The size is halved for each level: 1024 >> 3 = 128.
    EXPECT_EQ(image.resolution(3), glm::uvec2(128, 128));
}

TEST_F(Images, NonMatchingRangesGroupRunsOfMipsAndLayers)
{
    using Ranges = std::vector<ImageResource::LayoutRange>;
    ImageResource image = describe(4, 2);
    const vk::ImageSubresourceRange oneLayer(vk::ImageAspectFlagBits::eColor, 0, 4, 0, 1);
    const Layout wanted = Layout::eShaderReadOnlyOptimal;

    // setCurrentLayout changes only the record kept in the object and sends nothing to the GPU,
    // which is why an image without a handle will do. Layer 0 now holds General in mip 0 and
    // TransferDst in mips 1 and 2.
    image.setCurrentLayout(Layout::eGeneral, vk::ImageSubresourceRange(vk::ImageAspectFlagBits::eColor, 0, 1, 0, 1));
    image.setCurrentLayout(Layout::eTransferDstOptimal,
                           vk::ImageSubresourceRange(vk::ImageAspectFlagBits::eColor, 1, 2, 0, 1));
    // The overload for one subresource takes the mip first and the layer second. Mip 3 now has the
    // wanted layout, so the result must leave it out and hold two entries.
    image.setCurrentLayout(3, 0, wanted);
    Ranges out;
    image.getNonMatchingSubresourceRanges(wanted, oneLayer, out);
    EXPECT_EQ(out, (Ranges{{vk::ImageSubresourceRange(vk::ImageAspectFlagBits::eColor, 0, 1, 0, 1), Layout::eGeneral},
                           {vk::ImageSubresourceRange(vk::ImageAspectFlagBits::eColor, 1, 2, 0, 1),
                            Layout::eTransferDstOptimal}}));

    // Two layers that both hold (A, A, wanted, wanted) give one entry over both layers.
    image.setCurrentLayout(wanted);
    // Grouping by mips alone would give two entries here, one for each layer. Equal runs in
    // neighbouring layers have to be joined, which saves a barrier.
    image.setCurrentLayout(Layout::eGeneral, vk::ImageSubresourceRange(vk::ImageAspectFlagBits::eColor, 0, 2, 0, 2));
    out.clear();
    image.getNonMatchingSubresourceRanges(wanted, image.completeImageRange(image.format()), out);
    EXPECT_EQ(out,
              (Ranges{{vk::ImageSubresourceRange(vk::ImageAspectFlagBits::eColor, 0, 2, 0, 2), Layout::eGeneral}}));

    // A last mip of a third layout after a run of another: a run and a separate one-mip entry.
    image.setCurrentLayout(wanted);
    image.setCurrentLayout(Layout::eGeneral, vk::ImageSubresourceRange(vk::ImageAspectFlagBits::eColor, 1, 2, 0, 1));
    // Layer 0 now reads wanted, General, General, TransferSrc. The change of layout at mip 3 has
    // to close the run of mips 1 and 2, and the new run has to be reported although no further mip
    // follows it.
    image.setCurrentLayout(3, 0, Layout::eTransferSrcOptimal);
    out.clear();
    image.getNonMatchingSubresourceRanges(wanted, oneLayer, out);
    EXPECT_EQ(out, (Ranges{{vk::ImageSubresourceRange(vk::ImageAspectFlagBits::eColor, 1, 2, 0, 1), Layout::eGeneral},
                           {vk::ImageSubresourceRange(vk::ImageAspectFlagBits::eColor, 3, 1, 0, 1),
                            Layout::eTransferSrcOptimal}}));

    // A range of one subresource in another layout is reported too.
    image.setCurrentLayout(Layout::eUndefined);
    // Emptied before each query, so that the comparison sees only the entries of the latest call.
    out.clear();
    // The whole image is in the other layout now, but only mip 2 of layer 1 is asked for, so the
    // entry must not reach beyond it.
    image.getNonMatchingSubresourceRanges(wanted,
                                          vk::ImageSubresourceRange(vk::ImageAspectFlagBits::eColor, 2, 1, 1, 1), out);
    EXPECT_EQ(out,
              (Ranges{{vk::ImageSubresourceRange(vk::ImageAspectFlagBits::eColor, 2, 1, 1, 1), Layout::eUndefined}}));
    // The complete image matches only if all 4 * 2 = 8 subresources hold the layout.
    EXPECT_FALSE(image.completeImageMatchesLayout(wanted));
    image.setCurrentLayout(wanted);
    EXPECT_TRUE(image.completeImageMatchesLayout(wanted));
}

TEST_F(Images, RangesPerLayoutCoverTheRange)
{
    using Ranges = std::vector<ImageResource::LayoutRange>;
    ImageResource image = describe(3, 4);
    image.setCurrentLayout(Layout::eGeneral);
    Ranges out;
    image.getSubresourceRangesPerLayout(image.completeImageRange(image.format()), out);
    // Unlike the query for non-matching ranges, this one has no wanted layout and reports all that
    // it finds, so a uniform image gives one entry over everything.
    EXPECT_EQ(out, (Ranges{{image.completeImageRange(image.format()), Layout::eGeneral}}));

    // Changes mip 1 of layer 2 only, a hole in the middle of the image that no single rectangle
    // can go around.
    image.setCurrentLayout(1, 2, Layout::eTransferDstOptimal);
    out.clear();
    image.getSubresourceRangesPerLayout(image.completeImageRange(image.format()), out);
    // How the rest is cut into rectangles is left open. The test checks that each reported
    // subresource has the recorded layout and that the areas add up: a gap lowers the sum and an
    // overlap raises it.
    uint32_t covered = 0;
    for (const auto& [range, layout] : out) {
        covered += range.levelCount * range.layerCount;
        for (uint32_t layer = range.baseArrayLayer; layer < range.baseArrayLayer + range.layerCount; ++layer) {
            for (uint32_t mip = range.baseMipLevel; mip < range.baseMipLevel + range.levelCount; ++mip) {
                EXPECT_EQ(image.getCurrentLayout(mip, layer), layout);
            }
        }
    }
    // Three mips times four layers.
    EXPECT_EQ(covered, 12u);
}

TEST_F(Images, MoreThanSixteenMipLevelsAreRefused)
{
    // The limit applies on both ways to an image, wrapping a handle and creating one with memory,
    // and is reported as an exception in each.
    EXPECT_THROW(describe(17, 1), std::invalid_argument);
    EXPECT_THROW(makeImage(1, {}, vk::Format::eR8G8B8A8Unorm, vk::ImageUsageFlagBits::eSampled, 17),
                 std::invalid_argument);
}

TEST_F(Images, DescribeThemselvesForMemoryReports)
{
    const ImageResource image = describe(3, 2);
    const auto description = image.metadata();
    // Fatal, because std::get below would throw if the variant held something else.
    ASSERT_TRUE(std::holds_alternative<rhi::TextureResourceMetadata>(description));
    const auto& texture = std::get<rhi::TextureResourceMetadata>(description);
    EXPECT_EQ(texture.width, 1024u);
    EXPECT_EQ(texture.layerCount, 2u);
    EXPECT_EQ(texture.mipLevelCount, 3u);
    EXPECT_EQ(texture.format, rhi::TextureFormat::RGBA_8);

    const ImageResource swapchainLike =
        ImageResource::CreateFromImage(&device(), "bgra", vk::Image(), false, vk::Extent3D(8, 8, 1), 1,
                                       vk::Format::eB8G8R8A8Unorm, 1, vk::SampleCountFlagBits::e1);
    // The description can be empty, as for this BGRA image, so callers have to look at the
    // alternative held before they read texture data from it.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(swapchainLike.metadata()));
}

TEST_F(Images, AWrappedImageThatIsNotOwnedSurvivesItsWrapper)
{
    ImageResource owner = makeImage(1, {});
    {
        // Wraps the same handle with ownership set to false. The view made inside the scope
        // belongs to the wrapper and goes with it, while the image must stay.
        ImageResource wrapper =
            ImageResource::CreateFromImage(&device(), "wrapper", owner.handle(), false, owner.extent(), 1,
                                           owner.format(), 1, vk::SampleCountFlagBits::e1);
        EXPECT_TRUE(wrapper.getOrCreateImageView(wrapper.format(), wrapper.completeImageRange(wrapper.format()),
                                                 Layout::eShaderReadOnlyOptimal, false, {}));
    }
    // Creating a new view needs the image itself, so this would fail or raise a validation error
    // if the wrapper had destroyed it.
    EXPECT_TRUE(owner.getOrCreateImageView(owner.format(), owner.completeImageRange(owner.format()),
                                           Layout::eShaderReadOnlyOptimal, false, {}));
}

TEST_F(Images, ACopyThroughAnImageComesBackUnchanged)
{
    // Width times height times four bytes per RGBA8 texel, 1024 in all. It has to follow the
    // extent that makeImage uses.
    const uint32_t bytes = 16 * 16 * 4;
    std::shared_ptr<BufferResource> source = makeHostBuffer(device(), bytes, "source");
    std::shared_ptr<BufferResource> target = makeHostBuffer(device(), bytes, "target");
    std::vector<uint8_t> pattern(bytes);
    // The values wrap around after 255, so byte i holds (i + 3) % 256.
    std::iota(pattern.begin(), pattern.end(), uint8_t(3));
    source->upload(pattern.size(), pattern.data());

    // Replaces the default sampled usage, since the image is both written and read by transfer
    // commands and Vulkan requires a usage flag for each.
    ImageResource image = makeImage(1, {}, vk::Format::eR8G8B8A8Unorm,
                                    vk::ImageUsageFlagBits::eTransferDst | vk::ImageUsageFlagBits::eTransferSrc);
    {
        CommandTarget::AutoSubmitCommand command =
            device().defaultComputeCommandTarget().allocateAndExecuteOneTimeBuffer();
        // The old layout Undefined lets the driver discard the contents, which is fine for a new
        // image. Nothing has touched it yet, so the source access mask is empty.
        command.transitionImage(image, Layout::eUndefined, Layout::eTransferDstOptimal, {},
                                vk::AccessFlagBits::eTransferWrite);
        // The transition above takes both layouts as arguments, and the test then brings the
        // record in line with what the image will have at this point of the command buffer.
        image.setCurrentLayout(Layout::eTransferDstOptimal);
        command.copyBufferToImage(source->handle(), image, Layout::eTransferDstOptimal);
        // Besides changing the layout, this barrier makes the result of the first copy available
        // to the second. Without it the read could overtake the write.
        command.transitionImage(image, Layout::eTransferDstOptimal, Layout::eTransferSrcOptimal,
                                vk::AccessFlagBits::eTransferWrite, vk::AccessFlagBits::eTransferRead);
        image.setCurrentLayout(Layout::eTransferSrcOptimal);
        // A row length and image height of 0 mean tightly packed texels, which matches the plain
        // 1024-byte pattern. The region covers mip 0 and one layer, at full extent.
        const vk::BufferImageCopy region(0, 0, 0, vk::ImageSubresourceLayers(vk::ImageAspectFlagBits::eColor, 0, 0, 1),
                                         {}, image.extent());
        command.copyImageToBuffer(image, *target, region);
        // The wait is needed before the target is mapped; until the GPU has finished, its contents
        // are not the copied ones.
        EXPECT_TRUE(command.submitAndWait());
    }
    auto* mapped = static_cast<uint8_t*>(target->map());
    EXPECT_TRUE(std::equal(pattern.begin(), pattern.end(), mapped));
    target->unmap();
}

} // namespace
} // namespace vistrel::renderer::vulkan::testing
