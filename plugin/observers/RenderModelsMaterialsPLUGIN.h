#pragma once

// The material editor's requests as the set of rendered models receives them: logged and handed
// to the host's active model's material editor; dropped without one. The folder for imported
// textures goes to every model's editor, also to models opened later.

#include "Include/Shared/Link/IPlugin.h"
#include "log/ILogger.h"

namespace Vistrel::Sketchup::Plugin::Observers {

class RenderModels;

class RenderModelsMaterialsPLUGIN final : public Materials::IMaterialsPLUGIN {
public:
    RenderModelsMaterialsPLUGIN(RenderModels& models, ILogger& logger)
        : m_models(models)
        , m_logger(logger)
    {
    }

    void UpdateSelection(const Materials::Listing::MaterialEntryId& id) override;
    void SaveSelected() override;
    void GetEntriesAsync() override;
    void ModifySelected(const Materials::MaterialData& data) override;
    void UpdateEntry(const Materials::Listing::MaterialEntry& entry) override;
    void ImportMaterialAsync(const Materials::ImportData& data) override;
    void ExportMaterialAsync(const std::string& path) override;
    void SetImportedTexturesPath(const std::string& path) override;

private:
    // Logs the request and answers the active model's editor, or none.
    Materials::IMaterialsPLUGIN* target(const std::string& request);

    RenderModels& m_models;
    ILogger& m_logger;
};

} // namespace Vistrel::Sketchup::Plugin::Observers
