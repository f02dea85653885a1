// Lights and the sky at night through the exported interface, each picture converged: a lamp
// just before a red box lights the ground around it smoothly, without bright isolated speckles
// (the few rays that find the lamp's hot spot on the box do not each stay a dot), and a coarse
// picture of the starry sky shows no more starlight than a sharp one (a star is shown in a pixel
// wider than itself with the light it sends, not as a dot as bright as its core).

#include "SceneSupport.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <string>

namespace vistrel::api_testing {
namespace {

double luminance(const std::array<int, 3>& rgb)
{
    return 0.2126 * rgb[0] + 0.7152 * rgb[1] + 0.0722 * rgb[2];
}

// The linear light of an 8-bit sRGB level.
double linear(int level)
{
    const double v = level / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

class NightLights : public SceneScreenshotEngine {
protected:
    void SetUp() override
    {
        ScreenshotEngine::SetUp();
        // As many frames as the render window's view converges over.
        command(L"r_rollingAverageConvergenceFrames 16");
        command(L"g_hour 0");
    }
    void resolution(unsigned width, unsigned height)
    {
        command((L"r_captureResolution " + std::to_wstring(width) + L" " + std::to_wstring(height)).c_str());
    }

    // The pixels of the rows from `top` to `bottom` brighter than `factor` times the median of
    // their eight neighbours and than it by `margin` levels: speckles, not edges or gradients.
    static std::size_t speckles(const Image& image, unsigned top, unsigned bottom, double factor, double margin)
    {
        std::size_t count = 0;
        for (unsigned y = std::max(top, 1u); y + 1 < std::min(bottom, image.height); ++y) {
            for (unsigned x = 1; x + 1 < image.width; ++x) {
                std::array<double, 8> around{};
                std::size_t n = 0;
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        if (dx != 0 || dy != 0) {
                            around[n++] = luminance(pixel(image, x + dx, y + dy));
                        }
                    }
                }
                std::nth_element(around.begin(), around.begin() + 4, around.end());
                const double own = luminance(pixel(image, x, y));
                count += own > factor * around[4] && own > around[4] + margin ? 1 : 0;
            }
        }
        return count;
    }

    // The mean linear light of the rows from `top` to `bottom` (shares of the height).
    static double meanLight(const Image& image, double top, double bottom)
    {
        double sum = 0.0;
        std::size_t count = 0;
        for (auto y = unsigned(top * image.height); y < unsigned(bottom * image.height); ++y) {
            for (unsigned x = 0; x < image.width; ++x) {
                const auto rgb = pixel(image, x, y);
                sum += 0.2126 * linear(rgb[0]) + 0.7152 * linear(rgb[1]) + 0.0722 * linear(rgb[2]);
                ++count;
            }
        }
        return count > 0 ? sum / double(count) : 0.0;
    }
};

// A grey ground with a red box of 2 x 1.6 x 2 metres on it and a warm lamp of 800 lumen 8 cm
// before the box's front face, seen from above: the box's face beside the lamp shines thousands
// of times brighter than the ground, and a ground pixel's diffuse rays seldom find it. Each that
// does must not stay a bright dot in the converged picture. Each accumulation of the view takes
// other numbers of its sampler (whose tiles it shifts), and how many accumulations the view
// starts before a picture (the world's switch, the light's arrival) follows the machine's pace:
// the few dots left differ from picture to picture, 0 to 8 in one converged picture here, where
// without the bound on the rays' light one has 18 to 65. Three pictures' dots together are held
// within what the bound leaves.
TEST_F(NightLights, ALampBeforeABoxLightsTheGroundAroundItWithoutSpeckles)
{
    constexpr unsigned Width = 128;
    constexpr unsigned Height = 96;
    resolution(Width, Height);
    const std::filesystem::path file = ownTestFolder("night") / "box.gltf";
    writeScene(file,
               {{{{{-40, 0, 40}, {40, 0, 40}, {40, 0, -40}, {-40, 0, -40}}}, 0},
                {{{{-1, 0, 1}, {1, 0, 1}, {1, 1.6f, 1}, {-1, 1.6f, 1}}}, 1},
                {{{{1, 0, 1}, {1, 0, -1}, {1, 1.6f, -1}, {1, 1.6f, 1}}}, 1},
                {{{{-1, 0, -1}, {-1, 0, 1}, {-1, 1.6f, 1}, {-1, 1.6f, -1}}}, 1},
                {{{{1, 0, -1}, {-1, 0, -1}, {-1, 1.6f, -1}, {1, 1.6f, -1}}}, 1},
                {{{{-1, 1.6f, 1}, {1, 1.6f, 1}, {1, 1.6f, -1}, {-1, 1.6f, -1}}}, 1}},
               {{{0.3f, 0.3f, 0.3f, 1.0f}, "OPAQUE"}, {{0.6f, 0.03f, 0.03f, 1.0f}, "OPAQUE"}});
    load(file);
    look({0, 14, 23}, {0, 0, 0});
    LightParams lamp;
    lamp.x = 0.0f;
    lamp.y = 0.3f;
    lamp.z = 1.08f;
    lamp.red = 255.0f;
    lamp.green = 200.0f;
    lamp.blue = 120.0f;
    lamp.alpha = 255.0f;
    lamp.intensity = 800.0f;
    lamp.lightDistribution = 1;
    lamp.lightShape = 1;
    lamp.rotation = {{1, 0, 0, 0, 1, 0, 0, 0, 1}};
    ASSERT_EQ(api.Vistrel_AddLight(handle, 1, &lamp), OK) << lastError();
    ASSERT_EQ(api.Vistrel_UpdateWorld(handle, nullptr), OK);
    ASSERT_EQ(api.Vistrel_WaitForNumFramesRendered(handle, 8), OK);
    std::size_t dots = 0;
    for (std::size_t shot = 1; shot <= 3; ++shot) {
        const Image image = shoot(("night-box-" + std::to_string(shot) + ".png").c_str(), shot);
        ASSERT_EQ(image.width, Width);
        dots += speckles(image, 0, Height, 1.5, 24.0);
    }
    EXPECT_LE(dots, 30u) << "the ground is lit without speckles";
}

// The starry sky over the horizon, photographed sharp (512 x 384) and coarse (128 x 96): the
// coarse picture's sky shows about the same starlight, not many times it in bright dots.
TEST_F(NightLights, ACoarsePictureOfTheStarrySkyShowsNoMoreStarlightThanASharpOne)
{
    look({0, 1.7f, 0}, {0, 4.0f, -10});
    ASSERT_EQ(api.Vistrel_WaitForNumFramesRendered(handle, 8), OK);
    resolution(512, 384);
    const Image sharp = shoot("night-sky-sharp.png", 1);
    resolution(128, 96);
    const Image coarse = shoot("night-sky-coarse.png", 2);
    ASSERT_EQ(sharp.width, 512u);
    ASSERT_EQ(coarse.width, 128u);
    const double sharpLight = meanLight(sharp, 0.0, 0.6);
    const double coarseLight = meanLight(coarse, 0.0, 0.6);
    EXPECT_GT(sharpLight, 0.0) << "the stars shine";
    EXPECT_LT(coarseLight, 1.5 * sharpLight) << "sharp " << sharpLight << ", coarse " << coarseLight;
}

} // namespace
} // namespace vistrel::api_testing
