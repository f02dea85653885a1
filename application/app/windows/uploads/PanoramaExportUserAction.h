#pragma once

// The usage record of a panorama capture: "Export" of type "Panorama" with whether it was
// stereo and the resolution and quality settings when the capture finished.

#include <memory>
#include <string>

#include "settings/BasicTypes.h"
#include "usage/UserAction.h"

namespace Vistrel::ClickTracking {

class ExportUserAction : public UserAction {
public:
    virtual ~ExportUserAction() = default;
    int type() const override { return Export; }
    // The base's members, then "ExportType".
    void to_json(nlohmann::json& json) const override;
    virtual std::string exportType() const = 0;
};

class PanoramaExportUserAction : public ExportUserAction {
public:
    struct Data {
        bool isStereo = false;
        BasicTypes::PanoramaResolution resolution = BasicTypes::PanoramaResolution::Normal;
        BasicTypes::RenderQuality quality = BasicTypes::RenderQuality::High;
    };

    explicit PanoramaExportUserAction(Data const& data)
        : m_data(data)
    {
    }
    static std::shared_ptr<UserAction> Create(Data const& data);

    std::string exportType() const override { return "Panorama"; }
    // Adds "Data": {"IsStereo", "Resolution", "Quality"} with the settings' integer values.
    void to_json(nlohmann::json& json) const override;

private:
    Data m_data;
};

} // namespace Vistrel::ClickTracking
