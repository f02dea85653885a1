// Texture formats in Vulkan terms, and the choice of a format and tiling the device can hold.

#include "VulkanTestSupport.h"

#include "vulkan/device/Device.h"

#include "vulkan/pipelines/FormatMapping.h"
#include "vulkan/device/FormatSupport.h"

namespace vistrel::renderer::vulkan::testing {
namespace {

using rhi::TextureFormat;
using Usage = rhi::TextureUsageFlagBits;

// Lets the tests join two single usage bits with |: the first is widened to a flag set, and the
// set's own operator adds the second.
rhi::TextureUsageFlags operator|(Usage a, Usage b)
{
    return rhi::TextureUsageFlags(a) | b;
}

// Sends each raw enum value to Vulkan and back. A format without a Vulkan counterpart has to throw
// with exactly the expected text; it is then passed over.
TEST(FormatMapping, NamedFormatsComeBackAsThemselvesButBc3AsRgbaCompressed)
{
    // The bound 45 belongs with the 46 that must throw further down: if a format is added to the
    // enum, both numbers have to move.
    for (uint32_t value = 0; value <= 45; ++value) {
        const auto format = static_cast<TextureFormat>(value);
        vk::Format vulkan = vk::Format::eUndefined;
        // Only toFormat stands inside the try. An exception from fromFormat would therefore escape
        // and fail the test instead of being taken for an unsupported format.
        try {
            vulkan = toFormat(format);
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "Unsupported texture format");
            continue;
        }
        // CoCgxY_COMPRESSED does not survive the round trip: it comes back as RGBA_COMPRESSED, so
        // code that needs the difference has to remember it outside the Vulkan format.
        const TextureFormat expected =
            format == TextureFormat::CoCgxY_COMPRESSED ? TextureFormat::RGBA_COMPRESSED : format;
        EXPECT_EQ(fromFormat(vulkan), expected) << rhi::toString(format);
    }
    EXPECT_THROW(toFormat(TextureFormat::BGRA_8), std::runtime_error);
    EXPECT_THROW(toFormat(static_cast<TextureFormat>(46)), std::runtime_error);
}

TEST(FormatMapping, UnknownVulkanFormatsAreNamedInTheError)
{
    // A plain try block is used so that the message can be compared; FAIL ends the test if nothing
    // was thrown.
    try {
        fromFormat(vk::Format::eB8G8R8A8Unorm);
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Unsupported texture format B8G8R8A8Unorm");
    }
    // The try variant answers an unmapped format with an empty optional where fromFormat throws.
    EXPECT_FALSE(tryFromFormat(vk::Format::eR8G8B8A8Srgb).has_value());
}

TEST(FormatMapping, DepthAndStencilFormatsGetTheirAspectsAndAttachmentKind)
{
    using Aspect = vk::ImageAspectFlagBits;
    // The X8 part of this format is padding, so depth is the only aspect; a stencil aspect here
    // would be invalid in an image view.
    EXPECT_EQ(toAspectFlags(vk::Format::eX8D24UnormPack32), vk::ImageAspectFlags(Aspect::eDepth));
    EXPECT_EQ(toAspectFlags(vk::Format::eS8Uint), vk::ImageAspectFlags(Aspect::eStencil));
    EXPECT_EQ(toAspectFlags(vk::Format::eD32SfloatS8Uint), Aspect::eDepth | Aspect::eStencil);
    EXPECT_EQ(toAspectFlags(vk::Format::eR16G16Sfloat), vk::ImageAspectFlags(Aspect::eColor));
    EXPECT_TRUE(isCompressedFormat(vk::Format::eBc5SnormBlock));
    EXPECT_TRUE(isCompressedFormat(vk::Format::eBc7SrgbBlock));
    EXPECT_FALSE(isCompressedFormat(vk::Format::eBc6HUfloatBlock));

    // ATTACHMENT is one bit on the rhi side but two different ones in Vulkan. The format passed
    // beside it decides between depth-stencil and colour, which is why toUsageFlags needs both
    // arguments.
    EXPECT_EQ(toUsageFlags(Usage::ATTACHMENT, TextureFormat::DEPTH_24),
              vk::ImageUsageFlags(vk::ImageUsageFlagBits::eDepthStencilAttachment));
    EXPECT_EQ(toUsageFlags(Usage::ATTACHMENT | Usage::BLIT_SOURCE, TextureFormat::RGBA_8),
              vk::ImageUsageFlagBits::eColorAttachment | vk::ImageUsageFlagBits::eTransferSrc);
    // Neither bit yields an image usage, so the result is empty. Mutability is expressed as an
    // image create flag instead, as the toCreateFlags check shows.
    EXPECT_EQ(toUsageFlags(Usage::MUTABLE_FORMAT | Usage::STORAGE_ATOMICS, TextureFormat::RGBA_8),
              vk::ImageUsageFlags());
    EXPECT_EQ(toCreateFlags(Usage::MUTABLE_FORMAT), vk::ImageCreateFlags(vk::ImageCreateFlagBits::eMutableFormat));
    EXPECT_EQ(toShaderStageFlagBit(rhi::shader::Type::CALLABLE), vk::ShaderStageFlagBits::eCompute);
    EXPECT_EQ(toShaderStageFlagBit(rhi::shader::Type::MISS), vk::ShaderStageFlagBits::eMissKHR);
}

// Fixture for the tests that need a real device. Where the outcome depends on hardware, the
// expectation is computed from the device's own format features, so the tests hold on different
// GPUs.
class FormatChoice : public DeviceTest {
protected:
    bool optimalSupports(vk::Format format, rhi::TextureUsageFlags usage)
    {
        // Looks at optimal tiling alone; a format usable just with linear tiling counts as
        // unsupported here.
        return detail::formatFeaturesSupportUsage(format, device().getFormatProperties(format).optimalTilingFeatures,
                                                  usage);
    }
};

TEST_F(FormatChoice, AMissingThreeChannelFormatIsReplacedByItsFourChannelForm)
{
    const rhi::TextureUsageFlags usage = Usage::SAMPLED | Usage::TRANSFER_DEST;
    // The third argument, false here, permits a substitute format; the later "staging" call passes
    // true to forbid one.
    const ChooseFormatResult result = chooseFormatAndTiling(
        "albedo", TextureFormat::RGB_8, false, usage, glm::uvec3(64, 64, 1), std::nullopt, std::nullopt, device());
    // On a device that supports the three-channel format there is nothing to replace. The skip
    // leaves the test at once, so the checks below run only where optimal tiling has been ruled
    // out.
    if (optimalSupports(vk::Format::eR8G8B8Unorm, usage)) {
        EXPECT_EQ(result.format, vk::Format::eR8G8B8Unorm);
        GTEST_SKIP() << "this device holds three-channel images";
    }
    EXPECT_EQ(result.format, vk::Format::eR8G8B8A8Unorm);
    EXPECT_EQ(result.tiling, vk::ImageTiling::eOptimal);
    EXPECT_GE(result.maxExtent.width, 64u);
    EXPECT_TRUE(
        log.contains("albedo: Replaced format R8G8B8Unorm with R8G8B8A8Unorm because of hardware constraints."));

    // With substitutes forbidden, the tiling is all that can still give way. Optimal tiling is
    // already known to fail here, so the result keeps RGB_8 if linear tiling supports the usage
    // and is eUndefined otherwise.
    const ChooseFormatResult exact = chooseFormatAndTiling("staging", TextureFormat::RGB_8, true, usage, std::nullopt,
                                                           std::nullopt, std::nullopt, device());
    const bool linear = detail::formatFeaturesSupportUsage(
        vk::Format::eR8G8B8Unorm, device().getFormatProperties(vk::Format::eR8G8B8Unorm).linearTilingFeatures, usage);
    EXPECT_EQ(exact.format, linear ? vk::Format::eR8G8B8Unorm : vk::Format::eUndefined);
}

// Reads the device's limits through a first call, then asks for just beyond or exactly at them.
TEST_F(FormatChoice, LimitsOnSizeMipsAndLayersDecide)
{
    const rhi::TextureUsageFlags usage = Usage::SAMPLED;
    // Size, mip levels and layers are left open, so no limit can refuse this call and its result
    // carries the maxima the later calls build on.
    const ChooseFormatResult limits = chooseFormatAndTiling("probe", TextureFormat::RGBA_8, true, usage, std::nullopt,
                                                            std::nullopt, std::nullopt, device());
    ASSERT_EQ(limits.format, vk::Format::eR8G8B8A8Unorm);
    const uint32_t width = limits.maxExtent.width;
    // One texel over the maximum width is refused with eUndefined, not with an exception.
    EXPECT_EQ(chooseFormatAndTiling("wide", TextureFormat::RGBA_8, true, usage, glm::uvec3(width + 1, 1, 1),
                                    std::nullopt, std::nullopt, device())
                  .format,
              vk::Format::eUndefined);
    EXPECT_EQ(chooseFormatAndTiling("fits", TextureFormat::RGBA_8, true, usage, glm::uvec3(width, 4, 99999),
                                    std::nullopt, std::nullopt, device())
                  .format,
              vk::Format::eR8G8B8A8Unorm)
        << "the third size component plays no part";
    EXPECT_EQ(chooseFormatAndTiling("layers", TextureFormat::RGBA_8, true, usage, std::nullopt, std::nullopt,
                                    limits.maxArrayLayers + 1, device())
                  .format,
              vk::Format::eUndefined);
    // A full chain is counted from the longer side: 1024, 512, 256 and so on down to 1 makes 11
    // levels. The format is accepted only if the device allows that many.
    EXPECT_EQ(chooseFormatAndTiling("mips", TextureFormat::RGBA_8, true, usage, glm::uvec3(1024, 512, 1),
                                    rhi::MipMapLevels::FULL_CHAIN, std::nullopt, device())
                  .format,
              limits.maxMipLevels >= 11 ? vk::Format::eR8G8B8A8Unorm : vk::Format::eUndefined);
    // An empty usage asks nothing of the device, so optimal tiling is accepted.
    EXPECT_EQ(chooseFormatAndTiling("no usage", TextureFormat::RGBA_8, true, rhi::TextureUsageFlags(), std::nullopt,
                                    std::nullopt, std::nullopt, device())
                  .tiling,
              vk::ImageTiling::eOptimal);
}

// The expected order is the requested 24-bit format, then the 32-bit float one, then eUndefined;
// the branches follow what this device supports.
TEST_F(FormatChoice, DepthStencilAttachmentsFallBackToTheWiderFormat)
{
    const auto [format, tiling] =
        chooseCompatibleFormatAndTiling("depth", TextureFormat::DEPTH_24_STENCIL_8, glm::uvec3(64, 64, 1),
                                        Usage::ATTACHMENT, rhi::MipMapLevels(1), 1, device());
    if (optimalSupports(vk::Format::eD24UnormS8Uint, Usage::ATTACHMENT)) {
        EXPECT_EQ(format, vk::Format::eD24UnormS8Uint);
    } else if (optimalSupports(vk::Format::eD32SfloatS8Uint, Usage::ATTACHMENT)) {
        EXPECT_EQ(format, vk::Format::eD32SfloatS8Uint);
    } else {
        EXPECT_EQ(format, vk::Format::eUndefined);
    }
    EXPECT_TRUE(supportsFormatAndUsage(vk::Format::eR8G8B8A8Unorm, Usage::SAMPLED | Usage::STORAGE, device()));
    // One unsupported bit refuses the whole set. Vulkan requires this format to work as a colour
    // attachment, so the atomics bit is what turns the answer to false.
    EXPECT_FALSE(
        supportsFormatAndUsage(vk::Format::eR8G8B8A8Unorm, Usage::ATTACHMENT | Usage::STORAGE_ATOMICS, device()));
    // A format with no Vulkan counterpart throws, whereas one that the device merely cannot hold
    // comes back as eUndefined.
    EXPECT_THROW(chooseCompatibleFormatAndTiling("bgra", TextureFormat::BGRA_8, glm::uvec3(1), Usage::SAMPLED,
                                                 rhi::MipMapLevels(1), 1, device()),
                 std::runtime_error);
}

TEST_F(FormatChoice, NoTilingIsReportedInTheLog)
{
    // Failure is an empty optional plus a log line naming the format and the usages, so a caller
    // has to test the result before using it.
    EXPECT_FALSE(chooseImageTiling(vk::Format::eR8G8B8A8Unorm, Usage::STORAGE_ATOMICS, device()).has_value());
    EXPECT_TRUE(log.contains("No combination of tiling and feature flags supports all intended image usages for given "
                             "format R8G8B8A8Unorm and flags STORAGE ATOMICS"));
    EXPECT_EQ(chooseImageTiling(vk::Format::eR8G8B8A8Unorm, Usage::SAMPLED, device()), vk::ImageTiling::eOptimal);
}

// A combination the device refuses gives all-zero limits. Callers can compare against the maxima
// without a special case, since any real size exceeds 0.
TEST_F(FormatChoice, ImageFormatLimitsOfRefusedCombinationsAreZero)
{
    const vk::ImageFormatProperties refused =
        device().getImageFormatProperties(vk::Format::eBc1RgbUnormBlock, vk::ImageType::e2D, vk::ImageTiling::eLinear,
                                          vk::ImageUsageFlagBits::eColorAttachment);
    EXPECT_EQ(refused.maxExtent.width, 0u);
    EXPECT_EQ(refused.maxArrayLayers, 0u);
    // The same question is asked again: the answer must not depend on being the first.
    EXPECT_EQ(device().getImageFormatProperties(vk::Format::eBc1RgbUnormBlock, vk::ImageType::e2D,
                                                vk::ImageTiling::eLinear, vk::ImageUsageFlagBits::eColorAttachment),
              refused);
}

} // namespace
} // namespace vistrel::renderer::vulkan::testing
