#pragma once

// One model's handler of the asset library's requests: a placement goes to the model's asset
// placement controller, which the model's asset manager follows.

#include "assets/AssetPlacementController.h"
#include "Include/Shared/Link/IPlugin.h"

namespace Vistrel::Sketchup::Plugin::Observers {

class ModelAssetsPLUGIN final : public Assets::IAssetsPLUGIN {
public:
    explicit ModelAssetsPLUGIN(Assets::Placement::IAssetPlacementController& controller)
        : m_controller(controller)
    {
    }

    void BeginAssetPlacement(const Assets::Placement::AssetPlacementEventArgs& args) override
    {
        m_controller.BeginAssetPlacement(args);
    }

private:
    Assets::Placement::IAssetPlacementController& m_controller;
};

} // namespace Vistrel::Sketchup::Plugin::Observers
