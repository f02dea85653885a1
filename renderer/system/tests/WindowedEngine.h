#pragma once

// An engine rendering into a mapped X window of a given size (under xvfb-run; skipped without a
// display), with the validation layer's silence checked at the end; for the tests that look at
// the window's pixels and drive its input as a person would.

#include "SystemTestSupport.h"
#include "XTestWindow.h"

#include "physics/Physics.h"
#include "system/RenderWindow.h"
#include "system/Vistrel.h"
#include "world/WorldDataManager.h"

#include "foundation/threading/Event.h"

#include <chrono>
#include <cmath>
#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <vector>

namespace vistrel::renderer::system::testing {

class WindowedEngine : public ::testing::Test {
protected:
    // How many frames a wait for a buffer switch, and for a picture that shows a change, lasts at
    // most: many seconds' worth of this window's frames on a quiet machine.
    static constexpr int SwitchFrames = 3000;
    static constexpr int ShowingFrames = 1200;

    WindowedEngine(uint16_t width, uint16_t height)
        : x(width, height)
        , m_width(width)
        , m_height(height)
    {
    }
    void SetUp() override
    {
        if (!x.valid()) {
            GTEST_SKIP() << "no display: run under xvfb-run";
        }
        folder = freshTestFolder();
        std::vector<std::wstring> commands = startCommands(m_width, m_height);
        commands.insert(commands.end(), moreStartCommands.begin(), moreStartCommands.end());
        VistrelInitParams params = VistrelInitParams::GetDefaultParams(1, vistrel::testing::binaryDir() / "lib",
                                                                       commands, folder / "user", L"");
        engine = std::make_unique<Vistrel>(params);
        const VistrelExternalWindow handle = x.handle();
        const float ratio = 1.0f;
        engine->setWindowToBeRenderedIntoAsync(nullptr, const_cast<VistrelExternalWindow*>(&handle),
                                               vistrel::api::Vec<2, int>{{m_width, m_height}}, ratio, nullptr, nullptr,
                                               nullptr, nullptr, nullptr, nullptr);
        window = engine->getRenderWindow();
        ASSERT_NE(window, nullptr);
    }
    // The camera at this position, looking level along -Z, without a transition: asked for once
    // the window draws (the start-up camera placed before it), and there when this returns.
    void standLookingAlongMinusZ(float x, float y, float z)
    {
        ASSERT_TRUE(window->waitForNumFramesRendered(1));
        CameraParams camera;
        camera.setPosition(x, y, z);
        camera.setOrientationQuat(1.0f, 0.0f, 0.0f, 0.0f);
        window->getCameraApiLayer().addParamsChange(camera, CAMERA_TRANSITION_NONE);
        // The window's own camera: the interface's record shows a request before the window took it.
        const auto standsThere = [&] {
            const CameraParams params = window->getCameraParams();
            const float* at = params.getPosition();
            return std::abs(at[0] - x) < 1e-3f && std::abs(at[1] - y) < 1e-3f && std::abs(at[2] - z) < 1e-3f;
        };
        for (int frame = 0; frame < 100 && !standsThere(); ++frame) {
            ASSERT_TRUE(window->waitForNumFramesRendered(1));
        }
        EXPECT_TRUE(standsThere()) << "the camera took its place";
    }
    // What a ray meets, as the physics worker answers it: frames pass while it has not (the
    // synchronous query gives up after 100 ms and answers a miss, and a worker held at the frames'
    // barrier on a loaded machine outlasts that). A miss, and a failure, when no answer came.
    physics::RayTestResult ray(const glm::vec3& from, const glm::vec3& to, physics::CollisionType group,
                               physics::CollisionType mask)
    {
        std::future<physics::RayTestResult> answer = window->getPhysics().rayTestAsync(from, to, group, mask);
        for (int frames = 0; answer.wait_for(std::chrono::seconds(0)) != std::future_status::ready; ++frames) {
            if (frames >= SwitchFrames || !window->waitForNumFramesRendered(1)) {
                ADD_FAILURE() << "the physics worker answered the ray";
                return {};
            }
        }
        return answer.get();
    }
    // A console line, run by the render loop before this returns.
    void console(const std::string& line)
    {
        auto done = std::make_shared<vistrel::Event>();
        window->enqueueConsoleCommand(line, done);
        done->waitForN(1);
    }
    // The window's pixels a few frames after the render loop took the world's last committed
    // switch (a loaded machine may draw some frames before it takes it).
    std::vector<glm::vec3> picture()
    {
        for (int frames = 0;
             window->getWorld().isBufferSwitchPending() && frames < SwitchFrames && window->waitForNumFramesRendered(1);
             ++frames) {}
        EXPECT_TRUE(window->waitForNumFramesRendered(4));
        return x.pixels(m_width, m_height);
    }
    // The first of the pictures a few frames apart that `shows` accepts; the last one taken when
    // none did within ShowingFrames frames. What a change hands on to the frames after it shows
    // some frames later, and a frame that first draws a pass waits for its pipeline's compilation,
    // which a loaded machine stretches to many seconds: so the wait counts frames, not seconds.
    template <typename Shows>
    std::vector<glm::vec3> pictureShowing(Shows shows)
    {
        std::vector<glm::vec3> pixels = picture();
        for (int frames = 0; !shows(pixels) && frames < ShowingFrames && window->waitForNumFramesRendered(4);
             frames += 4) {
            pixels = x.pixels(m_width, m_height);
        }
        return pixels;
    }
    void TearDown() override
    {
        window.reset();
        engine.reset();
        EXPECT_EQ(log.count("Vulkan:Validation Error"), 0u) << "the validation layer stays silent";
        // A draw whose bindings its shader's variant does not take is refused in the renderer's
        // error state, which the studio reports as the renderer's crash.
        EXPECT_EQ(log.count("Shader Uniform Error"), 0u) << "every draw's bindings fit its shader";
    }

    // Console lines run before the window is built, after the usual ones (set before SetUp).
    std::vector<std::wstring> moreStartCommands;
    XWindow x;
    LogLines log;
    std::filesystem::path folder;
    std::unique_ptr<Vistrel> engine;
    std::shared_ptr<RenderWindow> window;

private:
    uint16_t m_width;
    uint16_t m_height;
};

} // namespace vistrel::renderer::system::testing
