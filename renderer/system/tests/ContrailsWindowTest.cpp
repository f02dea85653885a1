// The contrails in the render window (under xvfb-run, validation layer on and silent): they drift
// with the animation clock that the window's own frame timer drives, so that a view of one
// contrail's head changes over the window's frames while the animation runs, and stands while the
// animation is frozen (g_freezeAnimationTime, set on the console or among the start commands).

#include "WindowedEngine.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

namespace vistrel::renderer::system::testing {
namespace contrailswindowtest {

constexpr uint16_t Width = 96;
constexpr uint16_t Height = 72;
// At 9:10 the plane of the second of the sky's two contrails is at the point of its track nearest
// overhead, 9.4 km aside and 44 degrees up; the view looks 150 m behind it, two degrees wide, so
// that the head of its trail crosses the view. The trail thickens behind its plane over 300 m,
// which the plane flies in about a minute of animation: the view's pixels there brighten by a
// level or two a second of it under this exposure.
constexpr float Hour = 9.1688f;
const glm::vec3 Towards{-9307.5f, 9000.0f, -909.7f};
constexpr float FieldOfView = 0.035f;
constexpr float Exposure = 0.55f;
// A pixel has changed when a channel moved by more than the frames' dithering and noise; the view
// has changed when this many pixels did.
constexpr float ChangedLevels = 8.0f;
constexpr std::size_t ChangedPixels = 100;
// How many frames the frozen view is watched: more than the running one took to change on a quiet
// machine (about 600).
constexpr int WatchedFrames = 1200;
// How many frames the running view may take at most to change: the animation clock advances by a
// frame's duration, and a quiet machine draws this view's frames in 4 to 8 ms each, so that this
// is many times the 6 or so seconds of animation the change takes.
constexpr int MostFrames = 4000;

struct Case {
    const char* name;
    // A console line run before the window is built, and one run once it draws the view.
    const wchar_t* startCommand;
    const char* consoleLine;
    bool drifts;
};

void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.name;
}

class ContrailsWindow : public WindowedEngine, public ::testing::WithParamInterface<Case> {
protected:
    ContrailsWindow()
        : WindowedEngine(Width, Height)
    {
        // The sky's contrails alone; every frame drawn anew, also once the view has settled (no
        // rest), so that the animation clock runs on with the window's frames.
        moreStartCommands = {L"r_subsampleAutomatic 0", L"r_cloudContrails 2", L"r_cloudCirrusAmount 0",
                             L"r_restmode 0"};
        if (GetParam().startCommand != nullptr) {
            moreStartCommands.push_back(GetParam().startCommand);
        }
    }
    void SetUp() override
    {
        WindowedEngine::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        ASSERT_TRUE(window->waitForNumFramesRendered(1));
        TimeData date;
        date.hour = Hour;
        window->getDateParamsAPILayer().setDate(date, DateParamsAPILayer::SetType::DateAndHour);
        CameraParams camera;
        camera.setPosition(0.0f, 1.5f, 0.0f);
        const glm::quat towards = glm::quatLookAt(glm::normalize(Towards), glm::vec3(0.0f, 1.0f, 0.0f));
        camera.setOrientationQuat(towards.w, towards.x, towards.y, towards.z);
        camera.setFieldOfView(CameraParams::HORIZONTAL, FieldOfView);
        camera.setAutoexposure(false);
        camera.setExposure(Exposure);
        window->getCameraApiLayer().addParamsChange(camera, CAMERA_TRANSITION_NONE);
        // The window's own camera turned there (the interface's record shows a request before).
        const auto turned = [&] {
            const float* q = window->getCameraParams().getOrientationQuat();
            return std::abs(q[0] - towards.x) + std::abs(q[1] - towards.y) + std::abs(q[2] - towards.z)
                       + std::abs(q[3] - towards.w)
                   < 1e-3f;
        };
        for (int frame = 0; frame < 100 && !turned(); ++frame) {
            ASSERT_TRUE(window->waitForNumFramesRendered(1));
        }
        ASSERT_TRUE(turned()) << "the camera turned towards the contrail";
    }
    // The pixels that differ from `from` by more than the noise.
    static std::size_t changed(const std::vector<glm::vec3>& from, const std::vector<glm::vec3>& to)
    {
        std::size_t count = 0;
        for (std::size_t i = 0; i < std::min(from.size(), to.size()); ++i) {
            const glm::vec3 d = glm::abs(to[i] - from[i]) * 255.0f;
            count += std::max({d.r, d.g, d.b}) > ChangedLevels ? 1 : 0;
        }
        return count;
    }
};

TEST_P(ContrailsWindow, TheViewOfAContrailsHeadFollowsTheAnimationClock)
{
    if (IsSkipped()) {
        return;
    }
    if (GetParam().consoleLine != nullptr) {
        console(GetParam().consoleLine);
    }
    // The view taken once the screen sky has drawn all its pixels for the new view (it draws a
    // sixteenth of them a frame) and the frames' history has settled.
    ASSERT_TRUE(window->waitForNumFramesRendered(64));
    const std::vector<glm::vec3> first = picture();
    ASSERT_EQ(first.size(), std::size_t(Width) * Height);
    // The contrail shows: its trail is brighter than the sky beside it.
    const float sky = first[4 * Width + 4].r;
    const float trail = std::max_element(first.begin(), first.begin() + Width * (Height / 2 + 8),
                                         [](const glm::vec3& a, const glm::vec3& b) { return a.r < b.r; })
                            ->r;
    ASSERT_GT((trail - sky) * 255.0f, 40.0f) << "the view shows the contrail's trail over the sky";

    std::vector<glm::vec3> later = first;
    const int frames = GetParam().drifts ? MostFrames : WatchedFrames;
    for (int frame = 0; frame < frames && (!GetParam().drifts || changed(first, later) < ChangedPixels); frame += 8) {
        ASSERT_TRUE(window->waitForNumFramesRendered(8));
        later = x.pixels(Width, Height);
    }
    if (GetParam().drifts) {
        EXPECT_GE(changed(first, later), ChangedPixels)
            << "the contrail's head moved on within " << frames << " frames";
    } else {
        EXPECT_EQ(changed(first, later), 0u) << "the frozen contrail stood for " << frames << " frames";
    }
}

INSTANTIATE_TEST_SUITE_P(Animation, ContrailsWindow,
                         ::testing::Values(Case{"Running", nullptr, nullptr, true},
                                           Case{"FrozenOnTheConsole", nullptr, "g_freezeAnimationTime 1", false},
                                           Case{"FrozenFromTheStart", L"g_freezeAnimationTime 1", nullptr, false}),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

} // namespace contrailswindowtest
} // namespace vistrel::renderer::system::testing
