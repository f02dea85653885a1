// The studio's panels driving the rendered scene across the real processes: the stand-in host
// with the real plug-in starts VistrelStudio, the test clicks and types into the studio's windows
// through its test automation socket and reads the render view's pictures back.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>
#include <string>

#include "StudioInHost.h"
#include "TestEnvironment.h"

namespace Vistrel::apptests::panelsinhost {

using namespace std::chrono_literals;
using testing::Brightest;
using testing::MeanBrightness;
using testing::StudioInHost;

bool Is(std::string const& answer, std::string const& expected)
{
    return answer == expected;
}

// Waits until the studio shows the widget.
bool Shows(StudioInHost& product, std::string const& path)
{
    return product.studioUntil("visible " + path, [](std::string const& answer) { return Is(answer, "OK 1"); });
}

// An "OK <number>" answer that holds `expected`.
bool HoldsNumber(std::string const& answer, double expected)
{
    return answer.rfind("OK ", 0) == 0 && std::abs(std::strtod(answer.c_str() + 3, nullptr) - expected) < 1e-4;
}

bool Contains(std::string const& answer, std::string const& part)
{
    return answer.rfind("OK", 0) == 0 && answer.find(part) != std::string::npos;
}

// The whole product with the small render view.
class Product : private testing::SmallRenderView, public StudioInHost {
public:
    explicit Product(Sun sun)
        : StudioInHost(sun)
    {
    }
};

// The channel refuses what it cannot do, and says why, without doing anything else.
TEST(StudioPanelsInHost, TheAutomationChannelRefusesBadLinesAndSaysWhy)
{
    Product product(StudioInHost::Sun::Day);
    ASSERT_TRUE(product.ready()) << product.logs();

    struct Refused {
        char const* line;
        char const* answer;
    };
    for (Refused const& row : {Refused{"dance MainView", "ERROR unknown command"},
                               Refused{"click MainView/../etc", "ERROR not a widget path: MainView/../etc"},
                               Refused{"click MainView/noSuchButton", "ERROR no widget MainView/noSuchButton"},
                               Refused{"keys MainView Hyper", "ERROR unknown key Hyper"},
                               Refused{"capture ../outside", "ERROR not a picture name"},
                               Refused{"capture quick 0", "ERROR not a frame count from 1 to 64"},
                               Refused{"capture quick 4x", "ERROR not a frame count from 1 to 64"},
                               Refused{"property g_SunPower;quit", "ERROR not a variable name"}}) {
        EXPECT_EQ(product.studio(row.line), row.answer) << row.line;
    }
    EXPECT_EQ(product.studio("visible VisualSettingsView"), "OK 0") << "not open yet";
    EXPECT_EQ(product.studio("visible MainView"), "OK 1");
    // A line longer than the channel takes ends the connection after its answer.
    EXPECT_EQ(product.studio("text " + std::string(5000, 'x')), "ERROR line too long");
}

// Pictures that show a colour or the sun's strength converge over a few frames.
constexpr int QuickFrames = 4;
// The spot light placed with two clicks on the ground stands in the ground's plane and shines
// along it at the block, so the ground meets its light edge-on: the block's face takes the light,
// and what lights the ground around is the light that face gives back, which the view's indirect
// light gathers over frames; the light's pictures are taken over eight frames.
constexpr int LightFrames = 8;

// The sun's brightness slider, moved with the keyboard, sets the renderer's variable and the
// picture's brightness.
TEST(StudioPanelsInHost, TheSunSliderDrivesTheRenderersVariableAndThePicture)
{
    Product product(StudioInHost::Sun::Day);
    ASSERT_TRUE(product.ready()) << product.logs();

    // The toolbar's button opens the visual settings; on their atmosphere tab the sun brightness
    // slider is taken to its lowest and then its highest end with the keyboard.
    ASSERT_EQ(product.studio("click MainView/visualSettingsButton"), "OK");
    ASSERT_TRUE(Shows(product, "VisualSettingsView/tabWidget"));
    ASSERT_EQ(product.studio("click-text VisualSettingsView/tabWidget Atmosphere"), "OK");
    ASSERT_TRUE(Shows(product, "VisualSettingsView/atmosphereSunBrightness"));
    std::string const slider = "VisualSettingsView/atmosphereSunBrightness/valueSlider";
    ASSERT_EQ(product.studio("keys " + slider + " Home"), "OK");
    EXPECT_TRUE(product.studioUntil("property g_SunPower", [](std::string const& a) { return HoldsNumber(a, 0.0); }))
        << product.studio("property g_SunPower");
    QImage const sunless = product.capture("sunless", QuickFrames);
    ASSERT_EQ(product.studio("keys " + slider + " End"), "OK");
    EXPECT_TRUE(product.studioUntil("property g_SunPower", [](std::string const& a) { return HoldsNumber(a, 5.0); }))
        << product.studio("property g_SunPower");
    QImage const glaring = product.capture("glaring", QuickFrames);
    ASSERT_FALSE(sunless.isNull()) << product.logs();
    ASSERT_FALSE(glaring.isNull());
    EXPECT_GT(MeanBrightness(glaring), MeanBrightness(sunless) + 10.0);
}

// At one in the night, with the camera synchronised, the host's view is turned up to the moon, low
// in the south-south-west where the sky stands at the model's date and place. The moon's disc
// shows at its real size; the visual settings' moon size slider, taken to its highest end with
// the keyboard, widens it tenfold across; the night sky brightness slider taken to its lowest end
// puts it out with the stars.
TEST(StudioPanelsInHost, TheMoonShowsAsWideAsTheMoonSizeSliderMakesItAndTheNightSkyBrightnessPutsItOut)
{
    Product product(StudioInHost::Sun::Night);
    ASSERT_TRUE(product.ready()) << product.logs();
    ASSERT_EQ(product.host("command EnableOrDisableCameraSyncCommand"), "OK");
    ASSERT_EQ(product.host("look 0 0 200 -389 -874 490"), "OK");
    // White pixels within a square of `half` pixels either side of the picture's middle, where
    // the moon stands: far brighter than the night sky (the stars under the automatic exposure
    // are as bright, but few of them fall in so small a square).
    auto const whiteNearTheMiddle = [](QImage const& picture, int half) {
        QImage const rgb = picture.convertToFormat(QImage::Format_RGB32);
        int count = 0;
        for (int row = rgb.height() / 2 - half; row <= rgb.height() / 2 + half; ++row) {
            for (int column = rgb.width() / 2 - half; column <= rgb.width() / 2 + half; ++column) {
                QRgb const p = rgb.pixel(column, row);
                count += std::min({qRed(p), qGreen(p), qBlue(p)}) > 160 ? 1 : 0;
            }
        }
        return count;
    };
    // The view turns once the host's camera has reached the studio: pictures are taken until the
    // moon shows in the middle (or twenty were taken).
    QImage real;
    for (int i = 0; i < 20 && (real.isNull() || whiteNearTheMiddle(real, 2) == 0); ++i) {
        real = product.capture("moon" + std::to_string(i), QuickFrames);
        ASSERT_FALSE(real.isNull()) << product.logs();
    }
    EXPECT_GT(whiteNearTheMiddle(real, 2), 0) << "the moon at its real size, less than a pixel wide";
    int const realSize = whiteNearTheMiddle(real, 20);

    ASSERT_EQ(product.studio("click MainView/visualSettingsButton"), "OK");
    ASSERT_TRUE(Shows(product, "VisualSettingsView/tabWidget"));
    // On the tab, the slider taken to one end with the key until the renderer's variable holds
    // `value`; then a picture.
    auto const slide = [&](char const* tab, std::string const& slider, char const* key, char const* variable,
                           double value, char const* name) {
        EXPECT_EQ(product.studio(std::string("click-text VisualSettingsView/tabWidget ") + tab), "OK");
        EXPECT_TRUE(Shows(product, "VisualSettingsView/" + slider));
        EXPECT_EQ(product.studio("keys VisualSettingsView/" + slider + "/valueSlider " + key), "OK");
        std::string const property = std::string("property ") + variable;
        EXPECT_TRUE(product.studioUntil(property, [value](std::string const& a) { return HoldsNumber(a, value); }))
            << product.studio(property);
        return product.capture(name, QuickFrames);
    };
    QImage const wide = slide("Sky", "skyClearMoonSize", "End", "r_moonSize", 10.0, "widemoon");
    ASSERT_FALSE(wide.isNull());
    // Ten times as wide: a disc of some eight pixels in radius.
    EXPECT_GT(whiteNearTheMiddle(wide, 20), realSize + 120) << realSize;
    EXPECT_GT(whiteNearTheMiddle(wide, 5), 100) << "the disc fills the middle";

    QImage const dark = slide("Atmosphere", "atmosphereNightSkyBrightness", "Home", "g_moonPower", 0.0, "nomoon");
    ASSERT_FALSE(dark.isNull());
    EXPECT_EQ(whiteNearTheMiddle(dark, 20), 0) << "no moon without the night sky's light";
}

// A view made or renamed in the views panel becomes a scene of the host's model, and a scene the
// host adds or deletes comes and goes in the panel. (The panel deletes no view of its own: the
// host's scenes are deleted in the host.)
TEST(StudioPanelsInHost, ViewsMadeInThePanelAndScenesAddedInTheHostReachTheOtherEnd)
{
    Product product(StudioInHost::Sun::Day);
    ASSERT_TRUE(product.ready()) << product.logs();
    std::string const panel = "MainView/ViewManagementView";
    auto const listed = [&product, &panel] { return product.studio("texts " + panel); };
    ASSERT_EQ(product.studio("click MainView/viewManagementButton"), "OK");
    ASSERT_TRUE(Shows(product, panel + "/createView"));
    EXPECT_TRUE(product.studioUntil("texts " + panel, [](std::string const& a) { return Contains(a, "Top"); }))
        << listed();

    // The one view's edit button, its new name and save.
    ASSERT_EQ(product.studio("click " + panel + "/viewsEditButton"), "OK");
    ASSERT_TRUE(Shows(product, panel + "/save"));
    ASSERT_EQ(product.studio("type " + panel + "/viewsNameEdit Overview"), "OK");
    ASSERT_EQ(product.studio("click " + panel + "/save"), "OK");
    EXPECT_EQ(product.host("wait-scene Overview"), "OK") << product.host("scenes") << product.logs();

    ASSERT_TRUE(Shows(product, panel + "/createView"));
    ASSERT_EQ(product.studio("click " + panel + "/createView"), "OK");
    ASSERT_EQ(product.studio("type " + panel + "/viewsNameEdit Terrace"), "OK");
    ASSERT_EQ(product.studio("click " + panel + "/create"), "OK");
    EXPECT_EQ(product.host("wait-scene Terrace"), "OK") << product.host("scenes") << product.logs();
    EXPECT_EQ(product.host("scenes"), "SCENES Overview|Terrace");

    ASSERT_EQ(product.host("add-scene Garden"), "OK");
    EXPECT_TRUE(product.studioUntil("texts " + panel, [](std::string const& a) { return Contains(a, "Garden"); }))
        << listed();
    ASSERT_EQ(product.host("delete-scene Terrace"), "OK");
    EXPECT_TRUE(product.studioUntil("texts " + panel, [](std::string const& a) {
        return a.find("Terrace") == std::string::npos && Contains(a, "Overview") && Contains(a, "Garden");
    })) << listed();
}

// A person turns the host's view close to the block, keeps it as a scene and goes back to the
// first scene. A click on the new view in the views panel selects its scene in the host and
// brings the render view close to the block: the red block fills far more of the picture.
TEST(StudioPanelsInHost, AViewClickedInTheViewsPanelSelectsItsSceneAndMovesThePicture)
{
    Product product(StudioInHost::Sun::Day);
    ASSERT_TRUE(product.ready()) << product.logs();
    std::string const panel = "MainView/ViewManagementView";
    ASSERT_EQ(product.studio("click MainView/viewManagementButton"), "OK");
    ASSERT_TRUE(Shows(product, panel + "/createView"));
    ASSERT_EQ(product.host("look 0 -260 140 0 0 40"), "OK");
    ASSERT_EQ(product.host("add-scene Close"), "OK");
    ASSERT_EQ(product.host("select-scene Top"), "OK");
    EXPECT_TRUE(product.studioUntil("texts " + panel, [](std::string const& a) { return Contains(a, "Close"); }))
        << product.studio("texts " + panel);
    // The block's pixels, counted: the picture's mean would follow the sky as well, which a wider
    // field of view than the host's shows around the block.
    auto const redPixels = [](QImage const& picture) {
        int count = 0;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                QColor const pixel = picture.pixelColor(x, y);
                count += pixel.red() - std::max(pixel.green(), pixel.blue()) > 80 ? 1 : 0;
            }
        }
        return count;
    };
    QImage const far = product.capture("far", QuickFrames);
    ASSERT_FALSE(far.isNull()) << product.logs();

    ASSERT_EQ(product.studio("click-text " + panel + " Close"), "OK");
    EXPECT_EQ(product.host("wait-selected-scene Close"), "SCENE Close") << product.logs();
    // The camera flies there: pictures are taken until one shows it arrived. Each picture takes
    // some frames, and a flight lasts fewer pictures than this on a quiet machine, fewer still on a
    // loaded one, where each picture takes longer.
    int const before = redPixels(far);
    int seen = before;
    for (int i = 0; seen <= 4 * before && i < 200; ++i) {
        QImage const close = product.capture("close" + std::to_string(i), QuickFrames);
        ASSERT_FALSE(close.isNull());
        seen = redPixels(close);
    }
    EXPECT_GT(before, 0) << "the far view shows the block";
    EXPECT_GT(seen, 4 * before) << product.logs();
}

