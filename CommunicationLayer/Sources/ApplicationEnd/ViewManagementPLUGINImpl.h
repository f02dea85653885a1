#pragma once

#include "ApplicationEnd/CommunicationOwner.h"

// Sends the views interface's calls to the plug-in.
class ViewManagementPLUGINImpl final : public CommunicationOwner,
                                       public Vistrel::ViewManagement::IViewManagementPLUGIN {
public:
    using CommunicationOwner::CommunicationOwner;
    VISTREL_TASKS_ViewManagementPLUGIN(VISTREL_SEND_TASK, VISTREL_SEND_PAYLOAD_TASK)
};
