// Clicking annotations in the render window (under xvfb-run, validation layer on and silent), as
// a person would: an icon in the open is hovered and selected by a click on it, also at its
// edge; a click where a placeholder stands in front of an icon reaches the placeholder, not the
// icon behind it, and so deselects the selected one; the part of that icon that shows above the
// placeholder is selected by a click. While a placeholder is edited, an asset placed or an area
// drawn, icons take no clicks and are not hovered; afterwards they do again. Through the web
// renderer the icons and the placeholder show and take the clicks as through the desktop one.

#include "PlaceholderTestScene.h"
#include "WindowedEngine.h"

#include "rl/auxrenderables/AnnotationManager.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vistrel::renderer::system::testing {
namespace annotationpickingtest {

constexpr uint16_t Width = 160;
constexpr uint16_t Height = 120;

std::mutex reportMutex;
std::vector<std::pair<int, int>> reports;

void onSelection(int id, SelectionStatusChange status)
{
    std::lock_guard lock(reportMutex);
    reports.emplace_back(id, int(status));
}

// The selection reports since the last call (hover reports left out when `withHover` is false).
std::vector<std::pair<int, int>> takeReports(bool withHover)
{
    std::lock_guard lock(reportMutex);
    std::vector<std::pair<int, int>> taken;
    for (const auto& report : reports) {
        if (withHover || report.second != 0) {
            taken.push_back(report);
        }
    }
    reports.clear();
    return taken;
}

using Reports = std::vector<std::pair<int, int>>;

class AnnotationPicking : public WindowedEngine {
protected:
    AnnotationPicking()
        : WindowedEngine(Width, Height)
    {
        // The icons are told by comparing pictures taken seconds apart: slow frames of a loaded
        // machine would otherwise lower the shading resolution between them of their own accord.
        moreStartCommands.push_back(L"r_subsampleAutomatic 0");
        // A window of the tests beside this one may take the display's focus: the still view of an
        // unfocused window would rest, and a resting view traces no pointer's ray.
        moreStartCommands.push_back(L"r_restmode 0");
    }
    void SetUp() override
    {
        WindowedEngine::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        standLookingAlongMinusZ(0.0f, 0.5f, 5.0f);
        takeReports(true);
    }

    void pointAt(glm::vec2 pixel)
    {
        const glm::vec2 uv = pixel / glm::vec2(Width - 1, Height - 1);
        std::lock_guard gui(window->getGuiMutex());
        window->getInput()->addMouseDelta(0, 0, false, false, false, uv, pixel, true);
    }
    // Frames until a report (a hover too when `withHover`) has come, at most `frames`; with
    // `pointer`, pointing there again every 20 frames (the display's real pointer, which the tests
    // beside this one move, may cross the window and take the position).
    bool framesUntilReported(bool withHover, int frames, std::optional<glm::vec2> pointer = std::nullopt)
    {
        for (int frame = 0; frame < frames; ++frame) {
            {
                std::lock_guard lock(reportMutex);
                if (std::any_of(reports.begin(), reports.end(),
                                [withHover](const auto& report) { return withHover || report.second != 0; })) {
                    return true;
                }
            }
            if (pointer && frame % 20 == 19) {
                pointAt(*pointer);
            }
            if (!window->waitForNumFramesRendered(1)) {
                return false;
            }
        }
        return false;
    }
    // The picking's pipelines are made on first use, seconds on a cold shader cache while frames
    // go on: the pointer rests on the icon until its hover is reported, then leaves it.
    void warmUpPicking()
    {
        ASSERT_TRUE(framesUntilReported(true, 2000, openCentre)) << "no hover of the icon in the open";
        pointAt(glm::vec2(1.0f, 1.0f));
        ASSERT_TRUE(window->waitForNumFramesRendered(5));
        takeReports(true);
    }