// At night: the objects panel's spot light button starts the host's placement tool; the light
// put down on the ground before the block and right of it, shining at the block, with two clicks
// stands in the host's model with its proxy geometry and shines in the picture on the block's
// face, and its brightness turned up in the panel lights the ground around it. A light standing
// on the ground meets the ground edge-on: what lights the ground is the light the block's face
// gives back. The renderer's exposure follows the whole picture, so the light's place is measured
// against the picture's own mean.
TEST(StudioPanelsInHost, ALightPlacedFromTheObjectsPanelAndEditedThereShinesInTheRenderedPicture)
{
    Product product(StudioInHost::Sun::Night);
    ASSERT_TRUE(product.ready()) << product.logs();
    ASSERT_EQ(product.host("command OpenCustomObjectsWindowCommand"), "OK");
    ASSERT_TRUE(Shows(product, "ObjectsView/btnSpot"));
    QImage const dark = product.capture("dark", QuickFrames);
    ASSERT_FALSE(dark.isNull()) << product.logs();
    // Where the light lands in the picture: right of the block in the middle.
    auto const nearLight = [](QImage const& picture) { return Brightest(picture, 0.55, 0.35, 0.75, 0.65); };
    auto const groundNearLight = [](QImage const& picture) {
        return MeanBrightness(picture, 0.55, 0.35, 0.75, 0.65) - MeanBrightness(picture);
    };

    std::string const drawn = product.host("updates");
    ASSERT_EQ(product.studio("click ObjectsView/btnSpot"), "OK");
    ASSERT_EQ(product.host("place 200 -250 0 0"), "PLACED Vistrel.SpotLight") << product.logs();
    // The light stands in the host's model with its proxy geometry, the mesh a designer sees.
    std::string const faces = product.host("faces Vistrel.SpotLight");
    ASSERT_EQ(faces.rfind("FACES ", 0), 0U) << faces;
    EXPECT_GT(std::stoi(faces.substr(6)), 0) << faces;
    EXPECT_NE(product.host("wait-updates " + drawn.substr(drawn.find(' ') + 1)), drawn);
    ASSERT_TRUE(Shows(product, "ObjectsView/spotLuminous")) << product.logs();
    QImage const lit = product.capture("lit", LightFrames);
    ASSERT_FALSE(lit.isNull());
    EXPECT_GT(nearLight(lit), nearLight(dark) + 20.0);

    std::string const before = product.host("updates");
    ASSERT_EQ(product.studio("keys ObjectsView/spotLuminous/valueSlider End"), "OK");
    EXPECT_NE(product.host("wait-updates " + before.substr(before.find(' ') + 1)), before);
    QImage const brighter = product.capture("brighter", LightFrames);
    ASSERT_FALSE(brighter.isNull());
    EXPECT_GT(groundNearLight(brighter), groundNearLight(lit) + 4.0);
}

