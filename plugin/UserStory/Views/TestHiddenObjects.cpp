#include "Views/TestHiddenObjects.h"

#include "api/IModel.h"
#include "api/IPage.h"
#include "api/IPages.h"
#include "api/ISketchup.h"

namespace Vistrel::ViewManagement {

TestHiddenObjects::TestHiddenObjects(bool flagSet)
    : Startup::TestRunVistrel(flagSet)
{
    if (flagSet) {
        return;
    }
    const auto expect = [this](std::initializer_list<const char*> names) {
        for (const char* name : names) {
            steps.push_back(expectIncome(name));
        }
    };
    // The run's first world is followed by the host's camera, the model's sun and the viewport's
    // shape, which the renderer shows with it; a scenario of the run's own leaves them unchecked.
    if (queuedRun) {
        expect({"ViewManagementVISTREL::syncCameraPose", "ViewManagementVISTREL::syncCameraProjection",
                "ViewManagementVISTREL::syncSunPosition", "ViewManagementVISTREL::setViewPortAspectRatio"});
    }
    // "Scene 1" hides the first group: its instance and model go; the scene's preset follows it.
    steps.push_back(selectPage(0));
    expect({"VistrelWorldApi::BeginUpdateWorld", "VistrelWorldApi::RemoveModelInstance", "VistrelWorldApi::RemoveModel",
            "VistrelWorldApi::UpdateWorld", "VistrelWorldApi::EndUpdateWorld", "ViewManagementVISTREL::selectView",
            "ViewManagementVISTREL::syncPreset"});
    // "Scene 2" shows the first again and hides the second.
    steps.push_back(selectPage(1));
    expect({"VistrelWorldApi::BeginUpdateWorld", "VistrelWorldApi::RemoveModelInstance",
            "VistrelWorldApi::CreateModelFromGeometry", "VistrelWorldApi::AddModelInstance",
            "VistrelWorldApi::RemoveModel", "VistrelWorldApi::UpdateWorld", "VistrelWorldApi::EndUpdateWorld",
            "ViewManagementVISTREL::selectView", "ViewManagementVISTREL::syncPreset"});
    // "Scene 3" hides the first and the third, and shows the second: the difference goes, not the
    // whole world again (which would reload every model for a change of two instances); it links
    // to no preset of its own, so none is named.
    steps.push_back(selectPage(2));
    expect({"VistrelWorldApi::BeginUpdateWorld", "VistrelWorldApi::RemoveModelInstance",
            "VistrelWorldApi::RemoveModelInstance", "VistrelWorldApi::CreateModelFromGeometry",
            "VistrelWorldApi::AddModelInstance", "VistrelWorldApi::RemoveModel", "VistrelWorldApi::RemoveModel",
            "VistrelWorldApi::UpdateWorld", "VistrelWorldApi::EndUpdateWorld", "ViewManagementVISTREL::selectView"});
}

ITestProcessor::Step TestHiddenObjects::selectPage(std::size_t position)
{
    return [this, position] {
        const auto model = sketchup()->ActiveModel();
        const auto pages = model ? model->Pages() : nullptr;
        const auto list = pages ? pages->ToArray() : decltype(pages->ToArray()){};
        if (position >= list.size()) {
            return fail("The model has no scene at position " + std::to_string(position));
        }
        pages->SetSelectedPage(list[position]);
        return true;
    };
}

} // namespace Vistrel::ViewManagement

namespace Vistrel {

TestList createViewGeometryTests(const std::string&)
{
    TestList tests;
    tests.push_back(std::make_unique<ViewManagement::TestHiddenObjects>(false));
    return tests;
}

} // namespace Vistrel
