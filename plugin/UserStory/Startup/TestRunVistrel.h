#pragma once

// The application's work on the simple model started again: the run handler makes the plug-in
// open the main view and send the whole world (the model's material and the default one, three
// models with one instance each).

#include "Startup/TestStartupSimple.h"

namespace Vistrel::Startup {

class TestRunVistrel : public TestLoadSimpleScene {
public:
    explicit TestRunVistrel(bool flagSet);
    void clearState() override { cleared = true; }
    std::string testName() const override { return "TestRunVistrel"; }
    // Appends the expectations of the whole world sent again: begin, clear, both materials,
    // three models with their instances, the update, the end.
    void addFullUpdate();

    static bool isLoaded;
};

} // namespace Vistrel::Startup
