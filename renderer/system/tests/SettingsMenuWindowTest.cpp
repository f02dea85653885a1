// The settings menu in the render window (under xvfb-run, validation layer on and silent), used
// as a person uses it: a click on the small button in the lower right corner opens it, a press
// far right on the brightness slider of its Visual tab brightens the rendered picture beside
// the menu, and "Reset tab" gives the picture its first brightness back. At night its moon
// sliders beside the tabs widen the moon's disc and put the moon out. The pointer resting on the
// button shows a tip that names the menu.

#include "WindowedEngine.h"

#include "rl/gui/kit/FrameworkElement.h"
#include "rl/gui/kit/View.h"
#include "rl/gui/noesis/NoesisGuiLayer.h"

#include "input/InputBase.h"
#include "input/InputEvent.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace vistrel::renderer::system::testing {
namespace settingsmenuwindowtest {

constexpr uint16_t Width = 320;
constexpr uint16_t Height = 240;

class SettingsMenuWindow : public WindowedEngine {
protected:
    SettingsMenuWindow()
        : WindowedEngine(Width, Height)
    {
        // The brightness is told by pictures taken apart: the shading resolution stays put.
        moreStartCommands.push_back(L"r_subsampleAutomatic 0");
    }

    // Where the named element of the in-viewport UI lies in the window, once laid out.
    std::optional<Noesis::Rect> rectOf(const char* name)
    {
        std::lock_guard gui(window->getGuiMutex());
        rl::gui::noesis::NoesisGuiLayer* layer = window->getGuiLayer();
        if (layer == nullptr || !layer->getMainView() || layer->getMainView()->GetContent() == nullptr) {
            return std::nullopt;
        }
        const Noesis::FrameworkElement* element = layer->getMainView()->GetContent()->FindName(name);
        if (element == nullptr || element->GetLayoutRect().width <= 0.0f) {
            return std::nullopt;
        }
        return element->GetLayoutRect();
    }
    // The pointer moved to the pixel, the left button pressed and released there, frames between.
    void press(glm::vec2 pixel)
    {
        const glm::vec2 uv = pixel / glm::vec2(Width - 1, Height - 1);
        {
            std::lock_guard gui(window->getGuiMutex());
            window->getInput()->addMouseDelta(0, 0, false, false, false, uv, pixel, true);
            window->getInput()->handleMouseDown(input::MouseCode::Left, true, false, false, uv, pixel);
        }
        ASSERT_TRUE(window->waitForNumFramesRendered(2));
        {
            std::lock_guard gui(window->getGuiMutex());
            window->getInput()->handleMouseRelease(input::MouseCode::Left, false, false, false, uv, pixel);
        }
        ASSERT_TRUE(window->waitForNumFramesRendered(3));
    }
    // The pointer moves to the pixel without a button held.
    void pointTo(glm::vec2 pixel)
    {
        const glm::vec2 uv = pixel / glm::vec2(Width - 1, Height - 1);
        std::lock_guard gui(window->getGuiMutex());
        window->getInput()->addMouseDelta(1, 0, false, false, false, uv, pixel, true);
    }
    // Opens the menu with its button and waits until the named control of it is laid out.
    std::optional<Noesis::Rect> openMenuAt(const char* control)
    {
        std::optional<Noesis::Rect> button = rectOf("SettingsButton");
        EXPECT_TRUE(button.has_value()) << "the UI is laid out";
        if (!button) {
            return std::nullopt;
        }
        press(glm::vec2(button->x + button->width * 0.5f, button->y + button->height * 0.5f));
        std::optional<Noesis::Rect> found;
        for (int frames = 0; frames < 20 && !(found = rectOf(control)); ++frames) {
            EXPECT_TRUE(window->waitForNumFramesRendered(1));
        }
        return found;
    }
    // The mean of the picture left of the menu.
    static float brightness(const std::vector<glm::vec3>& pixels, float menuLeft)
    {
        float sum = 0.0f;
        size_t count = 0;
        for (size_t i = 0; i < pixels.size(); ++i) {
            if (float(i % Width) < menuLeft - 4.0f) {
                sum += pixels[i].r + pixels[i].g + pixels[i].b;
                ++count;
            }
        }
        return count > 0 ? sum / float(count) : 0.0f;
    }
};

TEST_F(SettingsMenuWindow, ThePointerRestingOnItsButtonShowsATipThatNamesTheMenu)
{
    if (IsSkipped()) {
        return;
    }
    standLookingAlongMinusZ(0.0f, 1.8f, 5.0f);
    const std::optional<Noesis::Rect> button = rectOf("SettingsButton");
    ASSERT_TRUE(button.has_value()) << "the UI is laid out";
    // The tip's orange frame, above the button at the window's foot: orange pixels above the
    // button's own orange border.
    const auto tipFrame = [&](const std::vector<glm::vec3>& pixels) {
        size_t orange = 0;
        for (size_t i = 0; i < pixels.size(); ++i) {
            const glm::vec3& c = pixels[i];
            orange += float(i / Width) < button->y - 2.0f && c.r > 0.8f && c.g > 0.3f && c.g < 0.75f && c.b < 0.35f;
        }
        return orange;
    };
    const auto shownTip = [&]() {
        std::lock_guard gui(window->getGuiMutex());
        rl::gui::noesis::NoesisGuiLayer* layer = window->getGuiLayer();
        const auto* view =
            layer != nullptr ? dynamic_cast<const Noesis::View*>(layer->getMainView().GetPtr()) : nullptr;
        return view != nullptr ? view->GetShownToolTip() : std::string();
    };
    ASSERT_EQ(tipFrame(picture()), 0u) << "no tip at first";

    pointTo(glm::vec2(button->x + button->width * 0.5f, button->y + button->height * 0.5f));
    for (int frames = 0; frames < 600 && shownTip().empty(); ++frames) {
        ASSERT_TRUE(window->waitForNumFramesRendered(1));
    }
    EXPECT_EQ(shownTip(), "Settings") << "the tip once the pointer rested on the button";
    EXPECT_GT(tipFrame(pictureShowing([&](const std::vector<glm::vec3>& p) { return tipFrame(p) > 20; })), 20u)
        << "the tip drawn over the picture";

    pointTo(glm::vec2(Width * 0.5f, Height * 0.5f));
    EXPECT_EQ(tipFrame(pictureShowing([&](const std::vector<glm::vec3>& p) { return tipFrame(p) == 0; })), 0u)
        << "the tip goes with the pointer";
    EXPECT_EQ(shownTip(), "");
}

TEST_F(SettingsMenuWindow, ItsBrightnessSliderBrightensThePictureAndResetTabGivesItBack)
{
    if (IsSkipped()) {
        return;
    }
    standLookingAlongMinusZ(0.0f, 1.8f, 5.0f);
    picture();
    const std::optional<Noesis::Rect> slider = openMenuAt("ExposureBrightnessSlider");
    ASSERT_TRUE(slider.has_value()) << "the menu opened";
    const std::optional<Noesis::Rect> menu = rectOf("SettingsMenu");
    ASSERT_TRUE(menu.has_value());
    const float first = brightness(picture(), menu->x);

    press(glm::vec2(slider->x + slider->width * 0.95f, slider->y + slider->height * 0.5f));
    const float brighter = brightness(pictureShowing([&](const std::vector<glm::vec3>& pixels) {
                                          return brightness(pixels, menu->x) > first * 1.15f;
                                      }),
                                      menu->x);
    EXPECT_GT(brighter, first * 1.15f) << "the exposure the slider set shows in the picture";

    const std::optional<Noesis::Rect> reset = rectOf("ResetCurrentButton");
    ASSERT_TRUE(reset.has_value());
    press(glm::vec2(reset->x + reset->width * 0.5f, reset->y + reset->height * 0.5f));
    const float back = brightness(pictureShowing([&](const std::vector<glm::vec3>& pixels) {
                                      return brightness(pixels, menu->x) < first * 1.05f;
                                  }),
                                  menu->x);
    EXPECT_NEAR(back, first, first * 0.05f) << "the first brightness again";
}

// The sun 20 degrees below the horizon behind the camera: the moon stands ahead, up and to the
// left. The menu's moon size slider pressed far right widens the moon's disc in the picture (the
// menu closed again to see the whole sky); its brightness slider pressed at the left end puts
// the moon out.
TEST_F(SettingsMenuWindow, ItsMoonSlidersWidenTheMoonsDiscAndPutTheMoonOut)
{
    if (IsSkipped()) {
        return;
    }
    console("g_sunVec 0 -0.342 0.94");
    standLookingAlongMinusZ(0.0f, 1.8f, 5.0f);
    // The moon's pixels: white ones.
    const auto moon = [](const std::vector<glm::vec3>& pixels) {
        return size_t(std::count_if(pixels.begin(), pixels.end(), [](const glm::vec3& c) {
            return std::min({c.r, c.g, c.b}) > 0.6f;
        }));
    };
    const size_t first = moon(picture());
    const auto pressAndClose = [&](const char* slider, float share) {
        const std::optional<Noesis::Rect> rect = openMenuAt(slider);
        ASSERT_TRUE(rect.has_value()) << "the menu opened with " << slider;
        press(glm::vec2(rect->x + rect->width * share, rect->y + rect->height * 0.5f));
        const std::optional<Noesis::Rect> button = rectOf("SettingsButton");
        ASSERT_TRUE(button.has_value());
        press(glm::vec2(button->x + button->width * 0.5f, button->y + button->height * 0.5f));
    };
    pressAndClose("MoonSizeSlider", 0.95f);
    const size_t wide =
        moon(pictureShowing([&](const std::vector<glm::vec3>& pixels) { return moon(pixels) > first + 100; }));
    EXPECT_GT(wide, first + 100) << "a disc some nine times as wide as the first " << first << " pixels";
    pressAndClose("MoonPowerSlider", 0.0f);
    const size_t out = moon(pictureShowing([&](const std::vector<glm::vec3>& pixels) { return moon(pixels) < 5; }));
    EXPECT_LT(out, 5u) << "the moon put out";
}

} // namespace settingsmenuwindowtest
} // namespace vistrel::renderer::system::testing
