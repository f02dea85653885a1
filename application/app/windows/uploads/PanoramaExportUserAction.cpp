/*
 * Writes the usage record in layers: each to_json calls its base first and then adds its own key
 * to the same object, so base members, "ExportType" and "Data" end up side by side.
 */
#include "windows/uploads/PanoramaExportUserAction.h"

#include <nlohmann/json.hpp>

namespace Vistrel::ClickTracking {

void ExportUserAction::to_json(nlohmann::json& json) const
{
    UserAction::to_json(json);
    json["ExportType"] = exportType();
}

std::shared_ptr<UserAction> PanoramaExportUserAction::Create(Data const& data)
{
    return std::make_shared<PanoramaExportUserAction>(data);
}

void PanoramaExportUserAction::to_json(nlohmann::json& json) const
{
    ExportUserAction::to_json(json);
    json["Data"] = {{"IsStereo", m_data.isStereo},
                    {"Resolution", static_cast<int>(m_data.resolution)},
                    {"Quality", static_cast<int>(m_data.quality)}};
}

} // namespace Vistrel::ClickTracking
