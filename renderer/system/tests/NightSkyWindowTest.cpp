// The night sky in the render window (under xvfb-run, validation layer on and silent): at one in
// the night the stars shine as points over the horizon as the automatic exposure shows the
// night, and r_starBrightness 0 puts them out.

#include "WindowedEngine.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace vistrel::renderer::system::testing {
namespace nightskywindowtest {

constexpr uint16_t Width = 96;
constexpr uint16_t Height = 72;

class NightSkyWindow : public WindowedEngine {
protected:
    NightSkyWindow()
        : WindowedEngine(Width, Height)
    {
        moreStartCommands.push_back(L"r_subsampleAutomatic 0");
        // The moon's glow aside: the stars alone.
        moreStartCommands.push_back(L"g_moonPower 0");
    }
    void SetUp() override
    {
        WindowedEngine::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        standLookingAlongMinusZ(0.0f, 1.5f, 0.0f);
        // One at night, as the host gives its shadow settings' time.
        TimeData date;
        date.hour = 1.0f;
        window->getDateParamsAPILayer().setDate(date, DateParamsAPILayer::SetType::DateAndHour);
    }
    // The points of the sky: pixels of the upper half clearly brighter than their neighbours to
    // the left and right.
    static std::size_t starPixels(const std::vector<glm::vec3>& pixels)
    {
        std::size_t stars = 0;
        for (std::size_t row = 1; row < Height / 2; ++row) {
            for (std::size_t column = 1; column + 1 < Width; ++column) {
                const std::size_t i = row * Width + column;
                const float neighbours = std::max(pixels[i - 1].g, pixels[i + 1].g);
                stars += pixels[i].g > neighbours + 0.08f ? 1 : 0;
            }
        }
        return stars;
    }
};

TEST_F(NightSkyWindow, StarsShineAtNightUntilTheirBrightnessIsNone)
{
    if (IsSkipped()) {
        return;
    }
    const std::vector<glm::vec3> night =
        pictureShowing([](const std::vector<glm::vec3>& p) { return starPixels(p) > 5; });
    EXPECT_GT(starPixels(night), 5u) << "stars over the horizon";
    console("r_starBrightness 0");
    const std::vector<glm::vec3> dark =
        pictureShowing([](const std::vector<glm::vec3>& p) { return starPixels(p) == 0; });
    EXPECT_EQ(starPixels(dark), 0u) << "no stars at brightness 0";
}

} // namespace nightskywindowtest
} // namespace vistrel::renderer::system::testing