// At night a person adds a spot light and then a rectangular one from the objects window. The
// stand-in host has no view to point into, so it puts each down where its view looks (as it
// does for a person): the light stands in the host's model, the objects window shows its values
// and the picture is lit where none was before.
TEST(StudioPanelsInHost, LightsAddedFromTheObjectsWindowStandInTheModelTheWindowAndThePicture)
{
    Product product(StudioInHost::Sun::Night);
    ASSERT_TRUE(product.ready()) << product.logs();
    ASSERT_EQ(product.host("points-for-person"), "OK");
    ASSERT_EQ(product.host("command OpenCustomObjectsWindowCommand"), "OK");
    ASSERT_TRUE(Shows(product, "ObjectsView/btnSpot"));
    QImage const dark = product.capture("dark", QuickFrames);
    ASSERT_FALSE(dark.isNull()) << product.logs();
    // The pixels a new light brightened: those of `lit` whose largest channel rose over `before`'s
    // by more than 64 levels. At the host's field of view of 35 degrees each light brightens some
    // 400 pixels of the 19 200 (some 70 at 90 degrees), where two pictures of the same lights
    // differ so in a few.
    auto const brightened = [](QImage const& before, QImage const& lit) {
        QImage const x = before.convertToFormat(QImage::Format_RGB32);
        QImage const y = lit.convertToFormat(QImage::Format_RGB32).scaled(x.size());
        int count = 0;
        for (int row = 0; row < x.height(); ++row) {
            for (int column = 0; column < x.width(); ++column) {
                QRgb const p = x.pixel(column, row);
                QRgb const q = y.pixel(column, row);
                count += std::max({qRed(q) - qRed(p), qGreen(q) - qGreen(p), qBlue(q) - qBlue(p)}) > 64 ? 1 : 0;
            }
        }
        return count;
    };

    struct Light {
        char const* button;
        char const* definition;
        char const* shown;
        char const* picture;
    };
    QImage before = dark;
    for (Light const& light : {Light{"btnSpot", "Vistrel.SpotLight", "ObjectsView/spotLuminous", "spot"},
                               Light{"btnRect", "Vistrel.RectangularLight", "ObjectsView/rectLuminous", "rectangle"}}) {
        SCOPED_TRACE(light.definition);
        std::string const drawn = product.host("updates");
        ASSERT_EQ(product.studio(std::string("click ObjectsView/") + light.button), "OK");
        ASSERT_EQ(product.host(std::string("wait-placed ") + light.definition),
                  std::string("PLACED ") + light.definition)
            << product.logs();
        EXPECT_NE(product.host("wait-updates " + drawn.substr(drawn.find(' ') + 1)), drawn);
        EXPECT_TRUE(Shows(product, light.shown)) << "the objects window shows the new light";
        QImage const lit = product.capture(light.picture, LightFrames);
        ASSERT_FALSE(lit.isNull());
        EXPECT_GT(Brightest(lit, 0.0, 0.0, 1.0, 1.0), Brightest(dark, 0.0, 0.0, 1.0, 1.0) + 20.0)
            << "a light shines in the night";
        EXPECT_GE(brightened(before, lit), 20) << "the new light changed the picture";
        before = lit;
    }
}

