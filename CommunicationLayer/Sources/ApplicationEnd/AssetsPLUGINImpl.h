#pragma once

#include "ApplicationEnd/CommunicationOwner.h"

// Asks the plug-in to place an asset.
class AssetsPLUGINImpl final : public CommunicationOwner, public Vistrel::Assets::IAssetsPLUGIN {
public:
    using CommunicationOwner::CommunicationOwner;
    VISTREL_TASKS_AssetsPLUGIN(VISTREL_SEND_TASK, VISTREL_SEND_PAYLOAD_TASK)
};
