// The host's camera, projection and sun reach the renderer: the plug-in peer sends the views
// tasks to VistrelStudio with its main view open, and the application's log shows what the
// renderer reports back after each change. The camera and sun a person changes in the render
// view go back to the host: the peer shows the tasks it receives.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <regex>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

#include "StudioWithMainView.h"
#include "XWindow.h"
#include "views/OneLineJson.h"

using namespace Vistrel::ViewManagement;
using Vistrel::ViewModel::OneLineJson;

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

CameraPose pose(Vistrel::Vector3 position, Vistrel::Quaternion orientation)
{
    CameraPose value;
    value.Position = position;
    value.Orientation = orientation;
    return value;
}

Camera perspective(float angle, FieldOfViewOrientation orientation)
{
    Camera camera;
    camera.FieldOfView.Angle = angle;
    camera.FieldOfView.Orientation = orientation;
    return camera;
}

// The numbers of a JSON text, in order, and the text with each of them as '#'.
std::pair<std::vector<double>, std::string> numbersOf(std::string const& text)
{
    static std::regex const number(R"(-?[0-9]+(\.[0-9]+)?([eE][-+]?[0-9]+)?)");
    std::vector<double> numbers;
    std::string shape;
    auto last = text.cbegin();
    for (std::sregex_iterator it(text.begin(), text.end(), number), end; it != end; ++it) {
        shape.append(last, (*it)[0].first);
        shape += '#';
        numbers.push_back(std::stod(it->str()));
        last = (*it)[0].second;
    }
    shape.append(last, text.cend());
    return {numbers, shape};
}

// Whether the log line ends with `expected`'s JSON text, its numbers within a float's rounding:
// the renderer keeps the camera in single precision and may give a value back from its own
// matrices a step of the last digit away (0.49999994 for 0.5).
::testing::AssertionResult reports(std::string const& line, std::string const& expected)
{
    auto const start = line.find('{');
    if (start == std::string::npos) {
        return ::testing::AssertionFailure() << "no record in " << line;
    }
    auto const [got, gotShape] = numbersOf(line.substr(start));
    auto const [want, wantShape] = numbersOf(expected);
    if (gotShape != wantShape || got.size() != want.size()) {
        return ::testing::AssertionFailure() << line << "\n  expected " << expected;
    }
    for (std::size_t i = 0; i < got.size(); ++i) {
        if (std::abs(got[i] - want[i]) > 1e-6 * std::max(1.0, std::abs(want[i]))) {
            return ::testing::AssertionFailure() << line << "\n  expected " << expected;
        }
    }
    return ::testing::AssertionSuccess();
}

// The value of a task the peer received ("GOT <type> <payload in hex>").
template <class T>
T payloadOf(std::string const& line)
{
    Vistrel::testing::Bytes const bytes = Vistrel::testing::Unhex(line.substr(line.rfind(' ') + 1));
    T value{};
    Vistrel::CerealSerialisable<T> wrapper(value);
    char* cursor = const_cast<char*>(bytes.data());
    wrapper.deSerialise(&cursor, bytes.size());
    return value;
}

} // namespace

// The views tasks go to the application's views model.
class ViewSync : public Vistrel::testing::StudioWithMainView {
protected:
    template <class T>
    void send(char const* method, T const& value)
    {
        StudioWithMainView::send(std::string("ViewManagementVISTREL::") + method, value);
    }

    // Holds U down in the render view (X key code 30), which turns the hours back, until the host
    // hears a sun; that sun with the line it came in.
    template <class Sun>
    std::optional<std::pair<Sun, std::string>> sunTheHourKeysSet(Vistrel::testing::XWindow const& render)
    {
        using namespace std::chrono_literals;
        render.sendKey(30, true);
        auto const line = peer->readLineStartingWith("GOT ViewManagementPLUGIN::syncSunPosition ");
        render.sendKey(30, false);
        EXPECT_TRUE(line) << "the host heard no sun";
        if (!line) {
            return std::nullopt;
        }
        SunPosition const told = payloadOf<SunPosition>(*line);
        EXPECT_TRUE(std::holds_alternative<Sun>(told)) << *line;
        if (!std::holds_alternative<Sun>(told)) {
            return std::nullopt;
        }
        return std::make_pair(std::get<Sun>(told), *line);
    }
};

