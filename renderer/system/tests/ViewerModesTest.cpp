// The viewer's modes as a person switches them, in a render window (under xvfb-run, validation
// layer on and silent), standing on a white ground under the sky: two-point perspective looking
// down keeps the ground below and the sky above whichever way the view faces, the exposure
// setting brightens and darkens a resting picture with automatic exposure on and off, Home brings
// back the day that the hour keys ran away from, a walking viewer stands on the ground, an
// orthographic view shows the model before the sky, the safe frame
// shows the capture's aspect ratio between bars, and a view narrowed by a panel keeps its edges.

#include "PlaceholderTestScene.h"
#include "WindowedEngine.h"

#include "control/handlers/KeyCodes.h"
#include "input/InputBase.h"
#include "system/DateParamsAPILayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace vistrel::renderer::system::testing {
namespace viewermodestest {

constexpr uint16_t Width = 64;
constexpr uint16_t Height = 48;

bool isSky(const glm::vec3& pixel)
{
    return pixel.b > pixel.r + 0.03f;
}

bool isGround(const glm::vec3& pixel)
{
    return pixel.b <= pixel.r + 0.03f && pixel.r + pixel.g + pixel.b > 0.3f;
}

class ViewerModes : public WindowedEngine {
protected:
    ViewerModes()
        : WindowedEngine(Width, Height)
    {
        moreStartCommands.push_back(L"r_subsampleAutomatic 0");
    }
    void SetUp() override
    {
        WindowedEngine::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        world::WorldDataManager& world = window->getWorld();
        addWhiteGround(world, world::EntityId(world::EntityIDType::Api, 50, 0), "viewerGround");
        if (HasFatalFailure()) {
            return;
        }
        world.switchBufferInNextFrame(world::World::SwitchCallback());
        TimeData date;
        date.day = 21;
        date.month = 6;
        date.year = 2026;
        date.hour = 12.0f;
        date.timeZone = 2.0f;
        window->getDateParamsAPILayer().setDate(date, DateParamsAPILayer::SetType::Full);
        standLookingAlongMinusZ(0.0f, 1.7f, 0.0f);
    }
    static glm::vec3 at(const std::vector<glm::vec3>& pixels, int column, int row)
    {
        return pixels.at(size_t(row) * Width + size_t(column));
    }
    // A coarse map of the picture for a failure's message: sky, ground, dark.
    static std::string map(const std::vector<glm::vec3>& pixels)
    {
        std::string text = "\n";
        for (int row = 0; row < Height; row += 6) {
            char line[160];
            const glm::vec3 a = at(pixels, 1, row), b = at(pixels, 32, row);
            std::snprintf(line, sizeof line, "row %d: col1 %.2f %.2f %.2f col32 %.2f %.2f %.2f\n", row, a.r, a.g, a.b,
                          b.r, b.g, b.b);
            text += line;
        }
        for (int row = 0; row < Height; row += 4) {
            for (int column = 0; column < Width; column += 2) {
                const glm::vec3 p = at(pixels, column, row);
                text += isSky(p) ? 's' : isGround(p) ? 'g' : '.';
            }
            text += '\n';
        }
        return text;
    }
    void send(const CameraParams& camera, CameraTransitionFlags flags = CAMERA_TRANSITION_NONE)
    {
        window->getCameraApiLayer().addParamsChange(camera, flags);
        ASSERT_TRUE(window->waitForNumFramesRendered(2));
    }
};

// Looking down at the ground from either side of the scene: with two-point perspective the view
// is levelled and the picture shifted, the ground still below and the sky above.
TEST_F(ViewerModes, TwoPointPerspectiveLookingDownKeepsTheGroundBelowAndTheSkyAbove)
{
    if (IsSkipped()) {
        return;
    }
    for (const float yaw : {0.0f, 2.5f, -2.0f}) {
        SCOPED_TRACE("yaw " + std::to_string(yaw));
        CameraParams camera;
        camera.setTwoPoint(false);
        camera.setPitchYawRoll(-0.3f, yaw, 0.0f);
        send(camera);
        const std::vector<glm::vec3> plain = picture();
        CameraParams twoPoint;
        twoPoint.setTwoPoint(true);
        send(twoPoint);
        const std::vector<glm::vec3> levelled = pictureShowing([](const std::vector<glm::vec3>& pixels) {
            return isSky(at(pixels, Width / 2, 2)) && isGround(at(pixels, Width / 2, Height - 3));
        });
        for (const auto* pixels : {&plain, &levelled}) {
            EXPECT_TRUE(isSky(at(*pixels, Width / 2, 2))) << "sky at the top" << map(*pixels);
            EXPECT_TRUE(isGround(at(*pixels, Width / 2, Height - 3))) << "ground at the foot" << map(*pixels);
        }
        const CameraParams seen = window->getCameraParams();
        EXPECT_TRUE(seen.twoPoint);
    }
}

// The camera's exposure setting brightens and darkens the picture at once, with automatic
// exposure on (it sets how bright the metered scene shows) and off (the camera's own exposure),
// also after automatic exposure was switched off and on again.
TEST_F(ViewerModes, TheExposureSettingBrightensThePictureWithAutomaticExposureOnAndOff)
{
    if (IsSkipped()) {
        return;
    }
    const auto mean = [](const std::vector<glm::vec3>& pixels) {
        glm::vec3 sum(0.0f);
        for (const glm::vec3& p : pixels) {
            sum += p;
        }
        return (sum.r + sum.g + sum.b) / (3.0f * float(pixels.size()));
    };
    console("r_rollingAverageConvergenceFrames 2");
    const auto brightness = [&](bool automatic, float exposure) {
        CameraParams camera;
        camera.setAutoexposure(automatic);
        camera.setExposure(exposure);
        // The converged view rests (draws and presents nothing new) before the setting moves.
        auto idle = std::make_shared<vistrel::Event>();
        window->setOnLoopModeIdleCallback(idle);
        idle->waitForN(1);
        window->setOnLoopModeIdleCallback(nullptr);
        window->getCameraApiLayer().addParamsChange(camera, CAMERA_TRANSITION_NONE);
        return mean(picture());
    };
    for (const bool automatic : {true, false, true, false}) {
        SCOPED_TRACE(automatic ? "automatic exposure" : "the camera's exposure");
        const float dark = brightness(automatic, 0.1f);
        const float bright = brightness(automatic, 0.75f);
        EXPECT_GT(bright, dark + 0.1f);
        EXPECT_GT(bright, 0.4f) << "not dark whatever is set";
    }
}

// Holding U runs the hour back past midnight into the night; Home gives the sun back the date and
// hour the application set, and the day shows again.
TEST_F(ViewerModes, HomeBringsBackTheDayThatTheHourKeysRanAwayFrom)
{
    if (IsSkipped()) {
        return;
    }
    const CVarRegistry& registry = engine->getCVarRegistry();
    // The camera's own exposure: the automatic one shows the night as bright as it can.
    console("r_autoExposure 0");
    const float noon = at(picture(), Width / 2, 4).b;
    ASSERT_GT(noon, 0.4f) << "the noon sky";
    const auto key = [&](uint16_t code, bool down) {
        std::lock_guard lock(window->getGuiMutex());
        if (down) {
            window->getInput()->handleKeyDown(code);
        } else {
            window->getInput()->handleKeyUp(code);
        }
    };
    key(input::KeyCode::U, true);
    for (int frame = 0; frame < 400 && registry.g_hour.value > -0.5f; ++frame) {
        ASSERT_TRUE(window->waitForNumFramesRendered(1));
    }
    key(input::KeyCode::U, false);
    ASSERT_LE(registry.g_hour.value, -0.5f) << "the held key ran the hour back";
    const std::vector<glm::vec3> night = pictureShowing(
        [noon](const std::vector<glm::vec3>& pixels) { return at(pixels, Width / 2, 4).b < noon * 0.5f; });
    EXPECT_LT(at(night, Width / 2, 4).b, noon * 0.5f) << "night" << map(night);

    key(input::KeyCode::Home, true);
    key(input::KeyCode::Home, false);
    for (int frame = 0; frame < 20 && registry.g_hour.value != 12.0f; ++frame) {
        ASSERT_TRUE(window->waitForNumFramesRendered(1));
    }
    EXPECT_EQ(registry.g_hour.value, 12.0f) << "the hour the application set";
    const std::vector<glm::vec3> day = pictureShowing(
        [noon](const std::vector<glm::vec3>& pixels) { return at(pixels, Width / 2, 4).b > noon - 0.1f; });
    EXPECT_GT(at(day, Width / 2, 4).b, noon - 0.1f) << "the day is back" << map(day);
}

// Walking from a view above the ground: the viewer comes down onto it and stands with its eyes
// at their height above it, never below it; from 3 m onto the thick ground, and from 10.7 m (the
// height of the sample house's view) onto a ground of one face half a metre above it, as a
// model's ground is.
TEST_F(ViewerModes, AWalkingViewerStandsOnTheGround)
{
    if (IsSkipped()) {
        return;
    }
    const CVarRegistry& registry = engine->getCVarRegistry();
    const auto eyeHeight = [&] { return window->getCameraParams().position[1]; };
    struct Case {
        float start;
        float ground;
    };
    for (const Case c : {Case{3.0f, 0.0f}, Case{10.7f, 0.5f}}) {
        SCOPED_TRACE("from " + std::to_string(c.start) + " m");
        if (c.ground > 0.0f) {
            world::WorldDataManager& world = window->getWorld();
            addBoxModel(world, world::EntityId(world::EntityIDType::Api, 52, 0), glm::vec3(-40.0f, c.ground, -40.0f),
                        glm::vec3(80.0f, 0.0f, 80.0f), "faceGround", Color(0.5f, 0.5f, 0.5f));
            world.switchBufferInNextFrame(world::World::SwitchCallback());
            ASSERT_TRUE(window->waitForNumFramesRendered(4));
        }
        console("sp_fly 1");
        standLookingAlongMinusZ(0.0f, c.start, 0.0f);
        console("sp_fly 0");
        const float eyes = c.ground + 1.7f;
        float lowest = eyeHeight();
        for (int frame = 0; frame < 300; ++frame) {
            ASSERT_TRUE(window->waitForNumFramesRendered(1));
            lowest = std::min(lowest, eyeHeight());
            if (frame > 30 && std::abs(eyeHeight() - eyes) < 0.1f) {
                break;
            }
        }
        EXPECT_FALSE(registry.sp_fly.value) << "still walking";
        EXPECT_NEAR(eyeHeight(), eyes, 0.1f) << "the eyes at their height above the ground";
        EXPECT_GT(lowest, c.ground + 1.0f) << "never under the ground";
    }
}

// An orthographic view looking level at a red block on the ground from eye height: the block
// shows in the middle, and around it lies the same background as in a perspective view, the
// sky's blue above the horizon (the rays of a parallel view would all meet the sky at one angle;
// the background is looked up as a perspective view from the same place sees it), not a white
// page.
TEST_F(ViewerModes, AnOrthographicViewShowsTheModelBeforeTheSky)
{
    if (IsSkipped()) {
        return;
    }
    world::WorldDataManager& world = window->getWorld();
    addBoxModel(world, world::EntityId(world::EntityIDType::Api, 51, 0), glm::vec3(-1.0f, 0.0f, -8.0f),
                glm::vec3(2.0f, 2.0f, 2.0f), "orthoRed", Color(0.8f, 0.05f, 0.05f));
    world.switchBufferInNextFrame(world::World::SwitchCallback());
    CameraParams camera;
    camera.setPitchYawRoll(0.0f, 0.0f, 0.0f);
    camera.setProjectionType(CameraParams::ORTHOGRAPHIC);
    camera.setOrthoWindow(-4.0f, 4.0f, -3.0f, 3.0f);
    send(camera);
    const auto red = [](const glm::vec3& p) { return p.r > 0.4f && p.g < 0.5f * p.r && p.b < 0.5f * p.r; };
    const std::vector<glm::vec3> pixels = pictureShowing([&](const std::vector<glm::vec3>& seen) {
        for (int row = 0; row < Height; ++row) {
            if (red(at(seen, Width / 2, row))) {
                return true;
            }
        }
        return false;
    });
    int blockRows = 0;
    for (int row = 0; row < Height; ++row) {
        blockRows += red(at(pixels, Width / 2, row)) ? 1 : 0;
    }
    EXPECT_GT(blockRows, 3) << "the block in the middle" << map(pixels);
    for (const int column : {1, Width / 4, Width / 2, Width - 2}) {
        EXPECT_TRUE(isSky(at(pixels, column, 1))) << "the sky above at column " << column << map(pixels);
    }
}

// The safe frame in a window wider than the capture: the picture at the capture's aspect ratio
// in the middle, dark bars on either side, and the whole window again once it is switched off.
class SafeFrame : public WindowedEngine {
protected:
    static constexpr uint16_t WideWidth = 160;
    static constexpr uint16_t WideHeight = 96;
    SafeFrame()
        : WindowedEngine(WideWidth, WideHeight)
    {
    }
    static bool dark(const glm::vec3& pixel) { return pixel.r + pixel.g + pixel.b < 0.1f; }
    static glm::vec3 at(const std::vector<glm::vec3>& pixels, int column, int row)
    {
        return pixels.at(size_t(row) * WideWidth + size_t(column));
    }
};

TEST_F(SafeFrame, ShowsTheCapturesAspectRatioBetweenBars)
{
    if (IsSkipped()) {
        return;
    }
    standLookingAlongMinusZ(0.0f, 1.7f, 0.0f);
    const auto framed = [](bool shown) {
        return [shown](const std::vector<glm::vec3>& pixels) {
            const bool bars = dark(at(pixels, 6, 20)) && dark(at(pixels, WideWidth - 7, 20));
            return bars == shown && !dark(at(pixels, WideWidth / 2, 20));
        };
    };
    std::vector<glm::vec3> pixels = picture();
    EXPECT_TRUE(framed(false)(pixels)) << "the sky across the whole window";
    // A square capture: 96 x 96 of the 160 x 96 window, 32 columns of bar on either side.
    console("r_captureResolution 96 96");
    console("r_showCaptureSafeFrame 1");
    pixels = pictureShowing(framed(true));
    EXPECT_TRUE(framed(true)(pixels)) << "bars beside the square picture";
    EXPECT_FALSE(dark(at(pixels, 40, 20))) << "the picture reaches to a column past the bar";
    console("r_showCaptureSafeFrame 0");
    pixels = pictureShowing(framed(false));
    EXPECT_TRUE(framed(false)(pixels)) << "the whole window again";
}

// A panel opens beside the view and narrows it while the frames are slow, so that the views are
// shaded in a smaller part of their targets (as the automatic subsampling does after the resize):
// in every frame after, the picture reaches its new edges as it does inside, with no dark rows
// along its top and no blocks of another colour along its right edge.
TEST_F(SafeFrame, ANarrowedViewKeepsItsEdges)
{
    if (IsSkipped()) {
        return;
    }
    // A clear sky without a plate: the clouds' edges (the low ones and the high ones' streaks) and
    // the plate's picture would differ from row to row and column to column.
    console("r_cloudCirrusAmount 0");
    console("r_cloudContrails 0");
    console("r_cloudDensity 0");
    console("r_horizonPlate 0");
    // Every frame is an interactive one, as while a person moves the view: the automatic subsampling
    // shades a smaller part only then, and a view at rest is shaded whole. Left to rest by the
    // clock, the view would converge at the forced factor on a fast machine and not on a slow one.
    console("r_restmode 0");
    world::WorldDataManager& world = window->getWorld();
    addWhiteGround(world, world::EntityId(world::EntityIDType::Api, 50, 0), "narrowedGround");
    world.switchBufferInNextFrame(world::World::SwitchCallback());
    standLookingAlongMinusZ(0.0f, 1.7f, 0.0f);
    (void)picture();
    constexpr uint16_t Narrow = 112;
    x.resize(Narrow, WideHeight);
    window->triggerWindowResize({Narrow, WideHeight});
    const auto differs = [](const glm::vec3& a, const glm::vec3& b) { return glm::length(a - b) > 0.08f; };
    int worstTop = 0;
    int worstRight = 0;
    std::string seen;
    for (int frame = 0; frame < 40; ++frame) {
        // The subsampling's factor follows the frame times: it changes every few frames.
        if (frame % 5 == 0) {
            console(frame % 10 == 0 ? "r_subsampleDebugOverride 0.8" : "r_subsampleDebugOverride 0.95");
        }
        ASSERT_TRUE(window->waitForNumFramesRendered(1));
        if (frame % 5 <= 1) {
            // The frame of the change itself may still blend the edge with the history of the
            // other factor for a column, and the window may show that frame one frame later on a
            // loaded machine; what the sky kept wrong stayed for ten frames.
            continue;
        }
        const std::vector<glm::vec3> pixels = x.pixels(Narrow, WideHeight);
        ASSERT_EQ(pixels.size(), size_t(Narrow) * WideHeight);
        const auto px = [&](int column, int row) { return pixels[size_t(row) * Narrow + size_t(column)]; };
        int top = 0;
        int right = 0;
        for (int column = 4; column < Narrow - 4; column += 4) {
            for (int row = 0; row < 3; ++row) {
                top += differs(px(column, row), px(column, 6)) ? 1 : 0;
            }
        }
        // Above the corner's indicator. The first block that differs is described, with the pixel it
        // was compared with.
        std::string block;
        for (int row = 2; row < WideHeight - 20; row += 2) {
            for (int column = Narrow - 3; column < Narrow; ++column) {
                const bool wrong = differs(px(column, row), px(Narrow - 10, row));
                right += wrong ? 1 : 0;
                if (wrong && block.empty()) {
                    const glm::vec3 a = px(column, row);
                    const glm::vec3 b = px(Narrow - 10, row);
                    char text[120];
                    std::snprintf(text, sizeof text,
                                  " (first at column %d row %d: %.2f %.2f %.2f against %.2f %.2f %.2f)", column, row,
                                  a.r, a.g, a.b, b.r, b.g, b.b);
                    block = text;
                }
            }
        }
        char line[120];
        std::snprintf(line, sizeof line, "frame %d: top %d right %d, top-left %.2f %.2f %.2f", frame, top, right,
                      px(40, 0).r, px(40, 0).g, px(40, 0).b);
        seen += line + block + "\n";
        worstTop = std::max(worstTop, top);
        worstRight = std::max(worstRight, right);
    }
    EXPECT_EQ(worstTop, 0) << "dark rows along the top" << seen;
    EXPECT_EQ(worstRight, 0) << "blocks along the right edge" << seen;
}

} // namespace viewermodestest
} // namespace vistrel::renderer::system::testing
