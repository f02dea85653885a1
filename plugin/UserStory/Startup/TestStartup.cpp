#include "Startup/TestStartup.h"

#include "Include/Shared/Link/IPlugin.h"
#include "Include/Shared/Link/IViewManagementPLUGIN.h"

namespace Vistrel::Startup {

bool TestLoadEmpty::isLoaded = false;

// The plug-in reports a model once it renders it: the run begins the rendering.
TestLoadEmpty::TestLoadEmpty(bool flagSet)
{
    if (isLoaded || flagSet) {
        return;
    }
    queueRun();
    expectIncomeInOrder({"ViewManagementVISTREL::addDocument", "ViewManagementVISTREL::selectDocument",
                         "ViewManagementVISTREL::createDefaultPreset", "ViewManagementVISTREL::syncSunPosition",
                         "ViewManagementVISTREL::syncCameraPose", "ViewManagementVISTREL::syncCameraProjection",
                         "ViewManagementVISTREL::setSyncHostAppToVistrelRequested", "WindowManagement::openMainView",
                         "VistrelSettingsApi::SetSettingsValue", "VistrelWorldApi::BeginUpdateWorld",
                         "VistrelWorldApi::ClearWorld", "VistrelWorldApi::AddMaterial", "VistrelWorldApi::UpdateWorld",
                         "VistrelWorldApi::UpdateWorld", "VistrelWorldApi::EndUpdateWorld",
                         "ViewManagementVISTREL::setViewPortAspectRatio"});
    // The application answers the request for a default preset with one and makes it current
    // (the plug-in stores both in the model and answers nothing).
    steps.push_back([] {
        if (IPlugin* application = plugin()) {
            application->ViewManagementPLUGIN()->addPreset({"TestPreset", "TestPreset", "{}"});
            application->ViewManagementPLUGIN()->syncPreset("TestPreset");
        }
        return true;
    });
    steps.push_back(expectOutcome("ViewManagementPLUGIN::addPreset"));
    steps.push_back(expectOutcome("ViewManagementPLUGIN::syncPreset"));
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
