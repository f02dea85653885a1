#pragma once

// The plug-in's handlers of the application's requests, as the link glue sees them, and the
// sink of the link's messages: warnings and critical messages go to the plug-in's log (so a
// failure inside the link is not lost), informational ones are dropped.

#include "Include/Shared/Link/IPlugin.h"
#include "log/ILogger.h"

#include <memory>

namespace Vistrel::Sketchup::Plugin {

class PluginWrapper final : public IPlugin {
public:
    explicit PluginWrapper(std::shared_ptr<ILogger> logger)
        : m_logger(std::move(logger))
    {
    }

    void warning(const std::string& text) override;
    void critical(const std::string& text) override;
    bool infoEnabled() const override { return false; }

    ViewManagement::IViewManagementPLUGIN* ViewManagementPLUGIN() override { return viewManagement; }
    CustomObjects::ICustomObjectsPLUGIN* CustomObjectsPLUGIN() override { return customObjects; }
    IWindowManagementPLUGIN* WindowManagementPLUGIN() override { return windowManagement; }
    Assets::IAssetsPLUGIN* AssetsPLUGIN() override { return assets; }
    Materials::IMaterialsPLUGIN* MaterialsPLUGIN() override { return materials; }

    ViewManagement::IViewManagementPLUGIN* viewManagement = nullptr;
    CustomObjects::ICustomObjectsPLUGIN* customObjects = nullptr;
    IWindowManagementPLUGIN* windowManagement = nullptr;
    Assets::IAssetsPLUGIN* assets = nullptr;
    Materials::IMaterialsPLUGIN* materials = nullptr;

private:
    std::shared_ptr<ILogger> m_logger;
};

} // namespace Vistrel::Sketchup::Plugin
