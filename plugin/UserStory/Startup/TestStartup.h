#pragma once

// The start-up of an empty host model: as it starts, the plug-in clears the views panel, reports
// the model's document and camera and asks for a default preset; the player answers with a preset
// as the application does, and the plug-in makes it the model's preset.

#include "Startup/TestBase.h"

namespace Vistrel::Startup {

class TestLoadEmpty : public TestBase {
public:
    // With flagSet nothing is queued (the report cases read the names only).
    explicit TestLoadEmpty(bool flagSet);
    void clearState() override { cleared = true; }
    std::string testName() const override { return "TestLoadEmpty"; }

    static bool isLoaded;
};

} // namespace Vistrel::Startup