    // Points at `pixel`, lets frames pass, clicks the left button there, lets frames pass (until
    // the click's selection is reported when `selects`).
    void click(glm::vec2 pixel, bool selects = false)
    {
        const glm::vec2 uv = pixel / glm::vec2(Width - 1, Height - 1);
        pointAt(pixel);
        // The hover's ray is answered a frame or two later.
        ASSERT_TRUE(window->waitForNumFramesRendered(5));
        {
            std::lock_guard gui(window->getGuiMutex());
            window->getInput()->handleMouseClick(input::MouseCode::Left, false, false, false, uv, pixel);
        }
        if (selects) {
            framesUntilReported(false, 600);
        }
        ASSERT_TRUE(window->waitForNumFramesRendered(3));
    }

    // The first picture that the one taken a few frames later matches: what the first frames of a
    // window still change (the sky's first drawing, the exposure's first steps) has passed.
    std::vector<glm::vec3> settledPicture()
    {
        std::vector<glm::vec3> previous = picture();
        return pictureShowing([&previous](const std::vector<glm::vec3>& pixels) {
            bool same = pixels.size() == previous.size();
            for (size_t i = 0; same && i < pixels.size(); ++i) {
                same = glm::distance(pixels[i], previous[i]) < 0.02f;
            }
            previous = pixels;
            return same;
        });
    }

    void addIcons()
    {
        ASSERT_TRUE(window->getAnnotationApiLayer().addAnnotation({1, {{-1.2f, 0.0f, 0.0f}}, {{0.0f, 1.0f, 0.0f}}}));
        ASSERT_TRUE(window->getAnnotationApiLayer().addAnnotation({2, {{0.0f, 0.0f, -1.5f}}, {{0.0f, 1.0f, 0.0f}}}));
    }

    // A yellow box placeholder at the origin, an icon in the open to its left (1) and one
    // straight behind it, taller than it (2): where each shows.
    void showScene()
    {
        addBoxPlaceholderModel(window->getWorld(), model);
        addBoxPlaceholder(window->getWorld(), instance, 0.0f, vistrel::api::Vec<4, float>{{1.0f, 0.9f, 0.0f, 1.0f}});
        window->getWorld().switchBufferInNextFrame(world::World::SwitchCallback());
        const std::optional<glm::vec2> found = centreOf(settledPicture(), Width, yellow);
        ASSERT_TRUE(found.has_value()) << "the placeholder is drawn";
        box = *found;

        window->getAnnotationManager().registerAnnotationSelectionChangeCallback(onSelection);
        addIcons();
        ASSERT_FALSE(HasFatalFailure());
        settledPicture();
        // The icons are told by the picture without them, taken once the one with them has
        // settled: on a loaded machine the window's first picture that seems settled may still
        // change later (the sky), and that change must not pass for an icon.
        ASSERT_TRUE(window->getAnnotationApiLayer().removeAllAnnotations());
        const std::vector<glm::vec3> before = settledPicture();
        addIcons();
        ASSERT_FALSE(HasFatalFailure());
        const std::vector<glm::vec3> after = settledPicture();
        const auto changed = [&](size_t i) { return glm::distance(after[i], before[i]) > 0.1f; };
        int boxTop = Height;
        for (size_t i = 0; i < before.size(); ++i) {
            if (yellow(before[i])) {
                boxTop = std::min(boxTop, int(i / Width));
            }
        }
        // The changed pixels left of the placeholder, and those above it.
        std::vector<glm::ivec2> open;
        for (size_t i = 0; i < after.size(); ++i) {
            const glm::ivec2 pixel(int(i % Width), int(i / Width));
            if (!changed(i)) {
                continue;
            }
            if (float(pixel.x) < box.x - 10.0f) {
                open.push_back(pixel);
            } else if (std::abs(float(pixel.x) - box.x) < 3.0f && pixel.y < boxTop) {
                aboveBox.push_back(pixel);
            }
        }
        ASSERT_FALSE(open.empty()) << "the icon in the open is drawn";
        ASSERT_FALSE(aboveBox.empty()) << "the icon behind shows above the placeholder";
        ASSERT_FALSE(changed(size_t(std::round(box.y)) * Width + size_t(std::round(box.x)))) << "and is hidden by it";
        for (const glm::ivec2& pixel : open) {
            openCentre += glm::vec2(pixel);
            leftmost = std::min(leftmost, pixel.x);
        }
        openCentre = glm::round(openCentre / float(open.size()));
    }