// The pixels of a picture brighter than one and a half times the median of their eight
// neighbours and than it by `margin` levels: speckles, not edges or gradients.
int Speckles(QImage const& picture, int margin)
{
    QImage const rgb = picture.convertToFormat(QImage::Format_RGB32);
    auto const luminance = [&rgb](int column, int row) {
        QRgb const p = rgb.pixel(column, row);
        return 0.2126 * qRed(p) + 0.7152 * qGreen(p) + 0.0722 * qBlue(p);
    };
    int count = 0;
    for (int row = 1; row + 1 < rgb.height(); ++row) {
        for (int column = 1; column + 1 < rgb.width(); ++column) {
            std::array<double, 8> around{};
            std::size_t n = 0;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    if (dx != 0 || dy != 0) {
                        around[n++] = luminance(column + dx, row + dy);
                    }
                }
            }
            std::nth_element(around.begin(), around.begin() + 4, around.end());
            double const own = luminance(column, row);
            count += own > 1.5 * around[4] && own > around[4] + margin ? 1 : 0;
        }
    }
    return count;
}

// At night a person adds a spot light from the objects window; the host puts it down on the
// ground before the red block, shining at it. The block's face beside the light glows thousands of
// times brighter than the ground, whose diffuse rays seldom find it: the converged picture shows
// the ground lit around the light without speckles. Turned to the sky over the horizon, the
// view's coarse picture shows the stars as a few points, not a sky filled with dots.
TEST(StudioPanelsInHost, ASpotLightAddedAtNightLightsTheGroundWithoutSpecklesUnderAFewStars)
{
    Product product(StudioInHost::Sun::Night);
    ASSERT_TRUE(product.ready()) << product.logs();
    ASSERT_EQ(product.host("points-for-person"), "OK");
    ASSERT_EQ(product.host("command OpenCustomObjectsWindowCommand"), "OK");
    ASSERT_TRUE(Shows(product, "ObjectsView/btnSpot"));
    std::string const drawn = product.host("updates");
    ASSERT_EQ(product.studio("click ObjectsView/btnSpot"), "OK");
    ASSERT_EQ(product.host("wait-placed Vistrel.SpotLight"), "PLACED Vistrel.SpotLight") << product.logs();
    EXPECT_NE(product.host("wait-updates " + drawn.substr(drawn.find(' ') + 1)), drawn);
    // Converged over the renderer's own count of frames, as the view rests.
    QImage const lit = product.capture("nightspot");
    ASSERT_FALSE(lit.isNull()) << product.logs();
    EXPECT_GT(Brightest(lit, 0.0, 0.0, 1.0, 1.0), 200.0) << "the light shines";
    // Without a bound on the rays' light some four hundred pixels are speckles.
    EXPECT_LE(Speckles(lit, 24), 20) << "the ground is lit without speckles";

    ASSERT_EQ(product.host("command EnableOrDisableCameraSyncCommand"), "OK");
    ASSERT_EQ(product.host("look 0 -900 200 0 3000 500"), "OK");
    // The view turns once the host's camera has reached the studio: pictures are taken until
    // the night sky darkens its upper part (or twenty were taken).
    QImage sky;
    for (int i = 0; i < 20 && (sky.isNull() || MeanBrightness(sky, 0.0, 0.0, 1.0, 0.3) > 15.0); ++i) {
        sky = product.capture("nightturn" + std::to_string(i), QuickFrames);
        ASSERT_FALSE(sky.isNull()) << product.logs();
    }
    sky = product.capture("nightsky");
    ASSERT_FALSE(sky.isNull()) << product.logs();
    QImage const upper = sky.copy(0, 0, sky.width(), sky.height() / 2);
    // Drawn as bright as their cores in the coarse picture some two hundred stars filled it.
    EXPECT_GE(Speckles(upper, 16), 1) << "stars shine";
    EXPECT_LE(Speckles(upper, 16), 100) << "a few stars, not a sky of dots";
}

