// The still's save dialog in the whole product (the stand-in host with the real plug-in and
// VistrelStudio, driven through the studio's test automation socket with real Qt input events):
// opened by a click on the tool bar's screenshot button, it offers the image types a still is
// written as, the settings' type chosen, and a type chosen in its list gives the name its suffix;
// a still saved through it is written and the person is told where it was kept; while it is taken
// the render view shows it at its own proportions.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "CapturingLogger.h"
#include "StudioInHost.h"
#include "XWindow.h"

namespace Vistrel::apptests::stilldialog {

using testing::StudioInHost;
using testing::XWindow;

class Product : private testing::SmallRenderView, public StudioInHost {
public:
    Product()
        : StudioInHost(StudioInHost::Sun::Day)
    {
    }
};

bool EndsWith(std::string const& text, std::string const& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

TEST(StudioStillDialogInHost, TheSaveDialogOffersTheImageTypesOfAStillAndTheChosenOneNamesTheFile)
{
    Product product;
    ASSERT_TRUE(product.ready()) << product.logs();
    ASSERT_EQ(product.studio("click-to-open MainView/screenshotSelection/SelectionDropDownViewButton"), "OK");
    ASSERT_TRUE(product.shows("QFileDialog/fileTypeCombo")) << "no dialog asked where to save" << product.logs();

    EXPECT_EQ(product.studio("items QFileDialog/fileTypeCombo"),
              "OK PNG image (*.png)\tJPEG image (*.jpg *.jpeg)\tOpenEXR image (high dynamic range) (*.exr)\t"
              "Targa image (*.tga)");
    EXPECT_EQ(product.studio("text QFileDialog/fileTypeCombo"), "OK PNG image (*.png)") << "the settings' type";
    std::string const proposed = product.studio("text QFileDialog/fileNameEdit");
    EXPECT_TRUE(EndsWith(proposed, ".png")) << proposed;

    // The next type in the list, chosen with the keyboard: the name takes its suffix.
    ASSERT_EQ(product.studio("keys QFileDialog/fileTypeCombo Down"), "OK");
    EXPECT_EQ(product.studio("text QFileDialog/fileTypeCombo"), "OK JPEG image (*.jpg *.jpeg)");
    EXPECT_TRUE(product.studioUntil("text QFileDialog/fileNameEdit", [&proposed](std::string const& answer) {
        return answer == proposed.substr(0, proposed.size() - 4) + ".jpg";
    })) << product.studio("text QFileDialog/fileNameEdit");

    ASSERT_EQ(product.studio("keys QFileDialog/fileNameEdit Escape"), "OK");
    EXPECT_TRUE(product.studioUntil("visible QFileDialog", [](std::string const& answer) { return answer == "OK 0"; }))
        << "the dialog stayed";
}

// Chooses the still's size on the visual settings' output tab as a person does (the last of the
// sizes offered, one's own).
void ChooseStillSize(StudioInHost& product, char const* outputTab, char const* width, char const* height)
{
    ASSERT_EQ(product.studio("click MainView/visualSettingsButton"), "OK");
    ASSERT_TRUE(product.shows("VisualSettingsView/tabWidget")) << product.logs();
    ASSERT_EQ(product.studio(std::string("click-text VisualSettingsView/tabWidget ") + outputTab), "OK");
    ASSERT_TRUE(product.shows("VisualSettingsView/outputResolution"));
    ASSERT_EQ(product.studio("keys VisualSettingsView/outputResolution End"), "OK");
    ASSERT_EQ(product.studio(std::string("type VisualSettingsView/outputWidth ") + width), "OK");
    ASSERT_EQ(product.studio("keys VisualSettingsView/outputWidth Return"), "OK");
    ASSERT_EQ(product.studio(std::string("type VisualSettingsView/outputHeight ") + height), "OK");
    ASSERT_EQ(product.studio("keys VisualSettingsView/outputHeight Return"), "OK");
}

// Opens the still's save dialog from the tool bar, types the name into it and presses Return, as a
// person saves.
void SaveStillAs(StudioInHost& product, std::filesystem::path const& still)
{
    ASSERT_EQ(product.studio("click-to-open MainView/screenshotSelection/SelectionDropDownViewButton"), "OK");
    ASSERT_TRUE(product.answerFileDialog(still.string())) << "no dialog asked where to save" << product.logs();
}

// Dark bars at the left and right edges of the render view and the picture between them, or (not
// `framed`) the picture across the whole view.
auto Letterboxed(bool framed)
{
    return [framed](std::vector<XWindow::Pixel> const& pixels, int width) {
        int const height = static_cast<int>(pixels.size()) / width;
        auto const dark = [&](int column, int row) {
            XWindow::Pixel const at = pixels[static_cast<std::size_t>(row * width + column)];
            return at.r + at.g + at.b < 30;
        };
        bool bars = true;
        bool edges = false;
        for (int const row : {height / 4, height / 2, 3 * height / 4}) {
            bool const left = dark(width / 20, row);
            bool const right = dark(width - 1 - width / 20, row);
            bars = bars && left && right;
            edges = edges || left || right;
        }
        return !dark(width / 2, height / 2) && (framed ? bars : !edges);
    };
}

// A still taller than the render view is wide, taken from the tool bar: while it is taken the view
// shows it at the still's proportions between dark bars, not squeezed into the view's; once it is
// cancelled in its progress window, the view is whole again.
TEST(StudioStillDialogInHost, WhileAStillIsTakenTheViewShowsItAtItsOwnProportions)
{
    Product product;
    ASSERT_TRUE(product.ready()) << product.logs();
    unsigned long const window = testing::WindowOf(product, "Render window");
    ASSERT_NE(window, 0ul) << product.logs();
    XWindow const view(static_cast<std::uint32_t>(window));
    ASSERT_TRUE(view.waitForPixels(Letterboxed(false))) << "the whole view first";
    ChooseStillSize(product, "Output", "420", "600");
    if (::testing::Test::HasFatalFailure()) {
        return;
    }
    SaveStillAs(product, product.folder() / "tall.png");
    if (::testing::Test::HasFatalFailure()) {
        return;
    }

    EXPECT_TRUE(view.waitForPixels(Letterboxed(true))) << "the still's picture between bars" << product.logs();
    ASSERT_TRUE(product.shows("ProgressDialog")) << product.logs();
    ASSERT_EQ(product.studio("click-text ProgressDialog Cancel"), "OK");
    EXPECT_TRUE(view.waitForPixels(Letterboxed(false))) << "the whole view again";
}

// The name typed into the dialog and Return pressed, as a person saves: the still is written there
// and a message says where, in words and in the person's language (the button's mark alone does
// not tell that it is done).
struct Saved {
    char const* language;
    char const* outputTab; // the visual settings' tab of the still's size
    char const* words; // the message's start, before the folder
};

void PrintTo(Saved const& saved, std::ostream* out)
{
    *out << saved.language;
}

class SavedStill : public ::testing::TestWithParam<Saved> {};

TEST_P(SavedStill, IsWrittenAndThePersonIsToldWhere)
{
    std::filesystem::path const home = Vistrel::testsupport::UsePrivateHome();
    std::filesystem::create_directories(home / ".config/Vistrel/VistrelApp");
    std::ofstream(home / ".config/Vistrel/VistrelApp/settings.json")
        << R"({"properties":{"language":")" << GetParam().language << R"("}})";
    Product product;
    ASSERT_TRUE(product.ready()) << product.logs();
    // A small still, 160 x 112: the test waits for its word, not for a large picture.
    ChooseStillSize(product, GetParam().outputTab, "160", "112");
    if (::testing::Test::HasFatalFailure()) {
        return;
    }

    std::filesystem::path const still = product.folder() / "front door.png";
    SaveStillAs(product, still);
    if (::testing::Test::HasFatalFailure()) {
        return;
    }

    std::string told;
    EXPECT_TRUE(product.studioUntil(
        "texts MessageBox", [&told](std::string const& answer) { return (told = answer).rfind("OK ", 0) == 0; }))
        << "no word came" << product.logs();
    EXPECT_NE(told.find(GetParam().words + product.folder().string() + "."), std::string::npos) << told;
    EXPECT_TRUE(std::filesystem::is_regular_file(still)) << product.logs();
    ASSERT_EQ(product.studio("keys MessageBox Return"), "OK");
    EXPECT_TRUE(product.studioUntil("visible MessageBox", [](std::string const& answer) { return answer == "OK 0"; }));
}

INSTANTIATE_TEST_SUITE_P(
    StudioStillDialogInHost, SavedStill,
    ::testing::Values(Saved{"en-US", "Output", "The screenshot is saved as \"front door.png\" in the folder "},
                      Saved{"de", "Ausgabe", "Der Screenshot ist gespeichert als „front door.png“ im Ordner "}),
    [](::testing::TestParamInfo<Saved> const& info) {
        return std::string(info.param.language) == "de" ? std::string("German") : std::string("English");
    });

} // namespace Vistrel::apptests::stilldialog
