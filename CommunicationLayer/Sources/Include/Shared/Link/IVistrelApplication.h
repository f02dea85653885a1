#pragma once

#include "Communication/ICommunicationMessages.h"
#include "Include/Shared/Gui/IProgressInfo.h"
#include "Include/Shared/Link/ICustomObjectsVISTREL.h"
#include "Include/Shared/Link/IMaterialsVISTREL.h"
#include "Include/Shared/Link/IViewManagementVISTREL.h"
#include "Include/Shared/Link/IWindowManagement.h"
#include "Include/Shared/RendererApi/IVistrelSettingsApi.h"
#include "Include/Shared/RendererApi/IVistrelWorldApi.h"

namespace Vistrel {

// The application end of the interface: the link's message sink and, per interface, the object
// for its tasks. At the application end these carry the plug-in's tasks out (null when nothing
// does); at the plug-in end they are the senders of those tasks.
class IVistrelApplication : public ICommunicationMessages {
public:
    virtual IWindowManagement* WindowManagement() = 0;
    virtual ViewManagement::IViewManagementVISTREL* ViewManagementVISTREL() = 0;
    virtual CustomObjects::ICustomObjectsVISTREL* CustomObjectsVISTREL() = 0;
    virtual RendererApi::IVistrelSettingsApi* VistrelSettingsApi() = 0;
    virtual RendererApi::IVistrelWorldApi* VistrelWorldApi() = 0;
    virtual Materials::IMaterialsVISTREL* MaterialsVISTREL() = 0;
    virtual Gui::IProgressInfo* ProgressInfo() = 0;

protected:
    ~IVistrelApplication() = default;
};

} // namespace Vistrel
