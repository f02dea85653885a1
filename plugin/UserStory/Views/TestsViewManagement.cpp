/*
 * Plays changes to the host's scenes and checks the messages that the plug-in sends about them.
 * Constructors only queue steps, which touch the model later, when the scenario runs. The create
 * step adds and selects a scene, and later steps find it again through the model's selection, so
 * no step in between may select another. Derived scenarios append pairs of steps after the create
 * steps: an action, then the message expected for it. Clean-up erases the selected scene and
 * queues a wait for its report.
 */
#include "Views/TestsViewManagement.h"

#include "Include/Shared/ViewManagement/CameraPose.h"
#include "api/ICamera.h"
#include "api/IModel.h"
#include "api/IOptionsManager.h"
#include "api/IPage.h"
#include "api/IPageOptionsProvider.h"
#include "api/IPages.h"
#include "api/IShadowInfo.h"
#include "api/ISketchup.h"
#include "api/IView.h"
#include "scenes/SceneObserver.h"

#include <ctime>

namespace Vistrel::ViewManagement {

namespace {

std::shared_ptr<Sketchup::SketchupApi::IModel> activeModel()
{
    return TestCore::sketchup() != nullptr ? TestCore::sketchup()->ActiveModel() : nullptr;
}

// The pose of the camera-location scenario, in the application's frame.
CameraPose testPose()
{
    CameraPose pose;
    pose.Position = {-1.6014484583903753, 8.952327816736626, 2.4342328225877125};
    pose.Orientation = {-0.40408188059312696, 0.18799591252011609, -0.08524676349949606, -0.8911275778276149};
    return pose;
}

std::string number(double value)
{
    // Seventeen significant digits bring a finite double back unchanged when the JSON is parsed;
    // std::to_string would cut -1.6014484583903753 to -1.601448.
    return string_format("%.17g", value);
}

// Takes members as JSON text without their braces: "Latitude": 40.0 lands inside data. Only the
// fields given are compared, so the sun's other values can be left out.
std::string sunPosition(const std::string& dataMembers)
{
    return "{\"value0\": {\"VisualParams\": {\"sunPosition\": {\"index\": 1, \"data\": {" + dataMembers + "}}}}}";
}

} // namespace

TestViewCreate::TestViewCreate(bool flagSet)
    : Startup::TestLoadEmpty(flagSet)
{
    if (!flagSet) {
        queueCreate();
    }
}

// A virtual base is constructed by the most derived class, so a derived scenario's own
// TestLoadEmpty(false) counts and the initialiser written here is passed over.
TestViewCreate::TestViewCreate(bool flagSet, Derived)
    : Startup::TestLoadEmpty(false)
{
    if (!flagSet) {
        queueCreate();
    }
}

void TestViewCreate::queueCreate()
{
    steps.push_back([this] {
        const auto model = activeModel();
        const auto pages = model ? model->Pages() : nullptr;
        if (!pages) {
            return fail("No active model with scenes");
        }
        // Missing options do not fail the step; the transition setting then stays as it is.
        if (const auto options = model->Options()) {
            if (const auto pageOptions = options->PageOptions()) {
                pageOptions->SetShowTransition(false);
            }
        }
        pages->SetSelectedPage(pages->AddPage("Test View"));
        return true;
    });
    expectIncomeInOrder({"ViewManagementVISTREL::addView", "ViewManagementVISTREL::selectView"});
}

// Looks the scene up when the step runs, since at construction it does not exist yet. Both returns
// must have one type, so an action returns bool as fail does. With the definition in this source
// file, scenarios in other files cannot instantiate it.
template <class Action>
ITestProcessor::Step TestViewCreate::onSelectedPage(Action action)
{
    return [this, action] {
        const auto model = activeModel();
        const auto pages = model ? model->Pages() : nullptr;
        const auto page = pages ? pages->SelectedPage() : nullptr;
        if (!page) {
            return fail("No selected scene");
        }
        return action(*model, *pages, page);
    };
}

// Erases at once and leaves only the wait for the report to a queued step. Without a model or a
// selected scene it queues nothing, but still sets cleared.
void TestViewCreate::clearState()
{
    if (const auto model = activeModel()) {
        if (const auto pages = model->Pages()) {
            if (const auto page = pages->SelectedPage()) {
                pages->ErasePage(page);
                // The erased scene's report is the next scenario's no more.
                steps.push_back(expectIncome("ViewManagementVISTREL::deleteView"));
            }
        }
    }
    cleared = true;
}

// The scene is erased by the scenario's own step, so its clearState override only sets the flag;
// the inherited one would erase whichever scene is selected by then.
TestViewDeleteActive::TestViewDeleteActive(bool flagSet)
    : Startup::TestLoadEmpty(false)
    , TestViewCreate(flagSet, Derived{})
{
    if (flagSet) {
        return;
    }
    steps.push_back(onSelectedPage([](auto&, auto& pages, auto page) {
        pages.ErasePage(page);
        return true;
    }));
    steps.push_back(expectIncome("ViewManagementVISTREL::deleteView"));
}

TestViewRename::TestViewRename(bool flagSet)
    : Startup::TestLoadEmpty(false)
    , TestViewCreate(flagSet, Derived{})
{
    if (flagSet) {
        return;
    }
    steps.push_back(onSelectedPage([](auto&, auto&, auto page) {
        page->SetName("Test View Renamed");
        return true;
    }));
    // The plug-in looks for renamed scenes on a timer of its own: the expectation waits for it.
    steps.push_back(expectIncome("ViewManagementVISTREL::modifyView", valueMember("Name", "\"Test View Renamed\"")));
}

TestViewCameraMode::TestViewCameraMode(bool flagSet)
    : Startup::TestLoadEmpty(false)
    , TestViewCreate(flagSet, Derived{})
{
    if (flagSet) {
        return;
    }
    steps.push_back(onSelectedPage([this](auto& model, auto&, auto page) {
        // Update stores the current view in the scene, so the view's camera has to be switched
        // first; otherwise its old projection would be stored again.
        if (const auto view = model.ActiveView()) {
            view->Camera()->SetIsPerspective(false);
        }
        page->Camera()->SetIsPerspective(false);
        return page->Update(sketchup()->GetConstant("PAGE_USE_ALL")) || fail("The scene's update failed");
    }));
    // The view's camera after the switch: an orthographic projection (type 2).
    steps.push_back(expectIncome("ViewManagementVISTREL::modifyView",
                                 "{\"value0\": {\"VisualParams\": {\"camera\": {\"type\": 2}}}}"));
}

TestViewCameraLocation::TestViewCameraLocation(bool flagSet)
    : Startup::TestLoadEmpty(false)
    , TestViewCreate(flagSet, Derived{})
{
    if (flagSet) {
        return;
    }
    steps.push_back(onSelectedPage([this](auto& model, auto&, auto page) {
        if (const auto view = model.ActiveView()) {
            Sketchup::Plugin::Observers::SceneObserver::SetCameraPose(*view->Camera(), testPose());
        }
        return page->Update(sketchup()->GetConstant("PAGE_USE_ALL")) || fail("The scene's update failed");
    }));
    // Built from the same function that the step uses, so a changed pose changes both the action
    // and the expectation.
    const CameraPose pose = testPose();
    steps.push_back(expectIncome("ViewManagementVISTREL::modifyView",
                                 "{\"value0\": {\"CameraPose\": {\"Position\": {\"x\": " + number(pose.Position.x)
                                     + ", \"y\": " + number(pose.Position.y) + ", \"z\": " + number(pose.Position.z)
                                     + "}, \"Orientation\": {\"x\": " + number(pose.Orientation.x) + ", \"y\": "
                                     + number(pose.Orientation.y) + ", \"z\": " + number(pose.Orientation.z)
                                     + ", \"w\": " + number(pose.Orientation.w) + "}}}}"));
}

TestViewShadow::TestViewShadow(bool flagSet)
    : Startup::TestLoadEmpty(false)
    , TestViewCreate(flagSet, Derived{})
{
    if (flagSet) {
        return;
    }
    // Makes a step for one shadow value. The step keeps the key as a bare pointer and runs after
    // this constructor has returned, so pass string literals only.
    const auto setValue = [this](const char* key, double value) {
        return onSelectedPage([key, value](auto&, auto&, auto page) {
            page->ShadowInfo()->SetValue(key, value);
            return true;
        });
    };
    // The plug-in reports a scene's changed sun from its timer of a second: each expectation
    // waits for it.
    steps.push_back(setValue("Latitude", 40.0));
    // Each change is followed by its own expectation before the next one is made; otherwise one
    // tick of the timer could cover two changes in a single report.
    steps.push_back(expectIncome("ViewManagementVISTREL::modifyView", sunPosition("\"Latitude\": 40.0")));
    steps.push_back(setValue("Longitude", -105.0));
    steps.push_back(expectIncome("ViewManagementVISTREL::modifyView", sunPosition("\"Longitude\": -105.0")));
    const DateTimeOffset date = getDefaultDate();
    steps.push_back(onSelectedPage([date](auto&, auto&, auto page) {
        const auto shadows = page->ShadowInfo();
        shadows->SetShadowTime(date);
        shadows->SetDisplayShadows(false);
        return true;
    }));
    // Checks the time alone; the shadows switched off in the same step are not compared.
    steps.push_back(expectIncome("ViewManagementVISTREL::modifyView",
                                 sunPosition("\"LocalTime\": {\"Timestamp\": " + std::to_string(date.Timestamp)
                                             + ", \"Offset\": " + std::to_string(date.Offset) + "}")));
}

// Months count from 0 and years from 1900, so 8 and 117 give September 2017. mktime reads the
// fields as local time, so the timestamp depends on the machine's zone: 1504267200 in UTC,
// 1504263600 one hour east of it.
DateTimeOffset TestViewShadow::getDefaultDate() const
{
    std::tm time{};
    time.tm_sec = 0;
    time.tm_min = 0;
    time.tm_hour = 12;
    time.tm_mday = 1;
    time.tm_mon = 8;
    time.tm_year = 117;
    time.tm_isdst = 0;
    DateTimeOffset date;
    date.Timestamp = static_cast<std::int64_t>(std::mktime(&time));
    date.Offset = 0;
    return date;
}

} // namespace Vistrel::ViewManagement

namespace Vistrel {

// Building the list runs no step. The cleared flag makes each scenario queue its steps; with it
// set they would queue none of their own.
TestList createViewManagementTests(const std::string&)
{
    using namespace ViewManagement;
    TestList tests;
    tests.push_back(std::make_unique<TestViewCreate>(false));
    tests.push_back(std::make_unique<TestViewRename>(false));
    tests.push_back(std::make_unique<TestViewCameraMode>(false));
    tests.push_back(std::make_unique<TestViewShadow>(false));
    tests.push_back(std::make_unique<TestViewDeleteActive>(false));
    return tests;
}

} // namespace Vistrel
