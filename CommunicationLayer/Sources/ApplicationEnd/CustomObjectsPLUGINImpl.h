#pragma once

#include "ApplicationEnd/CommunicationOwner.h"

// Sends the objects panel's requests to the plug-in.
class CustomObjectsPLUGINImpl final : public CommunicationOwner, public Vistrel::CustomObjects::ICustomObjectsPLUGIN {
public:
    using CommunicationOwner::CommunicationOwner;
    VISTREL_TASKS_CustomObjectsPLUGIN(VISTREL_SEND_TASK, VISTREL_SEND_PAYLOAD_TASK)
};
