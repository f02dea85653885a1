// The main view of VistrelStudio, started by the plug-in peer, as a person uses it under an X
// server: its close button, its caption, the key left of 1 that opens the console, and the text
// typed into the console, which the main window's shortcuts leave alone (Escape closes it).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "DesktopWindows.h"
#include "Include/Shared/ViewManagement/Document.h"
#include "StudioWithMainView.h"
#include "XWindow.h"

using namespace std::chrono_literals;
using Vistrel::testing::XWindow;

namespace {

// Red over blue near the top left corner: the console's dark red panel over the sky.
auto consoleShown(bool shown)
{
    return [shown](std::vector<XWindow::Pixel> const& pixels, int width) {
        XWindow::Pixel const corner = pixels[static_cast<std::size_t>(5 * width + 5)];
        return (corner.r > corner.b) == shown;
    };
}

// The right part of the main window is light grey or white, as a side panel, not the sky.
auto panelAtTheRight(bool shown)
{
    return [shown](std::vector<XWindow::Pixel> const& pixels, int width) {
        int const height = static_cast<int>(pixels.size()) / width;
        XWindow::Pixel const at = pixels[static_cast<std::size_t>((height / 2) * width + width - 30)];
        bool const panel = at.r > 200 && std::abs(at.r - at.b) < 16 && std::abs(at.g - at.b) < 16;
        return panel == shown;
    };
}

// Real X input (XTest), as a person's mouse and keyboard give it.
void xdotool(std::string const& arguments)
{
    ASSERT_EQ(std::system(("xdotool " + arguments).c_str()), 0) << arguments;
}

// Waits until a window of that title is shown; whether one came.
bool windowTitled(std::string const& title)
{
    return !vistrel::testing::FindWindows({"--limit", "1", "--name", title}).empty();
}

// Waits until a pop-up window that was not shown before is; gives whether one came.
bool popupShows(std::vector<std::uint32_t> const& before)
{
    auto const until = std::chrono::steady_clock::now() + Vistrel::testing::UntilDecided;
    while (std::chrono::steady_clock::now() < until) {
        for (std::uint32_t const popup : XWindow::shownPopups()) {
            if (std::find(before.begin(), before.end(), popup) == before.end()) {
                return true;
            }
        }
        std::this_thread::sleep_for(50ms);
    }
    return false;
}

// Waits until the shown pop-up windows are those given (a menu closed has gone); whether they
// came to be.
bool popupsAre(std::vector<std::uint32_t> const& shown)
{
    auto const until = std::chrono::steady_clock::now() + Vistrel::testing::UntilDecided;
    while (XWindow::shownPopups() != shown) {
        if (std::chrono::steady_clock::now() >= until) {
            return false;
        }
        std::this_thread::sleep_for(50ms);
    }
    return true;
}

} // namespace