// The materials window opened from the host lists the host model's materials; the block's
// colour chosen in its colour dialog is saved into the host's material when the person moves on
// to the main window, and the rendered block turns from red to the dark blue-grey.
TEST(StudioPanelsInHost, AColourChosenInTheMaterialsWindowRecoloursTheHostsMaterialAndThePicture)
{
    Product product(StudioInHost::Sun::Day);
    ASSERT_TRUE(product.ready()) << product.logs();
    // Where the block lands in the picture: its middle.
    auto const redness = [](QImage const& picture) {
        testing::MeanColour const block = testing::MeanColourOf(picture, 0.47, 0.42, 0.53, 0.5);
        return block.r - block.b;
    };
    QImage const red = product.capture("red", QuickFrames);
    ASSERT_FALSE(red.isNull()) << product.logs();
    EXPECT_GT(redness(red), 20.0);

    ASSERT_EQ(product.host("command OpenMaterialEditorCommand"), "OK");
    ASSERT_TRUE(product.studioUntil("texts MaterialsView", [](std::string const& a) { return Contains(a, "Block"); }))
        << product.studio("texts MaterialsView");
    EXPECT_TRUE(Contains(product.studio("texts MaterialsView"), "Ground"));
    ASSERT_EQ(product.studio("click-text MaterialsView/materialsList Block"), "OK");
    ASSERT_TRUE(Shows(product, "MaterialsView/albedoColor"));
    ASSERT_EQ(product.studio("click MaterialsView/albedoColor"), "OK");
    ASSERT_TRUE(Shows(product, "CustomColorDialog/htmlField"));
    EXPECT_EQ(product.studio("text CustomColorDialog/htmlField"), "OK #c82828") << "the block's colour";
    ASSERT_EQ(product.studio("type CustomColorDialog/htmlField #0a141e"), "OK");
    std::string const drawn = product.host("updates");
    ASSERT_EQ(product.studio("click MainView/renderArea"), "OK");
    EXPECT_TRUE(product.studioUntil("visible CustomColorDialog", [](std::string const& a) { return Is(a, "OK 0"); }));
    EXPECT_EQ(product.host("colour Block"), "COLOUR 10 20 30");
    EXPECT_NE(product.host("wait-updates " + drawn.substr(drawn.find(' ') + 1)), drawn);
    // The update waited for may be an earlier one of the same edit (the window's selection, say):
    // the colour's own reaches the picture within a few more.
    QImage recoloured = product.capture("recoloured", QuickFrames);
    for (int again = 0; again < 10 && !recoloured.isNull() && redness(recoloured) >= redness(red) - 20.0; ++again) {
        recoloured = product.capture("recoloured", QuickFrames);
    }
    ASSERT_FALSE(recoloured.isNull());
    EXPECT_LT(redness(recoloured), redness(red) - 20.0);
}

