#include "Startup/TestStartup.h"

#include "Include/Shared/Link/IPlugin.h"
#include "Include/Shared/Link/IViewManagementPLUGIN.h"

namespace Vistrel::Startup {

bool TestLoadEmpty::isLoaded = false;

// The plug-in reports the model as it starts, before any run: the views panel is cleared, the
// document and the camera go, and, the model holding no preset, a default one is asked for.
TestLoadEmpty::TestLoadEmpty(bool flagSet)
{
    if (isLoaded || flagSet) {
        return;
    }
    expectIncomeInOrder({"ViewManagementVISTREL::clear", "ViewManagementVISTREL::addDocument",
                         "ViewManagementVISTREL::selectDocument", "ViewManagementVISTREL::syncCameraPose",
                         "ViewManagementVISTREL::syncCameraProjection", "ViewManagementVISTREL::createDefaultPreset"});
    // The application answers the request with a preset of its own; the plug-in makes it the
    // model's preset and tells the application so.
    steps.push_back([] {
        if (IPlugin* application = plugin()) {
            application->ViewManagementPLUGIN()->addPreset({"TestPreset", "TestPreset", "{}"});
        }
        return true;
    });
    steps.push_back(expectOutcome("ViewManagementPLUGIN::addPreset"));
    steps.push_back(expectIncome("ViewManagementVISTREL::syncPreset"));
    isLoaded = true;
}

} // namespace Vistrel::Startup

namespace Vistrel {

TestList createStartupTests(const std::string&)
{
    TestList tests;
    tests.push_back(std::make_unique<Startup::TestLoadEmpty>(false));
    return tests;
}

} // namespace Vistrel