namespace Vistrel::apptests {

class MainView : public Vistrel::testing::StudioWithMainView {};

TEST_F(MainView, ItsCloseButtonHidesItTellsThePluginAndTheApplicationGoesOn)
{
    XWindow const view(window);
    ASSERT_TRUE(view.waitForViewable(true));
    ASSERT_TRUE(view.requestClose());
    auto const answer = peer->readLineStartingWith("GOT ");
    ASSERT_TRUE(answer) << "the plug-in was not told";
    EXPECT_EQ(*answer, "GOT WindowManagementPLUGIN::onCloseMainView -");
    EXPECT_TRUE(view.waitForViewable(false));
    // Hidden, not destroyed: the renderer keeps its surface, and the plug-in can open it again.
    EXPECT_TRUE(view.exists());
    send("WindowManagement::openMainView");
    EXPECT_TRUE(view.waitForViewable(true));
}

TEST_F(MainView, ItsCaptionNamesTheDocumentAndShowsWhileItsModelLoads)
{
    XWindow const view(window);
    EXPECT_EQ(view.caption(), "Vistrel");
    send("ViewManagementVISTREL::addDocument", Vistrel::ViewManagement::Document{"doc-1", "House.skp", "", true});
    send("ViewManagementVISTREL::selectDocument", std::string("doc-1"));
    EXPECT_EQ(view.waitForCaption("House.skp - Vistrel"), "House.skp - Vistrel");

    send("VistrelWorldApi::BeginUpdateWorld");
    EXPECT_EQ(view.waitForCaption("House.skp (loading ...) - Vistrel"), "House.skp (loading ...) - Vistrel");
    send("VistrelWorldApi::UpdateWorld");
    send("VistrelWorldApi::EndUpdateWorld");
    EXPECT_EQ(view.waitForCaption("House.skp - Vistrel"), "House.skp - Vistrel");

    // Later updates of a shown model are edits, not loads.
    send("VistrelWorldApi::BeginUpdateWorld");
    send("VistrelWorldApi::EndUpdateWorld");
    ASSERT_TRUE(lineWith("World update ended"));
    EXPECT_EQ(view.caption(), "House.skp - Vistrel");
}

TEST_F(MainView, TheKeyLeftOfOneOpensAndClosesTheConsole)
{
    XWindow const view(renderWindow);
    ASSERT_TRUE(view.waitForViewable(true));
    ASSERT_TRUE(view.waitForPixels(consoleShown(false))) << "the sky should show in the corner first";
    // X key code 49: the key left of 1, whatever a layout prints on it.
    view.pressKey(49);
    EXPECT_TRUE(view.waitForPixels(consoleShown(true))) << "the console did not open";
    view.pressKey(49);
    EXPECT_TRUE(view.waitForPixels(consoleShown(false))) << "the console did not close";
}

// A right click in the render view opens its context menu at the pointer; its entries, chosen
// with the keyboard, act: "Help" opens the help panel beside the view, "Screenshot" asks where
// to save the picture.
TEST_F(MainView, ARightClickInTheRenderViewOpensItsContextMenuWhoseEntriesAct)
{
    XWindow const render(renderWindow);
    XWindow const main(window);
    ASSERT_TRUE(render.waitForViewable(true));
    ASSERT_TRUE(render.waitForPixels(consoleShown(false))) << "the sky should show first";
    ASSERT_TRUE(main.waitForPixels(panelAtTheRight(false))) << "no side panel at first";
    std::vector<std::uint32_t> const before = XWindow::shownPopups();
    // The pointer comes into the view and rests; the right button is pressed and let go there (the
    // pointer is this test's own, on its own display).
    std::string const into = "mousemove --window " + std::to_string(renderWindow) + " ";
    auto const rightClick = [&](std::string const& at) {
        xdotool(into + at + " click 3");
        return popupShows(before);
    };
    ASSERT_TRUE(rightClick("120 90 " + into + "130 100")) << "no context menu";
    // The last entry, reached from the bottom.
    xdotool("key Up Return");
    EXPECT_TRUE(main.waitForPixels(panelAtTheRight(true))) << "the help panel did not open";

    // Again, once the menu has gone, and the entry above it: the screenshot asks where to save
    // the picture.
    ASSERT_TRUE(popupsAre(before)) << "the menu stayed open";
    ASSERT_TRUE(rightClick("140 100 " + into + "150 110")) << "no context menu the second time";
    xdotool("key Up Up Return");
    EXPECT_TRUE(windowTitled("Save Screenshot")) << "no dialog asked where to save the screenshot";
    xdotool("key Escape");
}

TEST_F(MainView, TextTypedIntoTheConsoleIsNoShortcutOfTheMainWindow)
{
    XWindow const view(renderWindow);
    ASSERT_TRUE(view.waitForViewable(true));
    ASSERT_TRUE(view.waitForPixels(consoleShown(false))) << "the sky should show in the corner first";
    // The view's width, read once the view has come to rest at it.
    auto const restingWidth = [&view] {
        return view.waitForResting([](std::vector<XWindow::Pixel> const&, int width) { return width; }).value_or(0);
    };
    int const fullWidth = restingWidth();
    ASSERT_GT(fullWidth, 0);
    // The help panel beside the render area, or the views panel, narrows it.
    auto const narrower = [fullWidth](std::vector<XWindow::Pixel> const&, int width) { return width < fullWidth; };

    view.pressKey(49);
    ASSERT_TRUE(view.waitForPixels(consoleShown(true))) << "the console did not open";
    // "help", "fff" and "m" with backspaces between them, the keys of the help panel, the views
    // panel and the mini map (X key codes of a US keyboard), and Escape, the home mode's key,
    // which closes the console and leaves the main window as it is.
    for (std::uint8_t key : {43, 26, 46, 33, 36, 22, 22, 41, 41, 41, 22, 22, 22, 22, 58, 9}) {
        view.pressKey(key);
    }
    ASSERT_TRUE(view.waitForPixels(consoleShown(false))) << "Escape did not close the console";
    EXPECT_EQ(restingWidth(), fullWidth) << "typing into the console opened a panel of the main window";

    // With the console closed, H is the help panel's key again.
    view.pressKey(43);
    ASSERT_TRUE(view.waitForPixels(narrower)) << "H did not open the help panel";

    // Escape pressed to close the console is the console's: the views panel (F) stays beside the
    // view, which Escape's home mode closes once the console is closed.
    auto const full = [fullWidth](std::vector<XWindow::Pixel> const&, int w) { return w == fullWidth; };
    view.pressKey(43);
    ASSERT_TRUE(view.waitForPixels(full)) << "H did not close the help panel";
    view.pressKey(41);
    ASSERT_TRUE(view.waitForPixels(narrower)) << "F did not open the views panel";
    int const withPanel = restingWidth();
    ASSERT_GT(withPanel, 0);
    view.pressKey(49);
    ASSERT_TRUE(view.waitForPixels(consoleShown(true))) << "the console did not open";
    view.pressKey(9);
    ASSERT_TRUE(view.waitForPixels(consoleShown(false))) << "Escape did not close the console";
    EXPECT_EQ(restingWidth(), withPanel) << "the Escape that closed the console closed the views panel too";
    view.pressKey(9);
    EXPECT_TRUE(view.waitForPixels(full)) << "Escape did not close the views panel";
}

} // namespace Vistrel::apptests
