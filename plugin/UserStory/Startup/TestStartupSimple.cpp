/*
 * Queues the income messages expected from the start-up report of the simple model, one step for
 * each. The steps are run in table order against the player's queue, so the order of the rows is
 * part of what is tested.
 */
#include "Startup/TestStartupSimple.h"

#include <optional>
#include <utility>

namespace Vistrel::Startup {

bool TestLoadSimpleScene::isLoaded = false;

TestLoadSimpleScene::TestLoadSimpleScene(bool flagSet)
{
    // The first object built with flagSet false queues the steps and sets isLoaded. A later one
    // has no steps, so processEvents just clears and passes it.
    if (isLoaded || flagSet) {
        return;
    }
    // Reported as the plug-in starts: the document, the camera, the stored presets with the active
    // one, the scenes and the selected one.
    const std::pair<const char*, std::optional<std::string>> expected[] = {
        {"ViewManagementVISTREL::clear", std::nullopt},
        {"ViewManagementVISTREL::addDocument", valueMember("Name", "\"ViewAndPreset1\"")},
        {"ViewManagementVISTREL::selectDocument", std::nullopt},
        {"ViewManagementVISTREL::syncCameraPose", std::nullopt},
        {"ViewManagementVISTREL::syncCameraProjection", std::nullopt},
        {"ViewManagementVISTREL::addPreset", valueMember("id", "\"6e4111fb-b9a6-4a81-b13b-a12e21070fa5\"")},
        {"ViewManagementVISTREL::addPreset", valueMember("id", "\"e5ea9379-83d0-4044-b6d5-a72a4d8c6a58\"")},
        {"ViewManagementVISTREL::addPreset", valueMember("id", "\"fa8b7b06-4186-4e53-bf80-e0d8ffbc97d3\"")},
        {"ViewManagementVISTREL::syncPreset", std::nullopt},
        {"ViewManagementVISTREL::addView", valueMember("Name", "\"Scene 1\"")},
        {"ViewManagementVISTREL::addView", valueMember("Name", "\"Scene 2\"")},
        {"ViewManagementVISTREL::addView", valueMember("Name", "\"Scene 3\"")},
        {"ViewManagementVISTREL::selectView", std::nullopt},
    };
    // Rows with the same name, such as the three addPreset rows, differ only in their payload
    // pattern.
    for (const auto& [name, payload] : expected) {
        steps.push_back(expectIncome(name, payload));
    }
    isLoaded = true;
}

} // namespace Vistrel::Startup
