// The host's Edit > Undo as a person uses it, across the real processes on the studio's desktop
// under openbox, with the host's window open: right after the start, the studio's settings stored
// in the document, Undo has nothing to take back (the menu item is greyed, and Ctrl+Z in the
// host's window leaves the document and the picture as they were); a colour chosen in the
// materials window opened from the host's toolbar is what Ctrl+Z then takes back, and the render
// view shows the block red again. A colour dialog closed without a choice stores nothing. A light
// placed from the lights window at night and taken back with Ctrl+Z goes from the model, the
// picture and the lights window, which no longer shows it for editing.
#include <gtest/gtest.h>

#include <QImage>

#include <string>

#include "StudioInHost.h"

namespace Vistrel::apptests::undoinhost {

using testing::ClickHostButton;
using testing::KeysInHostWindow;
using testing::StudioInHost;

// Frames each picture converges over: enough to tell red from blue.
constexpr int QuickFrames = 4;

class ProductWithHostWindow : private testing::SmallRenderView, public StudioInHost {
public:
    ProductWithHostWindow()
        : StudioInHost(Sun::Day, {{"VISTREL_HOST_WINDOW", "1"}})
    {
    }
};

// The block's red against its blue, in the middle of the picture where it stands.
double Redness(QImage const& picture)
{
    testing::MeanColour const block = testing::MeanColourOf(picture, 0.47, 0.42, 0.53, 0.5);
    return block.r - block.b;
}

// The colour dialog of the selected material, opened as a person clicks its swatch.
bool OpenColourDialog(StudioInHost& product)
{
    return product.studio("click MaterialsView/albedoColor") == "OK" && product.shows("CustomColorDialog/htmlField");
}

// A colour typed into that dialog, and on to the main window: the choice is saved into the host.
bool ChooseColour(StudioInHost& product, std::string const& html)
{
    return OpenColourDialog(product) && product.studio("type CustomColorDialog/htmlField " + html) == "OK"
           && product.studio("click MainView/renderArea") == "OK";
}

TEST(StudioUndoInHost, UndoRightAfterTheStartTakesNothingBackAndAfterAColourChosenTakesThatColourBack)
{
    ProductWithHostWindow product;
    ASSERT_TRUE(product.ready()) << product.logs();
    // The studio's default settings and the choice of them, kept in the document.
    std::string const stored = product.host("records Vistrel.EmbeddedSettings 2");
    ASSERT_EQ(stored, "RECORDS 2") << product.logs();
    EXPECT_EQ(product.host("undo-step"), "UNDO-STEP none") << "Edit > Undo is greyed at the start";
    QImage const red = product.capture("red", QuickFrames);
    ASSERT_FALSE(red.isNull()) << product.logs();
    EXPECT_GT(Redness(red), 20.0);

    // Ctrl+Z, then the materials window from the host's toolbar: once it shows, the host has
    // handled the key before the click, and nothing was taken back.
    ASSERT_TRUE(KeysInHostWindow(product, "ctrl+z"));
    ASSERT_TRUE(ClickHostButton(product, "OpenMaterialEditorCommand"));
    ASSERT_TRUE(product.studioUntil("texts MaterialsView", [](std::string const& a) {
        return a.find("Block") != std::string::npos;
    })) << product.studio("texts MaterialsView");
    EXPECT_EQ(product.host("records Vistrel.EmbeddedSettings"), stored) << "the studio's settings stay";
    EXPECT_EQ(product.host("colour Block"), "COLOUR 200 40 40");
    QImage const still = product.capture("unchanged", QuickFrames);
    ASSERT_FALSE(still.isNull()) << product.logs();
    EXPECT_NEAR(Redness(still), Redness(red), 10.0);

    // The person's edit: the block's colour, saved into the host's material as they move on to
    // the main window.
    ASSERT_EQ(product.studio("click-text MaterialsView/materialsList Block"), "OK");
    ASSERT_TRUE(product.shows("MaterialsView/albedoColor"));
    ASSERT_TRUE(ChooseColour(product, "#0a141e"));
    ASSERT_EQ(product.host("wait-colour Block 10 20 30"), "COLOUR 10 20 30");
    EXPECT_NE(product.host("undo-step"), "UNDO-STEP none");
    QImage blue = product.capture("blue", QuickFrames);
    for (int again = 0; again < 10 && !blue.isNull() && Redness(blue) >= Redness(red) - 20.0; ++again) {
        blue = product.capture("blue", QuickFrames);
    }
    ASSERT_FALSE(blue.isNull()) << product.logs();
    ASSERT_LT(Redness(blue), Redness(red) - 20.0);

    // Ctrl+Z in the host's window takes exactly that edit back: the block is red again, in the
    // host and in the picture.
    ASSERT_TRUE(KeysInHostWindow(product, "ctrl+z"));
    EXPECT_EQ(product.host("wait-colour Block 200 40 40"), "COLOUR 200 40 40") << product.logs();
    QImage undone = product.capture("undone", QuickFrames);
    for (int again = 0; again < 10 && !undone.isNull() && Redness(undone) < Redness(red) - 10.0; ++again) {
        undone = product.capture("undone", QuickFrames);
    }
    ASSERT_FALSE(undone.isNull()) << product.logs();
    EXPECT_NEAR(Redness(undone), Redness(red), 10.0);
}

// The colour dialog opened and closed without a choice, by Escape or by going on to the main
// window, leaves the document as it was: one Ctrl+Z in the host's window then takes back the colour
// chosen after them, and leaves nothing else to take back.
TEST(StudioUndoInHost, AColourDialogClosedWithoutAChoiceLeavesNoUndoStep)
{
    ProductWithHostWindow product;
    ASSERT_TRUE(product.ready()) << product.logs();
    std::string const stored = product.host("records Vistrel.EmbeddedSettings 2");
    ASSERT_EQ(stored, "RECORDS 2") << product.logs();
    ASSERT_TRUE(ClickHostButton(product, "OpenMaterialEditorCommand"));
    ASSERT_TRUE(product.studioUntil("texts MaterialsView", [](std::string const& a) {
        return a.find("Block") != std::string::npos;
    })) << product.studio("texts MaterialsView");
    ASSERT_EQ(product.studio("click-text MaterialsView/materialsList Block"), "OK");
    ASSERT_TRUE(product.shows("MaterialsView/albedoColor"));

    // Closed by Escape, then the main window; opened again and left for the main window.
    for (bool const escape : {true, false}) {
        SCOPED_TRACE(escape ? "Escape" : "the main window");
        ASSERT_TRUE(OpenColourDialog(product));
        if (escape) {
            ASSERT_EQ(product.studio("keys CustomColorDialog/htmlField Escape"), "OK");
            ASSERT_TRUE(
                product.studioUntil("visible CustomColorDialog", [](std::string const& a) { return a == "OK 0"; }));
        }
        ASSERT_EQ(product.studio("click MainView/renderArea"), "OK");
    }
    EXPECT_EQ(product.host("colour Block"), "COLOUR 200 40 40");

    // A colour chosen: the host's one step, after what the dialogs sent before it.
    ASSERT_TRUE(ChooseColour(product, "#0a141e"));
    ASSERT_EQ(product.host("wait-colour Block 10 20 30"), "COLOUR 10 20 30");
    EXPECT_EQ(product.host("undo-step"), "UNDO-STEP Edit Material");

    ASSERT_TRUE(KeysInHostWindow(product, "ctrl+z"));
    EXPECT_EQ(product.host("wait-colour Block 200 40 40"), "COLOUR 200 40 40") << product.logs();
    EXPECT_EQ(product.host("undo-step"), "UNDO-STEP none") << "nothing of the dialogs' to take back";
    EXPECT_EQ(product.host("records Vistrel.EmbeddedSettings"), stored);
}

TEST(StudioUndoInHost, UndoOfAPlacedLightTakesItOutOfTheModelThePictureAndTheLightsWindow)
{
    testing::UseSmallRenderView();
    StudioInHost product(StudioInHost::Sun::Night, {{"VISTREL_HOST_WINDOW", "1"}});
    ASSERT_TRUE(product.ready()) << product.logs();
    ASSERT_EQ(product.host("points-for-person"), "OK");
    ASSERT_TRUE(ClickHostButton(product, "OpenCustomObjectsWindowCommand"));
    ASSERT_TRUE(product.shows("ObjectsView/btnSpot"));
    // Frames a light's picture converges over (its light on the ground is gathered over them).
    constexpr int LightFrames = 8;
    QImage const dark = product.capture("dark", LightFrames);
    ASSERT_FALSE(dark.isNull()) << product.logs();

    ASSERT_EQ(product.studio("click ObjectsView/btnSpot"), "OK");
    ASSERT_EQ(product.host("wait-placed Vistrel.SpotLight"), "PLACED Vistrel.SpotLight") << product.logs();
    ASSERT_TRUE(product.shows("ObjectsView/spotLuminous")) << "the lights window shows the new light";
    QImage const lit = product.capture("lit", LightFrames);
    ASSERT_FALSE(lit.isNull());
    double const darkest = testing::Brightest(dark, 0.0, 0.0, 1.0, 1.0);
    ASSERT_GT(testing::Brightest(lit, 0.0, 0.0, 1.0, 1.0), darkest + 20.0) << "a light shines in the night";

    ASSERT_TRUE(KeysInHostWindow(product, "ctrl+z"));
    EXPECT_EQ(product.host("instances Vistrel.SpotLight 0"), "INSTANCES 0") << product.logs();
    EXPECT_TRUE(product.studioUntil("visible ObjectsView/spotLuminous", [](std::string const& a) {
        return a == "OK 0";
    })) << "the lights window still edits the light taken back";
    QImage undone = product.capture("undone", LightFrames);
    for (int again = 0;
         again < 10 && !undone.isNull() && testing::Brightest(undone, 0.0, 0.0, 1.0, 1.0) > darkest + 20.0; ++again) {
        undone = product.capture("undone", LightFrames);
    }
    ASSERT_FALSE(undone.isNull());
    EXPECT_LE(testing::Brightest(undone, 0.0, 0.0, 1.0, 1.0), darkest + 20.0) << "the light still shines";
}

} // namespace Vistrel::apptests::undoinhost
