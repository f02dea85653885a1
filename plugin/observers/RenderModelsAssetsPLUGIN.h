#pragma once

// The asset library's requests as the set of rendered models receives them: logged and handed to
// the host's active model, whether or not it is the rendered one; dropped without one.

#include "Include/Shared/Link/IPlugin.h"
#include "log/ILogger.h"

namespace Vistrel::Sketchup::Plugin::Observers {

class RenderModels;

class RenderModelsAssetsPLUGIN final : public Assets::IAssetsPLUGIN {
public:
    RenderModelsAssetsPLUGIN(RenderModels& models, ILogger& logger)
        : m_models(models)
        , m_logger(logger)
    {
    }

    void BeginAssetPlacement(const Assets::Placement::AssetPlacementEventArgs& args) override;

private:
    RenderModels& m_models;
    ILogger& m_logger;
};

} // namespace Vistrel::Sketchup::Plugin::Observers