TEST_F(ViewSync, TheRendererReportsTheHostsCameraProjectionAndSun)
{
    CameraPose const moved = pose({1.5, -2.25, 3.0}, {0.5, 0.5, 0.5, 0.5});
    send("syncCameraPose", moved);
    auto line = lineWith("syncCameraPose(): the renderer's camera pose: ");
    ASSERT_TRUE(line);
    EXPECT_TRUE(reports(*line, OneLineJson(moved)));

    for (Camera const& camera : {perspective(0.75f, FieldOfViewOrientation::Vertical),
                                 perspective(1.25f, FieldOfViewOrientation::Horizontal)}) {
        send("syncCameraProjection", camera);
        // The projection changes; the pose stays.
        line = lineWith("syncCameraProjection(): the renderer's camera pose: ");
        ASSERT_TRUE(line);
        EXPECT_TRUE(reports(*line, OneLineJson(moved)));
        line = lineWith("syncCameraProjection(): the renderer's projection: ");
        ASSERT_TRUE(line);
        EXPECT_TRUE(reports(*line, OneLineJson(camera)));
    }

    PlaceAndTimeSunPosition place;
    place.Latitude = 48.5f;
    place.Longitude = 11.5f;
    place.NorthAngle = 0.25f;
    place.LocalTime.Timestamp = 1438387200; // 2015-08-01 00:00 UTC
    for (std::int32_t const offset : {7200, 19800, -3600}) {
        place.LocalTime.Offset = offset;
        send("syncSunPosition", SunPosition(place));
        line = lineWith("syncSunPosition(): the renderer's sun: ");
        ASSERT_TRUE(line);
        EXPECT_TRUE(reports(*line, OneLineJson(SunPosition(place))));
    }
    SunPosition const overhead = ExplicitSunPosition{0.0f, 0.0f};
    send("syncSunPosition", overhead);
    line = lineWith("syncSunPosition(): the renderer's sun: ");
    ASSERT_TRUE(line);
    EXPECT_TRUE(reports(*line, OneLineJson(overhead)));
}

TEST_F(ViewSync, ValuesThatAreNoCameraOrSunAreRefusedAndChangeNothing)
{
    CameraPose const good = pose({4.0, 5.0, 6.0}, {0.0, 0.0, 0.0, 1.0});
    Camera const lens = perspective(1.0f, FieldOfViewOrientation::Horizontal);
    send("syncCameraPose", good);
    ASSERT_TRUE(lineWith("syncCameraPose(): the renderer's camera pose: "));
    send("syncCameraProjection", lens);
    ASSERT_TRUE(lineWith("syncCameraProjection(): the renderer's projection: "));

    send("syncCameraPose", pose({NaN, 0.0, 0.0}, {0.0, 0.0, 0.0, 1.0}));
    auto line = lineWith("syncCameraPose(): refused");
    ASSERT_TRUE(line);
    EXPECT_NE(line->find("not a finite number"), std::string::npos) << *line;

    send("syncCameraPose", pose({1.0, 1.0, 1.0}, {0.0, 0.0, 0.0, 0.0}));
    line = lineWith("syncCameraPose(): refused");
    ASSERT_TRUE(line);
    EXPECT_NE(line->find("zero length"), std::string::npos) << *line;

    for (float const angle : {std::numeric_limits<float>::quiet_NaN(), -1.0f, 4.0f}) {
        Camera bad = lens;
        bad.FieldOfView.Angle = angle;
        bad.OrthoWindow.x = 1.0; // not the default camera, which stands for the current one
        send("syncCameraProjection", bad);
        ASSERT_TRUE(lineWith("syncCameraProjection(): refused")) << angle;
    }

    PlaceAndTimeSunPosition nowhere;
    nowhere.Latitude = std::numeric_limits<float>::quiet_NaN();
    send("syncSunPosition", SunPosition(nowhere));
    ASSERT_TRUE(lineWith("syncSunPosition(): refused"));
    PlaceAndTimeSunPosition never;
    never.LocalTime.Timestamp = std::numeric_limits<std::int64_t>::max();
    never.LocalTime.Offset = 3600;
    send("syncSunPosition", SunPosition(never));
    line = lineWith("syncSunPosition(): refused");
    ASSERT_TRUE(line);
    EXPECT_NE(line->find("beyond the calendar"), std::string::npos) << *line;

    // The renderer still holds the last good camera.
    send("syncCameraProjection", lens);
    line = lineWith("syncCameraProjection(): the renderer's camera pose: ");
    ASSERT_TRUE(line);
    EXPECT_TRUE(reports(*line, OneLineJson(good)));
    line = lineWith("syncCameraProjection(): the renderer's projection: ");
    ASSERT_TRUE(line);
    EXPECT_TRUE(reports(*line, OneLineJson(lens)));
}

