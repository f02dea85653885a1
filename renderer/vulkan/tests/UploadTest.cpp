// Image uploads through the executor on the device: CPU memory and GPU buffers into mip levels
// and array layers, the CPU conversions, padded rows, the staging path with its multilayer copy
// test, and refused uploads.

#include "ExecutorTestSupport.h"

#include "vulkan/device/Device.h"
#include "vulkan/executor/VulkanExecutor.h"
#include "vulkan/shader/ShaderManager.h"

#include "vulkan/pipelines/FormatMapping.h"
#include "vulkan/memory/ImageResource.h"

#include "rhi/TransferOperation.h"
#include "VulkanExecutorTestAccess.h"

#include <cstring>

namespace vistrel::renderer::vulkan::testing {
namespace upload_tests {

using Key = std::pair<vk::Format, vk::ImageTiling>;
// Converted to a number so that it can be compared with the checked and present fields of a quirk
// entry.
constexpr auto MultilayerQuirk = static_cast<uint32_t>(VulkanExecutorTestAccess::Quirk::MultilayerBufferToImageCopy);

std::vector<uint8_t> rgbaTexels(uint32_t count, uint8_t seed)
{
    std::vector<uint8_t> bytes;
    for (uint32_t i = 0; i < count; ++i) {
        // Each channel changes with i in its own way, so swapped channels and shifted texels both
        // show. With seed 1, texel 2 is 3, 13, 253, 3. Larger values wrap at 256.
        bytes.insert(bytes.end(), {static_cast<uint8_t>(seed + i), static_cast<uint8_t>(seed * 3 + i * 5),
                                   static_cast<uint8_t>(255 - i), static_cast<uint8_t>(seed ^ i)});
    }
    return bytes;
}

// The steps of 1/64 per texel and 1/4 per channel are exact in binary, so unconverted values can
// be compared with ==. Long runs exceed 1: texel 95 reaches about 2.23 in channel 3 with seed 0.
std::vector<float> floatTexels(uint32_t count, float seed, uint32_t channels)
{
    std::vector<float> values;
    for (uint32_t i = 0; i < count; ++i) {
        for (uint32_t c = 0; c < channels; ++c) {
            values.push_back(seed + static_cast<float>(i) / 64.0f + static_cast<float>(c) / 4.0f);
        }
    }
    return values;
}

// Float texels as RGBA_8 bytes, as a conversion to unorm gives them (values are within [0, 1]).
std::vector<uint8_t> toUnorm(const std::vector<float>& values)
{
    std::vector<uint8_t> bytes;
    for (float v : values) {
        // Adding 0.5 rounds to the nearest byte: 0.25 gives 64.25 and becomes 64. The cast has no
        // clamp, so larger values must be limited beforehand.
        bytes.push_back(static_cast<uint8_t>(v * 255.0f + 0.5f));
    }
    return bytes;
}

void expectNear(const std::vector<uint8_t>& actual, const std::vector<uint8_t>& expected)
{
    // The sizes are compared first because the loop indexes both vectors. A failed ASSERT leaves
    // this helper but not the calling test.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) {
        // One step of tolerance, because a conversion on the GPU may round differently from
        // toUnorm.
        ASSERT_NEAR(actual[i], expected[i], 1) << "byte " << i;
    }
}

class UploadTest : public ExecutorTest {
protected:
    // Pointer and size are passed separately so that tests can also hand over null or too few
    // bytes. The row alignment of 1 means tightly packed rows.
    void upload(const std::shared_ptr<rhi::TextureBase>& texture, const void* data, size_t size,
                rhi::TextureFormat format, std::optional<uint32_t> mip = std::nullopt,
                std::optional<rhi::TransferLayerRange> layers = std::nullopt, uint32_t rowAlignment = 1)
    {
        rhi::TransferOperation transfer(data, texture, MemoryAmount(size), format, mip, layers);
        transfer.setRowAlignment(rowAlignment);
        vulkanExecutor().executeTransferOperation(transfer);
    }
};

TEST_F(UploadTest, EveryMipLevelReceivesItsOwnData)
{
    auto texture = makeTexture(rhi::TextureFormat::RGBA_8, glm::uvec2(8, 8), 4);
    std::vector<std::vector<uint8_t>> levels;
    for (uint32_t level = 0; level < 4; ++level) {
        const uint32_t side = 8 >> level;
        // Seeds 1, 11, 21 and 31 give each level its own contents. The data is kept for the
        // comparison below.
        levels.push_back(rgbaTexels(side * side, static_cast<uint8_t>(10 * level + 1)));
        upload(texture, levels.back().data(), levels.back().size(), rhi::TextureFormat::RGBA_8, level);
        EXPECT_TRUE(texture->hasValidDataInMipMapLevel(level, 0));
    }
    // Read back only after all four uploads, so an upload that spilled into another level is
    // noticed.
    for (uint32_t level = 0; level < 4; ++level) {
        EXPECT_EQ(readTexture(texture, rhi::TextureFormat::RGBA_8, level), levels[level]) << "level " << level;
    }
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(UploadTest, LayersOfAnArrayGoUpInOneTransfer)
{
    auto array = makeArray(rhi::TextureFormat::RGBA_8, glm::uvec2(4, 4), 6);
    vulkanExecutor().clearImage(array, glm::vec4(0.0f), 0, 0, 0, 0);
    const std::vector<uint8_t> layers = rgbaTexels(4 * 16, 50);
    // Both ends of the layer range are inclusive: 2 to 5 are the four layers of data.
    upload(array, layers.data(), layers.size(), rhi::TextureFormat::RGBA_8, 0, rhi::TransferLayerRange(2, 5));
    for (uint32_t layer = 0; layer < 6; ++layer) {
        // Layers 0 and 1 were cleared but not uploaded. A clear does not mark a layer as holding
        // valid data.
        EXPECT_EQ(array->hasValidDataInMipMapLevel(0, layer), layer >= 2) << layer;
    }
    EXPECT_EQ(readTexture(array, rhi::TextureFormat::RGBA_8, 0, 2, 5), layers);
    EXPECT_EQ(readTexture(array, rhi::TextureFormat::RGBA_8, 0, 0, 1), std::vector<uint8_t>(128, 0));
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(UploadTest, ThreeChannelDataArrivesWithOpaqueAlpha)
{
    auto bytes8 = makeTexture(rhi::TextureFormat::RGBA_8, glm::uvec2(3, 2));
    // 3 pixels of 3 bytes in rows aligned to 4: 12-byte rows with 3 bytes of padding.
    std::vector<uint8_t> rgb(24, 0xEE);
    std::vector<uint8_t> expected;
    for (uint32_t y = 0; y < 2; ++y) {
        for (uint32_t x = 0; x < 3; ++x) {
            // Distinct for each pixel: x = 2 in row 1 gives 16, 17, 18. The padding stays 0xEE, so
            // reading rows of 9 bytes instead of 12 would bring it into the image.
            const uint8_t base = static_cast<uint8_t>(10 * y + 3 * x);
            rgb[y * 12 + x * 3 + 0] = base;
            rgb[y * 12 + x * 3 + 1] = base + 1;
            rgb[y * 12 + x * 3 + 2] = base + 2;
            expected.insert(expected.end(),
                            {base, static_cast<uint8_t>(base + 1), static_cast<uint8_t>(base + 2), 255});
        }
    }
    upload(bytes8, rgb.data(), rgb.size(), rhi::TextureFormat::RGB_8, std::nullopt, std::nullopt, 4);
    EXPECT_EQ(readTexture(bytes8, rhi::TextureFormat::RGBA_8), expected);

    auto floats = makeTexture(rhi::TextureFormat::RGBA_32F, glm::uvec2(2, 2));
    const std::vector<float> rgbFloat = floatTexels(4, 0.5f, 3);
    upload(floats, rgbFloat.data(), rgbFloat.size() * sizeof(float), rhi::TextureFormat::RGB_32F);
    const std::vector<uint8_t> read = readTexture(floats, rhi::TextureFormat::RGBA_32F);
    std::vector<float> values(16);
    std::memcpy(values.data(), read.data(), read.size());
    // Widening to four channels leaves the floats as they are, so they are compared exactly; just
    // the alpha is new.
    for (uint32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(values[i * 4 + 0], rgbFloat[i * 3 + 0]);
        EXPECT_EQ(values[i * 4 + 1], rgbFloat[i * 3 + 1]);
        EXPECT_EQ(values[i * 4 + 2], rgbFloat[i * 3 + 2]);
        EXPECT_EQ(values[i * 4 + 3], 1.0f);
    }
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(UploadTest, PaddedRowsArePacked)
{
    auto texture = makeTexture(rhi::TextureFormat::RGBA_8, glm::uvec2(3, 3));
    // Rows of 12 bytes aligned to 8: 16-byte source rows.
    std::vector<uint8_t> padded(48, 0xEE);
    const std::vector<uint8_t> texels = rgbaTexels(9, 7);
    for (uint32_t y = 0; y < 3; ++y) {
        // The last row is padded like the others, which makes 48 bytes in all. The texture must
        // come out as the 36 bytes without padding.
        std::memcpy(padded.data() + y * 16, texels.data() + y * 12, 12);
    }
    upload(texture, padded.data(), padded.size(), rhi::TextureFormat::RGBA_8, std::nullopt, std::nullopt, 8);
    EXPECT_EQ(readTexture(texture, rhi::TextureFormat::RGBA_8), texels);
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(UploadTest, BufferToTextureCopiesFromAnOffset)
{
    auto texture = makeArray(rhi::TextureFormat::RGBA_8, glm::uvec2(4, 4), 2);
    // A copy that ignored the offset would bring this filler into the image. 40 is a multiple of
    // the 4-byte texel, as Vulkan requires of a buffer offset.
    std::vector<uint8_t> contents(40, 0x55);
    const std::vector<uint8_t> texels = rgbaTexels(32, 90);
    contents.insert(contents.end(), texels.begin(), texels.end());
    auto buffer = makeBuffer(static_cast<uint32_t>(contents.size()), contents.data());
    rhi::TransferOperation transfer(buffer, std::shared_ptr<rhi::TextureBase>(texture), MemoryAmount(texels.size()),
                                    rhi::TextureFormat::RGBA_8, MemoryOffset(40), 0, rhi::TransferLayerRange(0, 1));
    transfer.setWaitable(true);
    vulkanExecutor().executeTransferOperation(transfer);
    EXPECT_EQ(transfer.wait(std::chrono::seconds(20)), rhi::TransferState::FINISHED);
    // Layer 1 is the end of the range, so the marking covers more than its first layer.
    EXPECT_TRUE(texture->hasValidDataInMipMapLevel(0, 1));
    EXPECT_EQ(readTexture(texture, rhi::TextureFormat::RGBA_8, 0, 0, 1), texels);
    EXPECT_EQ(validationErrors(), "");
}

// Float data into an 8-bit image goes through a staging image of its own format and a blit; the
// six layers are copied at once only after the device passed the round-trip test, which runs
// once per format and tiling for the executor.
TEST_F(UploadTest, StagingPathTestsTheMultilayerCopyOnce)
{
    auto array = makeArray(rhi::TextureFormat::RGBA_8, glm::uvec2(4, 4), 6);
    const std::vector<float> values = floatTexels(6 * 16, 0.0f, 4);
    std::vector<float> clamped = values;
    for (float& v : clamped) {
        // The 8-bit image cannot hold more than 1, and the values reach about 2.23, so the
        // expectation is limited the same way.
        v = std::min(v, 1.0f);
    }
    upload(array, values.data(), values.size() * sizeof(float), rhi::TextureFormat::RGBA_32F, 0,
           rhi::TransferLayerRange(0, 5));
    EXPECT_EQ(log.count("Quirk-MultilayerCopy: Driver passed test for R32G32B32A32Sfloat Optimal."), 1u);
    // An assertion, because the next line dereferences the first entry.
    ASSERT_EQ(internals(vulkanExecutor()).quirks().size(), 1u);
    const auto& [key, quirks] = *internals(vulkanExecutor()).quirks().begin();
    EXPECT_EQ(key.first, vk::Format::eR32G32B32A32Sfloat);
    EXPECT_EQ(quirks.checked, MultilayerQuirk);
    // Checked but not present means that the test ran and the copy worked.
    EXPECT_EQ(quirks.present, 0u);
    expectNear(readTexture(array, rhi::TextureFormat::RGBA_8, 0, 0, 5), toUnorm(clamped));

    // The second upload in the same format runs no test.
    upload(array, values.data(), values.size() * sizeof(float), rhi::TextureFormat::RGBA_32F, 0,
           rhi::TransferLayerRange(0, 5));
    EXPECT_EQ(log.count("Quirk-MultilayerCopy:"), 1u);
    // A single layer needs no test at all.
    upload(array, values.data(), 16 * 2 * sizeof(uint16_t) * 4, rhi::TextureFormat::RGBA_16F, 0);
    // RGBA_16F is new to this executor, so a test run for it would have added a line.
    EXPECT_EQ(log.count("Quirk-MultilayerCopy:"), 1u);

    // The answer belongs to the executor: another one tests again.
    finishGpuWork();
    {
        // The inner scope ends this executor before the final checks. Its transfer is waited for
        // inside the scope, so it is not destroyed with that work still running.
        VulkanExecutor other(context->registry, device(), context->shaderManager);
        rhi::TransferOperation transfer(values.data(), array, MemoryAmount(values.size() * sizeof(float)),
                                        rhi::TextureFormat::RGBA_32F, 0, rhi::TransferLayerRange(0, 5));
        transfer.setWaitable(true);
        other.executeTransferOperation(transfer);
        EXPECT_EQ(transfer.wait(std::chrono::seconds(20)), rhi::TransferState::FINISHED);
        EXPECT_EQ(internals(other).quirks().size(), 1u);
    }
    EXPECT_EQ(log.count("Quirk-MultilayerCopy: Driver passed test"), 2u);
    EXPECT_EQ(validationErrors(), "");
}

// The answer is true for a passed test, false for a failed one and empty for one that could not
// run; present is what the executor must then remember.
struct QuirkCase {
    const char* name;
    std::optional<bool> answer;
    uint32_t present;
};

void PrintTo(const QuirkCase& c, std::ostream* out)
{
    *out << c.name;
}

class UploadQuirkTest : public UploadTest, public ::testing::WithParamInterface<QuirkCase> {};

// A device that fails the test (or a test that cannot run) gets its layers one at a time, and
// the data still arrives in full; the answer is remembered.
TEST_P(UploadQuirkTest, AnswerIsRememberedAndLayersStillArrive)
{
    int runs = 0;
    // Stands in for the device test, so a failure can be had on any device. The lambda counts into
    // a local variable and must not be called after this test ends.
    internals(vulkanExecutor()).setQuirkTestOverride([&](vk::Format, vk::ImageTiling) {
        ++runs;
        return GetParam().answer;
    });
    auto array = makeArray(rhi::TextureFormat::RGBA_8, glm::uvec2(4, 4), 5);
    const std::vector<float> values = floatTexels(5 * 16, 0.0f, 4);
    std::vector<float> clamped = values;
    for (float& v : clamped) {
        v = std::min(v, 1.0f);
    }
    // Two uploads with the same format and tiling, yet one run is expected: the second must use
    // the remembered answer, a failure included.
    for (int i = 0; i < 2; ++i) {
        upload(array, values.data(), values.size() * sizeof(float), rhi::TextureFormat::RGBA_32F, 0,
               rhi::TransferLayerRange(0, 4));
    }
    EXPECT_EQ(runs, 1);
    // at() throws for a missing key, so an answer stored under another format or tiling fails the
    // test here.
    const auto& quirks =
        internals(vulkanExecutor()).quirks().at(Key(vk::Format::eR32G32B32A32Sfloat, vk::ImageTiling::eOptimal));
    EXPECT_EQ(quirks.checked, MultilayerQuirk);
    EXPECT_EQ(quirks.present, GetParam().present);
    expectNear(readTexture(array, rhi::TextureFormat::RGBA_8, 0, 0, 4), toUnorm(clamped));
    EXPECT_EQ(validationErrors(), "");
}

// A test that did not run counts like a failed one: the quirk is taken to be present.
INSTANTIATE_TEST_SUITE_P(Answers, UploadQuirkTest,
                         ::testing::Values(QuirkCase{"Passed", true, 0u}, QuirkCase{"Failed", false, MultilayerQuirk},
                                           QuirkCase{"DidNotRun", std::nullopt, MultilayerQuirk}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UploadTest, RefusedUploadsMarkNothing)
{
    auto texture = makeTexture(rhi::TextureFormat::RGBA_8, glm::uvec2(4, 4), 2);
    const std::vector<uint8_t> texels = rgbaTexels(16, 1);

    // A mip level and layers the texture does not have.
    upload(texture, texels.data(), texels.size(), rhi::TextureFormat::RGBA_8, 7);
    // The texture has two mip levels but a single layer, so layer 1 does not exist.
    upload(texture, texels.data(), texels.size(), rhi::TextureFormat::RGBA_8, 0, rhi::TransferLayerRange(1, 1));
    EXPECT_EQ(log.count("lies outside the image"), 2u);
    // Too few bytes for the region.
    upload(texture, texels.data(), 40, rhi::TextureFormat::RGBA_8);
    EXPECT_TRUE(log.contains("is too small for its region"));
    // No data at all.
    upload(texture, nullptr, 64, rhi::TextureFormat::RGBA_8);
    // Checked after all the refused uploads, including the short one and the one without data,
    // each of which named level 0 or no level.
    EXPECT_FALSE(texture->hasValidDataInMipMapLevel(0, 0));
    EXPECT_FALSE(texture->hasValidDataInMipMapLevel(1, 0));

    // Colour data into a depth image, combined depth-stencil data.
    auto depth = makeTexture(rhi::TextureFormat::DEPTH_32_STENCIL_8, glm::uvec2(4, 4));
    upload(depth, texels.data(), texels.size(), rhi::TextureFormat::RGBA_8);
    EXPECT_TRUE(log.contains("Source buffer and destination image aspects do not match."));
    std::vector<uint8_t> combined(128, 0);
    upload(depth, combined.data(), combined.size(), rhi::TextureFormat::DEPTH_32_STENCIL_8);
    EXPECT_TRUE(log.contains("Can not copy from a buffer with depth/stencil format."));
    // Neither the colour data nor the combined data may have marked the depth image.
    EXPECT_FALSE(depth->hasValidDataInMipMapLevel(0, 0));

    // One aspect at a time into a depth-stencil image; a mismatching partial format still copies.
    std::vector<uint8_t> stencil(16, 42);
    upload(depth, stencil.data(), stencil.size(), rhi::TextureFormat::STENCIL_8);
    // STENCIL_8 matches the stencil part of the image. The log still holds the whole test, so no
    // earlier upload may have caused this message either.
    EXPECT_FALSE(log.contains("partial formats need to match"));
    EXPECT_EQ(readTexture(depth, rhi::TextureFormat::STENCIL_8), stencil);
    EXPECT_EQ(validationErrors(), "");
}

// Needs no fixture: the conversions run on the CPU and are called without an executor.
TEST(ImageDataConversionTest, ListAndConversions)
{
    EXPECT_TRUE(VulkanExecutorTestAccess::CanConvertImageData(rhi::TextureFormat::RGB_8, rhi::TextureFormat::RGBA_8));
    EXPECT_TRUE(
        VulkanExecutorTestAccess::CanConvertImageData(rhi::TextureFormat::RGB_32F, rhi::TextureFormat::RGBA_32F));
    // The list has a direction: adding an alpha channel is supported, dropping one is not.
    EXPECT_FALSE(VulkanExecutorTestAccess::CanConvertImageData(rhi::TextureFormat::RGBA_8, rhi::TextureFormat::RGB_8));
    EXPECT_FALSE(
        VulkanExecutorTestAccess::CanConvertImageData(rhi::TextureFormat::RGB_8, rhi::TextureFormat::RGBA_32F));
    ASSERT_EQ(VulkanExecutorTestAccess::AvailableImageDataConversions().size(), 2u);

    LogLines log;
    // Two rows of two pixels: 6 bytes of colour and 2 of padding each, so 8 bytes per source row.
    // In RGBA_8 a row of two pixels takes 8 bytes as well.
    const uint8_t rgb[] = {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0};
    rhi::MemoryToTextureTransferInfo info;
    info.format = rhi::TextureFormat::RGB_8;
    info.extent = glm::uvec3(2, 2, 1);
    info.source = rgb;
    info.size = sizeof(rgb);
    EXPECT_EQ(
        VulkanExecutorTestAccess::ConvertImageData(info, MemoryAmount(8), rhi::TextureFormat::RGBA_8, MemoryAmount(8)),
        (std::vector<uint8_t>{1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255, 10, 11, 12, 255}));

    // Unsupported pairs, empty regions and data too short for the region give nothing.
    EXPECT_TRUE(VulkanExecutorTestAccess::ConvertImageData(info, MemoryAmount(8), rhi::TextureFormat::RGBA_32F,
                                                           MemoryAmount(32))
                    .empty());
    EXPECT_TRUE(log.contains("Data conversion from RGB_8 to RGBA_32F is not supported."));
    info.extent = glm::uvec3(0, 2, 1);
    EXPECT_TRUE(
        VulkanExecutorTestAccess::ConvertImageData(info, MemoryAmount(8), rhi::TextureFormat::RGBA_8, MemoryAmount(8))
            .empty());
    // Four rows of 8 bytes need more than the 16 that info.size still gives, so the conversion has
    // to stop before reading past the array.
    info.extent = glm::uvec3(2, 4, 1);
    EXPECT_TRUE(
        VulkanExecutorTestAccess::ConvertImageData(info, MemoryAmount(8), rhi::TextureFormat::RGBA_8, MemoryAmount(8))
            .empty());
}

} // namespace upload_tests
} // namespace vistrel::renderer::vulkan::testing
