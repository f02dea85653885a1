#pragma once

// The start-up of the simple host model: document "ViewAndPreset1" with three visual presets and
// three scenes, reported to the application's views panel as the plug-in starts, before any run.

#include "Startup/TestBase.h"

namespace Vistrel::Startup {

class TestLoadSimpleScene : public TestBase {
public:
    explicit TestLoadSimpleScene(bool flagSet);
    void clearState() override { cleared = true; }
    std::string testName() const override { return "TestLoadSimpleScene"; }

    static bool isLoaded;
};

} // namespace Vistrel::Startup