// A material chosen in the materials window, as a person picks one to look at: the plug-in hears it
// as the current material, a plain event of its trace (the host's console), not a warning that the
// terminal would show at every choice.
TEST(StudioPanelsInHost, AMaterialChosenInTheMaterialsWindowIsNoWarning)
{
    Product product(StudioInHost::Sun::Day);
    ASSERT_TRUE(product.ready()) << product.logs();
    ASSERT_EQ(product.host("command OpenMaterialEditorCommand"), "OK");
    ASSERT_TRUE(product.studioUntil("texts MaterialsView", [](std::string const& a) { return Contains(a, "Ground"); }))
        << product.studio("texts MaterialsView");
    ASSERT_EQ(product.studio("click-text MaterialsView/materialsList Ground"), "OK");
    ASSERT_TRUE(Shows(product, "MaterialsView/albedoColor"));
    std::string heard;
    // Each question to the studio lets the link carry the choice on.
    EXPECT_TRUE(product.studioUntil("visible MaterialsView",
                                    [&](std::string const&) {
                                        std::string const logs = product.logs();
                                        std::size_t const at = logs.find("OnMaterialSetCurrent");
                                        if (at != std::string::npos) {
                                            std::size_t const start = logs.rfind('\n', at) + 1;
                                            heard = logs.substr(start, logs.find('\n', at) - start);
                                        }
                                        return !heard.empty();
                                    }))
        << "the plug-in did not hear the choice" << product.logs();
    EXPECT_EQ(heard.find(".WARNING]"), std::string::npos) << heard;
    EXPECT_NE(heard.find(".INFO]"), std::string::npos) << heard;
}

