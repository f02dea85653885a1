#pragma once

// Selecting the simple model's scenes in turn, which hide different objects: the plug-in sends
// the world's differences, then the selected view and the preset in force for it.

#include "Startup/TestRunVistrel.h"

namespace Vistrel::ViewManagement {

class TestHiddenObjects : public Startup::TestRunVistrel {
public:
    explicit TestHiddenObjects(bool flagSet);
    std::string testCategoryName() const override { return "ViewManagement"; }
    std::string testName() const override { return "TestHiddenObjects"; }

private:
    // Selects the scene at position in the host's list and waits a second; a model with fewer
    // scenes fails the step.
    Step selectPage(std::size_t position);
};

} // namespace Vistrel::ViewManagement
