#pragma once

#include "ApplicationEnd/CommunicationOwner.h"

// Sends the materials interface's calls to the plug-in.
class MaterialsPLUGINImpl final : public CommunicationOwner, public Vistrel::Materials::IMaterialsPLUGIN {
public:
    using CommunicationOwner::CommunicationOwner;
    VISTREL_TASKS_MaterialsPLUGIN(VISTREL_SEND_TASK, VISTREL_SEND_PAYLOAD_TASK)
};
