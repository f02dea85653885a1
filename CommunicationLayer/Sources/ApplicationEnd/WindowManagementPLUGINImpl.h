#pragma once

#include "ApplicationEnd/CommunicationOwner.h"

// Tells the plug-in about the application's windows.
class WindowManagementPLUGINImpl final : public CommunicationOwner, public Vistrel::IWindowManagementPLUGIN {
public:
    using CommunicationOwner::CommunicationOwner;
    VISTREL_TASKS_WindowManagementPLUGIN(VISTREL_SEND_TASK, VISTREL_SEND_PAYLOAD_TASK)
};
