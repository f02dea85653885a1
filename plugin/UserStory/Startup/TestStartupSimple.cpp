#include "Startup/TestStartupSimple.h"

#include <optional>
#include <utility>

namespace Vistrel::Startup {

bool TestLoadSimpleScene::isLoaded = false;

TestLoadSimpleScene::TestLoadSimpleScene(bool flagSet)
{
    if (isLoaded || flagSet) {
        return;
    }
    queueRun();
    const std::pair<const char*, std::optional<std::string>> expected[] = {
        {"ViewManagementVISTREL::addDocument", valueMember("Name", "\"ViewAndPreset1\"")},
        {"ViewManagementVISTREL::selectDocument", std::nullopt},
        {"ViewManagementVISTREL::addPreset", valueMember("id", "\"6e4111fb-b9a6-4a81-b13b-a12e21070fa5\"")},
        {"ViewManagementVISTREL::addPreset", valueMember("id", "\"e5ea9379-83d0-4044-b6d5-a72a4d8c6a58\"")},
        {"ViewManagementVISTREL::addPreset", valueMember("id", "\"fa8b7b06-4186-4e53-bf80-e0d8ffbc97d3\"")},
        {"ViewManagementVISTREL::syncPreset", std::nullopt},
        {"ViewManagementVISTREL::addView", valueMember("Name", "\"Scene 1\"")},
        {"ViewManagementVISTREL::syncSunPosition", std::nullopt},
        {"ViewManagementVISTREL::addView", valueMember("Name", "\"Scene 2\"")},
        {"ViewManagementVISTREL::syncSunPosition", std::nullopt},
        {"ViewManagementVISTREL::addView", valueMember("Name", "\"Scene 3\"")},
        {"ViewManagementVISTREL::syncSunPosition", std::nullopt},
        {"ViewManagementVISTREL::selectView", std::nullopt},
        {"ViewManagementVISTREL::syncSunPosition", std::nullopt},
        {"ViewManagementVISTREL::syncCameraPose", std::nullopt},
        {"ViewManagementVISTREL::syncCameraProjection", std::nullopt},
        {"ViewManagementVISTREL::setSyncHostAppToVistrelRequested", std::nullopt},
        {"WindowManagement::openMainView", std::nullopt},
        {"VistrelSettingsApi::SetSettingsValue", std::nullopt},
    };
    for (const auto& [name, payload] : expected) {
        steps.push_back(expectIncome(name, payload));
    }
    // The first world sent: both materials, the three models with their instances, then the
    // material of the instances' faces in a second update.
    expectIncomeInOrder({"VistrelWorldApi::BeginUpdateWorld", "VistrelWorldApi::ClearWorld",
                         "VistrelWorldApi::AddMaterial", "VistrelWorldApi::AddMaterial",
                         "VistrelWorldApi::CreateModelFromGeometry", "VistrelWorldApi::AddModelInstance",
                         "VistrelWorldApi::CreateModelFromGeometry", "VistrelWorldApi::AddModelInstance",
                         "VistrelWorldApi::CreateModelFromGeometry", "VistrelWorldApi::AddModelInstance",
                         "VistrelWorldApi::UpdateWorld", "VistrelWorldApi::AddMaterial", "VistrelWorldApi::UpdateWorld",
                         "VistrelWorldApi::EndUpdateWorld", "ViewManagementVISTREL::setViewPortAspectRatio"});
    isLoaded = true;
}

} // namespace Vistrel::Startup
