#pragma once

// The application as the scenario player plays it: every message of the plug-in is answered by
// doing nothing. It has no part for the material editor and the progress display; their
// messages are logged as received and dropped.

#include "Include/Shared/Link/IVistrelApplication.h"
#include "Include/Shared/Link/LinkTasks.h"

namespace Vistrel {

#define VISTREL_SCENARIO_IGNORE(interfaceName, method)                                                                 \
    void method() override {}
#define VISTREL_SCENARIO_IGNORE_PAYLOAD(interfaceName, method, Type, typeText)                                         \
    void method(const Type&) override {}

class VistrelApplicationMock : public IVistrelApplication,
                               IWindowManagement,
                               ViewManagement::IViewManagementVISTREL,
                               CustomObjects::ICustomObjectsVISTREL,
                               RendererApi::IVistrelWorldApi,
                               RendererApi::IVistrelSettingsApi {
public:
    IWindowManagement* WindowManagement() override { return this; }
    ViewManagement::IViewManagementVISTREL* ViewManagementVISTREL() override { return this; }
    CustomObjects::ICustomObjectsVISTREL* CustomObjectsVISTREL() override { return this; }
    RendererApi::IVistrelSettingsApi* VistrelSettingsApi() override { return this; }
    RendererApi::IVistrelWorldApi* VistrelWorldApi() override { return this; }
    Materials::IMaterialsVISTREL* MaterialsVISTREL() override { return nullptr; }
    Gui::IProgressInfo* ProgressInfo() override { return nullptr; }

private:
    VISTREL_TASKS_WindowManagement(VISTREL_SCENARIO_IGNORE, VISTREL_SCENARIO_IGNORE_PAYLOAD)
        VISTREL_TASKS_ViewManagementVISTREL(VISTREL_SCENARIO_IGNORE, VISTREL_SCENARIO_IGNORE_PAYLOAD)
            VISTREL_TASKS_CustomObjectsVISTREL(VISTREL_SCENARIO_IGNORE, VISTREL_SCENARIO_IGNORE_PAYLOAD)
                VISTREL_TASKS_VistrelWorldApi(VISTREL_SCENARIO_IGNORE, VISTREL_SCENARIO_IGNORE_PAYLOAD)
                    VISTREL_TASKS_VistrelSettingsApi(VISTREL_SCENARIO_IGNORE, VISTREL_SCENARIO_IGNORE_PAYLOAD)
};

#undef VISTREL_SCENARIO_IGNORE
#undef VISTREL_SCENARIO_IGNORE_PAYLOAD

} // namespace Vistrel
