#pragma once

// The start-up of an empty host model: once it is rendered, the plug-in reports its document and
// camera, asks for a default preset and sends the world; the player answers with a preset as the
// application does.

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