// The host hears the camera and the sun a person changes in the render view, and not its own
// camera and sun back: the first of each that it hears is the person's.
TEST_F(ViewSync, TheCameraAndSunChangedInTheRenderViewReachTheHost)
{
    using namespace std::chrono_literals;
    using Vistrel::testing::XWindow;
    CameraPose const hosts = pose({1.5, -2.25, 3.0}, {0.5, 0.5, 0.5, 0.5});
    send("syncCameraPose", hosts);
    ASSERT_TRUE(lineWith("syncCameraPose(): the renderer's camera pose: "));
    PlaceAndTimeSunPosition noon;
    noon.Latitude = 48.5f;
    noon.Longitude = 11.5f;
    noon.LocalTime.Timestamp = 1438430400; // 2015-08-01 12:00 UTC
    noon.LocalTime.Offset = 0;
    send("syncSunPosition", SunPosition(noon));
    ASSERT_TRUE(lineWith("syncSunPosition(): the renderer's sun: "));

    // W held down walks forward; U held down turns the hours back (X key codes 25 and 30).
    XWindow const render(renderWindow);
    ASSERT_TRUE(render.waitForViewable(true));
    render.sendKey(25, true);
    auto const camera = peer->readLineStartingWith("GOT ViewManagementPLUGIN::syncCameraPose ");
    render.sendKey(25, false);
    ASSERT_TRUE(camera) << "the host heard no camera";
    CameraPose const heard = payloadOf<CameraPose>(*camera);
    EXPECT_FALSE(std::abs(heard.Position.x - hosts.Position.x) < 1e-3
                 && std::abs(heard.Position.y - hosts.Position.y) < 1e-3
                 && std::abs(heard.Position.z - hosts.Position.z) < 1e-3)
        << "the host heard its own camera back: " << *camera;

    auto const sun = sunTheHourKeysSet<PlaceAndTimeSunPosition>(render);
    ASSERT_TRUE(sun);
    PlaceAndTimeSunPosition const& earlier = sun->first;
    EXPECT_LT(earlier.LocalTime.Timestamp + earlier.LocalTime.Offset, noon.LocalTime.Timestamp)
        << "the host heard its own sun back, or a later one: " << sun->second;
    EXPECT_NEAR(earlier.Latitude, noon.Latitude, 1e-3);
}

// The mean brightness of a window's pixels.
double MeanBrightness(std::vector<Vistrel::testing::XWindow::Pixel> const& pixels)
{
    double sum = 0.0;
    for (auto const& p : pixels) {
        sum += (p.r + p.g + p.b) / 3.0;
    }
    return pixels.empty() ? 0.0 : sum / static_cast<double>(pixels.size());
}

// A sun the host sets reaches the render view's picture and is not told back to the host: the
// application knows its own sun in the renderer's reports of it, so the first sun the host hears
// after its own is the one a person then sets with the hour keys.
TEST_F(ViewSync, TheHostsSunReachesThePictureAndIsNotToldBack)
{
    using namespace std::chrono_literals;
    using Vistrel::testing::XWindow;
    XWindow const render(renderWindow);
    ASSERT_TRUE(render.waitForViewable(true));
    ExplicitSunPosition night;
    night.Altitude = -0.6f;
    send("syncSunPosition", SunPosition(night));
    ASSERT_TRUE(lineWith("syncSunPosition(): the renderer's sun: "));
    double dark = 0.0;
    ASSERT_TRUE(render.waitForPixels([&](auto const& pixels, int) { return (dark = MeanBrightness(pixels)) < 40.0; }))
        << "the night sky did not show: the window's mean is " << dark;

    ExplicitSunPosition day;
    day.Altitude = 1.0f;
    day.Azimuth = 0.5f;
    send("syncSunPosition", SunPosition(day));
    ASSERT_TRUE(lineWith("syncSunPosition(): the renderer's sun: "));
    double bright = 0.0;
    ASSERT_TRUE(render.waitForPixels([&](auto const& pixels, int) {
        return (bright = MeanBrightness(pixels)) > dark + 40.0;
    })) << "the day sky did not show: the window's mean is "
        << bright << " after " << dark;

    // The sun the host hears next is the person's; its own would come back through the
    // renderer's direction within a float's rounding.
    auto const sun = sunTheHourKeysSet<ExplicitSunPosition>(render);
    ASSERT_TRUE(sun);
    for (ExplicitSunPosition const& own : {night, day}) {
        EXPECT_GT(std::abs(sun->first.Altitude - own.Altitude) + std::abs(sun->first.Azimuth - own.Azimuth), 1e-3)
            << "the host heard its own sun back: " << sun->second;
    }
}

// The windows of the settings, the views and the lights open in the application's process from
// the plug-in's window commands, follow the host's views, and go with the application.
TEST_F(ViewSync, TheWindowsOpenFollowTheHostAndCloseWithTheApplication)
{
    StudioWithMainView::send("WindowManagement::openGeneralSettings");
    ASSERT_TRUE(lineWith("General settings window "));
    StudioWithMainView::send("WindowManagement::openCustomObjects");
    ASSERT_TRUE(lineWith("Custom lights window "));
    Document const house{"doc-1", "House", "/models/house.skp", true};
    send("addDocument", house);
    send("selectDocument", std::string("doc-1"));
    ASSERT_TRUE(lineWith("Select Document: House (doc-1)"));
    // TearDown closes the application and expects it to end with 0.
}
