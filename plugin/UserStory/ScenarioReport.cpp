// The scenarios' report cases: googletest runs them in the plug-in once the last scenario is
// over, each keeping the results of its scenario (a case whose group was not selected is
// skipped). Built into the plug-in module only, where the run fills the results.
#include "Startup/TestRunVistrel.h"
#include "Startup/TestStartup.h"
#include "Startup/TestStartupSimple.h"
#include "TestCore.h"
#include "Views/TestHiddenObjects.h"
#include "Views/TestsViewManagement.h"

#include <gtest/gtest.h>

namespace Vistrel::StartupReport {

TEST(Startup, TestLoadEmpty)
{
    if ((TestCore::onCategories() & StartupEmpty) == 0) {
        GTEST_SKIP();
    }
    const Startup::TestLoadEmpty scenario(true);
    TestCore::keepTestResults(scenario.testCategoryName(), scenario.testName());
}

TEST(Startup, TestLoadSimpleScene)
{
    if ((TestCore::onCategories() & StartupSimple) == 0) {
        GTEST_SKIP();
    }
    const Startup::TestLoadSimpleScene scenario(true);
    TestCore::keepTestResults(scenario.testCategoryName(), scenario.testName());
}

TEST(Startup, TestRunVistrel)
{
    if ((TestCore::onCategories() & StartupSimple) == 0) {
        GTEST_SKIP();
    }
    const Startup::TestRunVistrel scenario(true);
    TestCore::keepTestResults(scenario.testCategoryName(), scenario.testName());
}

} // namespace Vistrel::StartupReport

namespace Vistrel::ViewManagementReport {

TEST(ViewManagement, HiddenObjects)
{
    if ((TestCore::onCategories() & ViewGeometry) == 0) {
        GTEST_SKIP();
    }
    const ViewManagement::TestHiddenObjects scenario(true);
    TestCore::keepTestResults(scenario.testCategoryName(), scenario.testName());
}

template <class Scenario>
void reportViewScenario()
{
    if ((TestCore::onCategories() & ViewManagementGroup) == 0) {
        GTEST_SKIP();
    }
    const Scenario scenario(true);
    TestCore::keepTestResults(scenario.testCategoryName(), scenario.testName());
}

TEST(ViewManagement, CreateView)
{
    reportViewScenario<ViewManagement::TestViewCreate>();
}

TEST(ViewManagement, DeleteActiveView)
{
    reportViewScenario<ViewManagement::TestViewDeleteActive>();
}

TEST(ViewManagement, RenameView)
{
    reportViewScenario<ViewManagement::TestViewRename>();
}

TEST(ViewManagement, CameraMode)
{
    reportViewScenario<ViewManagement::TestViewCameraMode>();
}

TEST(ViewManagement, CameraLocation)
{
    reportViewScenario<ViewManagement::TestViewCameraLocation>();
}

TEST(ViewManagement, Shadow)
{
    reportViewScenario<ViewManagement::TestViewShadow>();
}

} // namespace Vistrel::ViewManagementReport