    // The icon in the open, the placeholder and the part of the icon behind it seen above it,
    // clicked in turn, each reporting its selection.
    void clickTheIconsAndThePlaceholder();

    const world::EntityId model{world::EntityIDType::Api, 83, 0};
    const world::EntityId instance{world::EntityIDType::Api, 83, 1};
    glm::vec2 box{0.0f};
    std::vector<glm::ivec2> aboveBox;
    glm::vec2 openCentre{0.0f};
    int leftmost = Width;
};

TEST_F(AnnotationPicking, AClickReachesTheIconItIsSeenOnAndNotOneBehindAPlaceholder)
{
    clickTheIconsAndThePlaceholder();
}

// The window built with sys_gpu 6 draws through the web renderer: the placeholder and the icons
// show there as on the desktop path, and take the same clicks.
class AnnotationPickingWeb : public AnnotationPicking {
protected:
    AnnotationPickingWeb() { moreStartCommands.push_back(L"sys_gpu 6"); }
};

TEST_F(AnnotationPickingWeb, AClickReachesTheIconItIsSeenOnAndNotOneBehindAPlaceholder)
{
    ASSERT_EQ(window->findRenderer(), nullptr) << "the web renderer alone";
    clickTheIconsAndThePlaceholder();
}

void AnnotationPicking::clickTheIconsAndThePlaceholder()
{
    showScene();
    ASSERT_FALSE(HasFatalFailure());
    warmUpPicking();
    ASSERT_FALSE(HasFatalFailure());

    click(openCentre, true);
    EXPECT_EQ(takeReports(true), (Reports{{1, 0}, {1, 1}})) << "hovered, then selected";

    click(glm::round(box), true);
    EXPECT_EQ(takeReports(false), (Reports{{1, 2}})) << "the placeholder takes the click: deselected, nothing selected";

    click(glm::vec2(aboveBox.front()), true);
    EXPECT_EQ(takeReports(false), (Reports{{2, 1}})) << "the part seen above the placeholder";

    // At the icon's edge: the second column it shows in.
    click(glm::vec2(float(leftmost + 1), openCentre.y), true);
    EXPECT_EQ(takeReports(false), (Reports{{2, 2}, {1, 1}}));
}

TEST_F(AnnotationPicking, WhileAPlaceholderIsEditedOrAnAssetOrAreaPlacedIconsTakeNoClicks)
{
    showScene();
    ASSERT_FALSE(HasFatalFailure());
    PlaceholderManagerApiLayer& layer = window->getPlaceholderManagerApiLayer();
    const std::vector<std::pair<std::string, std::pair<std::function<void()>, std::function<void()>>>> modes{
        {"editing", {[&] { layer.startEditing(instance, 0); }, [&] { layer.stopEditing(); }}},
        {"placing", {[&] { layer.startPlacement(model); }, [&] { layer.stopPlacement(); }}},
        {"drawing an area",
         {[&] { layer.startPlacement(MultiAssetPlacementAreaSelectionMethodType(0)); },
          [&] { layer.stopMultiPlacement(); }}},
    };
    for (const auto& [name, mode] : modes) {
        SCOPED_TRACE(name);
        mode.first();
        // The interface's request is taken by the next frames.
        ASSERT_TRUE(window->waitForNumFramesRendered(2));
        click(openCentre);
        EXPECT_EQ(takeReports(true), Reports{}) << "neither hovered nor selected";
        mode.second();
        // The end is taken by the next frames too.
        ASSERT_TRUE(window->waitForNumFramesRendered(2));
        click(openCentre);
        EXPECT_EQ(takeReports(false), (Reports{{1, 1}})) << "clicked again once it ends";
        click(glm::round(box));
        takeReports(true);
    }
}

} // namespace annotationpickingtest
} // namespace vistrel::renderer::system::testing
