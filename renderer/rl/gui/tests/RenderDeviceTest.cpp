// The render device: its program table and vertex layouts, packed render states and samplers,
// multisampled targets with their resolve, texture uploads, and on the device a view's
// rectangles, text and picture drawn into a small target, read back pixel by pixel.

#include "GuiTestSupport.h"

#include "rl/gui/kit/Border.h"
#include "rl/gui/kit/Image.h"
#include "rl/gui/kit/MatrixTransform.h"
#include "rl/gui/kit/TextBlock.h"
#include "rl/gui/kit/XamlReader.h"
#include "rl/gui/noesis/VistrelNoesisRenderDevice.h"
#include "rl/gui/noesis/VistrelNoesisRenderTarget.h"
#include "rl/gui/noesis/VistrelNoesisTexture.h"

#include "rhi/RenderExecutor.h"
#include "rhi/Texture2D.h"
#include "rhi/TransferOperation.h"

#include <gtest/gtest.h>

namespace vistrel::renderer::rl::gui::testing {
namespace devicetest {

using noesis::VistrelNoesisRenderDevice;
using vulkan::testing::rgba;

class RenderDeviceTest : public GuiTest {
protected:
    Noesis::Ptr<Noesis::View> viewOf(const char* xaml, uint32_t width, uint32_t height)
    {
        const Noesis::XamlResult result = Noesis::ParseXaml(xaml);
        EXPECT_TRUE(result.error.empty()) << result.error;
        Noesis::Ptr<Noesis::View> view(new Noesis::View(dynamic_cast<Noesis::FrameworkElement*>(result.root.GetPtr())));
        view->SetSize(width, height);
        return view;
    }
};

TEST_F(RenderDeviceTest, ProgramsFollowTheShaderNumbers)
{
    VistrelNoesisRenderDevice device(sharedAllocator(), executor());
    const auto& linear = device.program(33);
    EXPECT_EQ(linear.vertexFormatMask, 2);
    EXPECT_EQ(device.stride(linear.vertexFormatMask), 16u) << "position and tex0";
    EXPECT_EQ(device.program(80).vertexFormatMask, 5);
    EXPECT_EQ(device.stride(5), 20u);
    EXPECT_EQ(device.program(17).vertexFormatMask, 0) << "no program: empty";
    EXPECT_EQ(device.stride(15), 32u);
    EXPECT_NE(device.stencilFormat(), rhi::TextureFormat::UNDEFINED);

    // Scissor, colour, source-over and stencil mode 2 with reference 5.
    const uint32_t state = VistrelNoesisRenderDevice::RenderState(0x1 | 0x2 | (1 << 2) | (2 << 4), 5);
    EXPECT_EQ(state, (1u << 1) | (0xFu << 2) | (1u << 6) | (1u << 7) | (2u << 8) | (5u << 10));
    EXPECT_EQ(VistrelNoesisRenderDevice::RenderState(0, 0), 0u);

    struct SamplerCase {
        uint8_t state;
        rhi::TextureFilter min, mag;
        rhi::TextureWrapMode wrap;
    };
    using F = rhi::TextureFilter;
    using W = rhi::TextureWrapMode;
    const SamplerCase samplers[] = {
        {0x00, F::NEAREST, F::NEAREST, W::CLAMP_TO_EDGE},
        {0x01, F::NEAREST, F::NEAREST, W::CLAMP_TO_BORDER},
        {0x0A, F::LINEAR, F::LINEAR, W::REPEAT},
        {0x1C, F::LINEAR_MIPMAP_NEAREST, F::LINEAR, W::REPEAT},
        {0x25, F::NEAREST_MIPMAP_LINEAR, F::NEAREST, W::MIRRORED_REPEAT},
        {0x3B, F::LINEAR, F::LINEAR, W::MIRRORED_REPEAT},
    };
    for (const SamplerCase& c : samplers) {
        const rhi::SamplerSpecification spec = VistrelNoesisRenderDevice::SamplerSpec(c.state);
        if (c.state != 0x3B) {
            EXPECT_EQ(spec.minFilter(), c.min) << int(c.state);
        }
        EXPECT_EQ(spec.magFilter(), c.mag) << int(c.state);
        EXPECT_EQ(spec.wrapS(), c.wrap) << int(c.state);
        EXPECT_EQ(spec.wrapT(), c.wrap) << int(c.state);
    }
}

TEST_F(RenderDeviceTest, AMultisampledTargetResolvesIntoItsOwnTexture)
{
    VistrelNoesisRenderDevice device(sharedAllocator(), executor());
    const Noesis::Ptr<Noesis::RenderTarget> target = device.CreateRenderTarget("offscreen", 8, 8, 4);
    auto* ours = dynamic_cast<noesis::VistrelNoesisRenderTarget*>(target.GetPtr());
    ASSERT_NE(ours, nullptr);
    ASSERT_TRUE(ours->m_multisampledColorTexture);
    EXPECT_EQ(ours->m_multisampledColorTexture->getSamples(), 4u);
    EXPECT_EQ(ours->m_stencilTexture->getSamples(), 4u);
    EXPECT_EQ(ours->m_texture->m_texture->getSamples(), 1u);
    const Noesis::Ptr<Noesis::RenderTarget> clone = device.CloneRenderTarget("clone", target);
    auto* cloned = dynamic_cast<noesis::VistrelNoesisRenderTarget*>(clone.GetPtr());
    EXPECT_EQ(cloned->m_multisampledColorTexture, ours->m_multisampledColorTexture);
    EXPECT_EQ(cloned->m_stencilTexture, ours->m_stencilTexture);
    EXPECT_NE(cloned->m_texture->m_texture, ours->m_texture->m_texture);
    const Noesis::Tile tiles[] = {{0, 0, 4, 4}, {4, 4, 4, 4}};
    device.ResolveRenderTarget(target, tiles, 2);
    const Noesis::Ptr<Noesis::RenderTarget> single = device.CreateRenderTarget("single", 8, 8, 1);
    EXPECT_FALSE(dynamic_cast<noesis::VistrelNoesisRenderTarget*>(single.GetPtr())->m_multisampledColorTexture);
    finishGpuWork();
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(RenderDeviceTest, KitTexturesGetTheirFormatsAndRendererTexturesAreWrapped)
{
    VistrelNoesisRenderDevice device(sharedAllocator(), executor());
    const Noesis::Ptr<Noesis::Texture> glyphs = device.CreateTexture("glyphs", 16, 8, 1, Noesis::TextureFormat::R8);
    auto* ours = dynamic_cast<noesis::VistrelNoesisTexture*>(glyphs.GetPtr());
    EXPECT_EQ(ours->format(), rhi::TextureFormat::R_8);
    EXPECT_EQ(glyphs->GetWidth(), 16u);
    EXPECT_EQ(glyphs->GetHeight(), 8u);
    EXPECT_FALSE(glyphs->IsInverted());
    EXPECT_EQ(ours->m_samplerState, 0x0A) << "one level: no mip filter";
    EXPECT_FALSE(VistrelNoesisRenderDevice::WrapTexture(nullptr));
    const Noesis::Ptr<Noesis::Texture> wrapped =
        VistrelNoesisRenderDevice::WrapTexture(makeTexture(rhi::TextureFormat::RGBA_8, glm::uvec2(4, 2)));
    EXPECT_TRUE(wrapped->IsInverted());
    EXPECT_EQ(wrapped->GetWidth(), 4u);
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(RenderDeviceTest, DrawsRectanglesTextAndPicturesOverTheTarget)
{
    const Noesis::Ptr<VistrelNoesisRenderDevice> device =
        Noesis::MakePtr<VistrelNoesisRenderDevice>(sharedAllocator(), executor());
    const Noesis::Ptr<Noesis::View> view = viewOf(R"(
<Grid xmlns:x="x">
  <Border x:Name="panel" Background="#FF0000" Width="8" Height="8" HorizontalAlignment="Left" VerticalAlignment="Top"/>
  <Border Background="#800000FF" Width="8" Height="8" HorizontalAlignment="Right" VerticalAlignment="Top"/>
  <TextBlock Text="#" FontSize="14" Foreground="White" HorizontalAlignment="Left" VerticalAlignment="Bottom"/>
  <Image x:Name="picture" Width="4" Height="4" HorizontalAlignment="Right" VerticalAlignment="Bottom"/>
</Grid>)",
                                                  32, 32);
    // A green 2 x 2 picture of the renderer shown through a wrapped texture.
    const std::shared_ptr<rhi::Texture2D> green = makeTexture(rhi::TextureFormat::RGBA_8, glm::uvec2(2, 2));
    const uint32_t texels[4] = {rgba(0, 255, 0, 255), rgba(0, 255, 0, 255), rgba(0, 255, 0, 255), rgba(0, 255, 0, 255)};
    rhi::TransferOperation upload(texels, std::static_pointer_cast<rhi::TextureBase>(green), 16,
                                  rhi::TextureFormat::RGBA_8);
    executor().executeTransferOperation(upload);
    view->GetContent()->FindName("picture")->SetValue(Noesis::Image::SourceProperty,
                                                      VistrelNoesisRenderDevice::WrapTexture(green).GetPtr());
    view->GetRenderer()->Init(device);
    const rhi::RenderTarget target = makeTarget(glm::uvec2(32, 32));
    executor().clearRenderTargets(target);
    const std::vector<uint32_t> pixels = drawView(*view, *device, target);
    ASSERT_EQ(pixels.size(), 32u * 32u);
    const auto at = [&pixels](int x, int y) { return pixels[size_t(y) * 32 + size_t(x)]; };
    EXPECT_EQ(at(3, 3), rgba(255, 0, 0, 255)) << "the red panel, top left";
    EXPECT_EQ(at(12, 3), rgba(0, 0, 0, 0)) << "nothing between";
    // Half blue, premultiplied, over transparent black.
    const uint32_t blue = at(28, 3);
    EXPECT_EQ(blue & 0xFF, 0u);
    EXPECT_NEAR(double((blue >> 16) & 0xFF), 128.0, 2.0);
    EXPECT_NEAR(double(blue >> 24), 128.0, 2.0);
    EXPECT_EQ(at(30, 30), rgba(0, 255, 0, 255)) << "the picture, bottom right";
    // Some pixel of the glyph in the lower left is lit.
    uint32_t brightest = 0;
    for (int y = 16; y < 32; ++y) {
        for (int x = 0; x < 12; ++x) {
            brightest = std::max(brightest, at(x, y) & 0xFF);
        }
    }
    EXPECT_GT(brightest, 128u);
    EXPECT_EQ(view->GetLastBatchCount(), 3u) << "rectangles, the glyph, the picture";
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(RenderDeviceTest, PicturesStretchToFillFitOrCoverTheirRectangle)
{
    const Noesis::Ptr<VistrelNoesisRenderDevice> device =
        Noesis::MakePtr<VistrelNoesisRenderDevice>(sharedAllocator(), executor());
    const Noesis::Ptr<Noesis::View> view = viewOf(R"(
<StackPanel xmlns:x="x" Orientation="Horizontal" HorizontalAlignment="Left" VerticalAlignment="Top">
  <Image x:Name="fill" Width="8" Height="8"/>
  <Image x:Name="fit" Width="8" Height="8" Stretch="Uniform"/>
  <Image x:Name="cover" Width="8" Height="8" Stretch="UniformToFill"/>
  <Image x:Name="own" Width="8" Height="8" Stretch="None"/>
</StackPanel>)",
                                                  32, 8);
    // An 8 x 2 picture: two red columns, four green, two blue.
    const std::shared_ptr<rhi::Texture2D> stripes = makeTexture(rhi::TextureFormat::RGBA_8, glm::uvec2(8, 2));
    std::vector<uint32_t> texels;
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 8; ++x) {
            texels.push_back(x < 2 ? rgba(255, 0, 0, 255) : (x < 6 ? rgba(0, 255, 0, 255) : rgba(0, 0, 255, 255)));
        }
    }
    rhi::TransferOperation upload(texels.data(), std::static_pointer_cast<rhi::TextureBase>(stripes), 64,
                                  rhi::TextureFormat::RGBA_8);
    executor().executeTransferOperation(upload);
    for (const char* name : {"fill", "fit", "cover", "own"}) {
        view->GetContent()->FindName(name)->SetValue(Noesis::Image::SourceProperty,
                                                     VistrelNoesisRenderDevice::WrapTexture(stripes).GetPtr());
    }
    view->GetRenderer()->Init(device);
    const rhi::RenderTarget target = makeTarget(glm::uvec2(32, 8));
    executor().clearRenderTargets(target);
    const std::vector<uint32_t> pixels = drawView(*view, *device, target);
    ASSERT_EQ(pixels.size(), 32u * 8u);
    const uint32_t red = rgba(255, 0, 0, 255);
    const uint32_t green = rgba(0, 255, 0, 255);
    const uint32_t blue = rgba(0, 0, 255, 255);
    const uint32_t none = rgba(0, 0, 0, 0);
    struct Expected {
        int x;
        int y;
        uint32_t colour;
        const char* what;
    };
    const Expected expected[] = {
        {0, 0, red, "filled: stretched over the whole rectangle"},
        {7, 7, blue, "filled"},
        {8, 0, none, "fitted: the picture's aspect, the rows above it empty"},
        {8, 4, red, "fitted"},
        {15, 4, blue, "fitted"},
        {16, 0, green, "covering: the middle of the picture, cut at its sides"},
        {23, 7, green, "covering"},
        {24, 4, red, "at its own size, centred"},
        {24, 1, none, "at its own size"},
    };
    for (const Expected& e : expected) {
        EXPECT_EQ(pixels[size_t(e.y) * 32 + size_t(e.x)], e.colour) << e.what << " at " << e.x << "," << e.y;
    }
    EXPECT_EQ(validationErrors(), "");
}

TEST_F(RenderDeviceTest, AMatrixTransformScalesAndShiftsWhatIsDrawnAndHit)
{
    const Noesis::Ptr<VistrelNoesisRenderDevice> device =
        Noesis::MakePtr<VistrelNoesisRenderDevice>(sharedAllocator(), executor());
    const Noesis::Ptr<Noesis::View> view = viewOf(R"(
<Canvas xmlns:x="x">
  <Border x:Name="card" Canvas.Left="4" Canvas.Top="4" Width="8" Height="8" Background="#FF0000"/>
</Canvas>)",
                                                  32, 16);
    Noesis::FrameworkElement* card = view->GetContent()->FindName("card");
    // Half its size around its own corner, then 16 pixels to the right.
    Noesis::Transform2 matrix;
    matrix.m11 = 0.5f;
    matrix.m22 = 0.5f;
    matrix.offsetX = 16.0f;
    card->SetValue(Noesis::UIElement::RenderTransformProperty,
                   Noesis::MakePtr<Noesis::MatrixTransform>(matrix).GetPtr());
    view->GetRenderer()->Init(device);
    const rhi::RenderTarget target = makeTarget(glm::uvec2(32, 16));
    executor().clearRenderTargets(target);
    const std::vector<uint32_t> pixels = drawView(*view, *device, target);
    const auto at = [&pixels](int x, int y) { return pixels[size_t(y) * 32 + size_t(x)]; };
    EXPECT_EQ(at(5, 5), rgba(0, 0, 0, 0)) << "not where it was laid out";
    EXPECT_EQ(at(21, 5), rgba(255, 0, 0, 255)) << "from 20 to 24";
    EXPECT_EQ(at(23, 7), rgba(255, 0, 0, 255));
    EXPECT_EQ(at(25, 5), rgba(0, 0, 0, 0)) << "half as wide";
    EXPECT_EQ(at(21, 9), rgba(0, 0, 0, 0)) << "half as high";
    EXPECT_EQ(view->HitTest(Noesis::Point(22, 6)), card);
    EXPECT_NE(view->HitTest(Noesis::Point(6, 6)), card);
    EXPECT_EQ(validationErrors(), "");
}

} // namespace devicetest
} // namespace vistrel::renderer::rl::gui::testing
