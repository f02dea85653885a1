#pragma once

// The views panel's requests as the set of rendered models receives them: each is logged and
// handed to the scene observer of the rendered model; with no rendered model it is dropped.

#include "Include/Shared/Link/IPlugin.h"
#include "log/ILogger.h"

namespace Vistrel::Sketchup::Plugin::Observers {

class RenderModels;

class RenderModelsViewManagementPLUGIN final : public ViewManagement::IViewManagementPLUGIN {
public:
    RenderModelsViewManagementPLUGIN(ILogger& logger, RenderModels& models)
        : m_logger(logger)
        , m_models(models)
    {
    }

    void addPreset(const ViewManagement::VisualPreset& preset) override;
    void addView(const ViewManagement::View& view) override;
    void modifyView(const ViewManagement::View& view) override;
    void selectView(const std::string& id) override;
    void selectDocument(const std::string& id) override;
    void syncCameraPose(const ViewManagement::CameraPose& pose) override;
    void syncCameraProjection(const ViewManagement::Camera& camera) override;
    void syncSunPosition(const ViewManagement::SunPosition& position) override;
    void syncPreset(const std::string& id) override;
    void modifyPreset(const ViewManagement::VisualPreset& preset) override;
    void deletePreset(const std::string& id) override;

private:
    // The rendered model's scene observer after closed models are dropped; none without one.
    ViewManagement::IViewManagementPLUGIN* target();

    ILogger& m_logger;
    RenderModels& m_models;
};

} // namespace Vistrel::Sketchup::Plugin::Observers
