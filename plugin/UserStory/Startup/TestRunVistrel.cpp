#include "Startup/TestRunVistrel.h"

namespace Vistrel::Startup {

bool TestRunVistrel::isLoaded = false;

TestRunVistrel::TestRunVistrel(bool flagSet)
    : TestLoadSimpleScene(flagSet)
{
    if (isLoaded || flagSet) {
        return;
    }
    queueRun();
    steps.push_back(expectIncome("WindowManagement::openMainView"));
    addFullUpdate();
    // The first start sends the textured materials in an update of their own, before the end.
    steps.insert(steps.end() - 1, expectIncome("VistrelWorldApi::UpdateWorld"));
    isLoaded = true;
    queuedRun = true;
}

void TestRunVistrel::addFullUpdate()
{
    expectIncomeInOrder({"VistrelWorldApi::BeginUpdateWorld", "VistrelWorldApi::ClearWorld",
                         "VistrelWorldApi::AddMaterial", "VistrelWorldApi::CreateModelFromGeometry",
                         "VistrelWorldApi::AddModelInstance", "VistrelWorldApi::CreateModelFromGeometry",
                         "VistrelWorldApi::AddModelInstance", "VistrelWorldApi::CreateModelFromGeometry",
                         "VistrelWorldApi::AddModelInstance", "VistrelWorldApi::UpdateWorld",
                         "VistrelWorldApi::EndUpdateWorld"});
}

} // namespace Vistrel::Startup

namespace Vistrel {

TestList createStartupSimpleTests(const std::string&)
{
    TestList tests;
    tests.push_back(std::make_unique<Startup::TestLoadSimpleScene>(false));
    tests.push_back(std::make_unique<Startup::TestRunVistrel>(false));
    return tests;
}

} // namespace Vistrel