// The sums of the brightness steps between neighbouring pixels across and down inside the
// region: stripes across the picture step down, stripes down it step across.
std::pair<double, double> BrightnessSteps(QImage const& picture, double left, double top, double right, double bottom)
{
    int const x0 = static_cast<int>(left * picture.width()), x1 = static_cast<int>(right * picture.width());
    int const y0 = static_cast<int>(top * picture.height()), y1 = static_cast<int>(bottom * picture.height());
    double across = 0.0, down = 0.0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            int const here = qGray(picture.pixel(x, y));
            across += std::abs(qGray(picture.pixel(x + 1, y)) - here);
            down += std::abs(qGray(picture.pixel(x, y + 1)) - here);
        }
    }
    return {across, down};
}

// A texture's rotation typed in degrees in the materials window goes to the plug-in in the host,
// which hands the material to the renderer: 90 turns the block's stripes a quarter.
TEST(StudioPanelsInHost, ARotationTypedInTheMaterialsWindowTurnsTheTextureAQuarter)
{
    Product product(StudioInHost::Sun::Day);
    ASSERT_TRUE(product.ready()) << product.logs();
    std::filesystem::path const file = product.folder() / "stripes.png";
    QImage stripes(8, 8, QImage::Format_RGB32);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            stripes.setPixelColor(x, y, y % 4 < 2 ? Qt::black : Qt::white);
        }
    }
    ASSERT_TRUE(stripes.save(QString::fromStdString(file.string())));
    ASSERT_EQ(product.host("set-texture Block " + file.string()), "OK");

    ASSERT_EQ(product.host("command OpenMaterialEditorCommand"), "OK");
    ASSERT_TRUE(product.studioUntil("texts MaterialsView", [](std::string const& a) { return Contains(a, "Block"); }))
        << product.studio("texts MaterialsView");
    ASSERT_EQ(product.studio("click-text MaterialsView/materialsList Block"), "OK");
    ASSERT_TRUE(product.studioUntil("text MaterialsView/albedoTexture/fileLinkButton", [](std::string const& a) {
        return Contains(a, "str");
    })) << product.studio("text MaterialsView/albedoTexture/fileLinkButton");
    // The file's name opens the texture's own editor.
    ASSERT_EQ(product.studio("click MaterialsView/albedoTexture/fileLinkButton"), "OK");
    ASSERT_TRUE(Shows(product, "MaterialsView/texture0/transformEnabled"));
    std::string drawn = product.host("updates");
    ASSERT_EQ(product.studio("click MaterialsView/texture0/transformEnabled"), "OK");
    EXPECT_NE(product.host("wait-updates " + drawn.substr(drawn.find(' ') + 1)), drawn);
    QImage const straight = product.capture("straight", QuickFrames);
    ASSERT_FALSE(straight.isNull());

    drawn = product.host("updates");
    ASSERT_EQ(product.studio("type MaterialsView/texture0/transformRotation/valueEditor 90"), "OK");
    ASSERT_EQ(product.studio("keys MaterialsView/texture0/transformRotation/valueEditor Return"), "OK");
    EXPECT_NE(product.host("wait-updates " + drawn.substr(drawn.find(' ') + 1)), drawn);
    QImage const turned = product.capture("turned", QuickFrames);
    ASSERT_FALSE(turned.isNull());
    auto const [straightAcross, straightDown] = BrightnessSteps(straight, 0.44, 0.38, 0.56, 0.52);
    auto const [turnedAcross, turnedDown] = BrightnessSteps(turned, 0.44, 0.38, 0.56, 0.52);
    // Measured here: about 2,000 across and 15,000 down before, the other way round after.
    EXPECT_GT(straightDown, 4.0 * straightAcross) << "stripes across the block";
    EXPECT_GT(turnedAcross, 4.0 * turnedDown) << "stripes down the block";
}

