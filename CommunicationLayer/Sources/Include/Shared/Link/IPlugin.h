#pragma once

#include "Communication/ICommunicationMessages.h"
#include "Include/Shared/Link/IAssetsPLUGIN.h"
#include "Include/Shared/Link/ICustomObjectsPLUGIN.h"
#include "Include/Shared/Link/IMaterialsPLUGIN.h"
#include "Include/Shared/Link/IViewManagementPLUGIN.h"
#include "Include/Shared/Link/IWindowManagementPLUGIN.h"

namespace Vistrel {

// The plug-in end of the interface: the link's message sink and, per interface, the object for
// its tasks. At the plug-in end these are its handlers of the application's requests (null when
// it has none); at the application end they are the senders of those requests.
class IPlugin : public ICommunicationMessages {
public:
    virtual ViewManagement::IViewManagementPLUGIN* ViewManagementPLUGIN() = 0;
    virtual CustomObjects::ICustomObjectsPLUGIN* CustomObjectsPLUGIN() = 0;
    virtual IWindowManagementPLUGIN* WindowManagementPLUGIN() = 0;
    virtual Assets::IAssetsPLUGIN* AssetsPLUGIN() = 0;
    virtual Materials::IMaterialsPLUGIN* MaterialsPLUGIN() = 0;

protected:
    ~IPlugin() = default;
};

} // namespace Vistrel
