#pragma once

// An engine rendering into a small window without a display, and its console lines run on the
// render thread; for the tests that drive the render window as its console does.

#include "SystemTestSupport.h"

#include "foundation/threading/Event.h"
#include "system/RenderWindow.h"
#include "system/Vistrel.h"

#include <filesystem>
#include <memory>
#include <string>

namespace vistrel::renderer::system::testing {

class RunningWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = freshTestFolder();
        VistrelInitParams params = VistrelInitParams::GetDefaultParams(1, vistrel::testing::binaryDir() / "lib",
                                                                       smallViewCommands(32, 32), folder / "user", L"");
        engine = std::make_unique<Vistrel>(params);
        const float ratio = 1.0f;
        engine->setWindowToBeRenderedIntoAsync(nullptr, nullptr, vistrel::api::Vec<2, int>{{32, 32}}, ratio, nullptr,
                                               nullptr, nullptr, nullptr, nullptr, nullptr);
        window = engine->getRenderWindow();
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override
    {
        window.reset();
        engine.reset();
    }
    // Runs the line on the render thread and waits for it.
    void run(const std::string& line)
    {
        auto event = std::make_shared<vistrel::Event>();
        window->enqueueConsoleCommand(line, event);
        event->waitOne();
        ASSERT_EQ(event->getCount(), 1u) << line;
    }

    LogLines log;
    std::filesystem::path folder;
    std::unique_ptr<Vistrel> engine;
    std::shared_ptr<RenderWindow> window;
};

} // namespace vistrel::renderer::system::testing