// The about box opened from the host names the day the application was built, which the build
// wrote into the application's information list, and tells the truth about usage data.
TEST(StudioPanelsInHost, TheAboutBoxShowsTheDayTheApplicationWasBuilt)
{
    Product product(StudioInHost::Sun::Day);
    ASSERT_TRUE(product.ready()) << product.logs();
    std::filesystem::path const list = vistrel::testing::binaryDir() / "VistrelStudio.app" / "Contents" / "Info.plist";
    std::ifstream stream(list);
    std::string const text((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    std::size_t const key = text.find("<key>VersionBuildDate</key>");
    ASSERT_NE(key, std::string::npos) << list;
    std::size_t const start = text.find("<string>", key) + 8;
    std::string const date = text.substr(start, text.find("</string>", start) - start);
    ASSERT_EQ(date.size(), 10u) << date;
    EXPECT_EQ(date[4], '-');
    EXPECT_EQ(date[7], '-');

    ASSERT_EQ(product.host("command OpenAboutCommand"), "OK");
    ASSERT_TRUE(Shows(product, "About/date"));
    EXPECT_EQ(product.studio("text About/date"), "OK  - " + date);
    // Named after the product, and without the usage statistics (not configured in the tests'
    // builds) it ticks no "Send Personalized Usage Data": it says that none is sent.
    EXPECT_EQ(product.studio("text About"), "OK About Vistrel");
    EXPECT_EQ(product.studio("visible About/sendPersonalizedData"), "OK 0");
    EXPECT_EQ(product.studio("text About/noUsageData"), "OK This build sends no usage data.");
}

} // namespace Vistrel::apptests::panelsinhost
