#pragma once

// The two stores of the views panel inside the host model: saved views
// ("Vistrel.EmbeddedVistrelViews", one record per view id) and visual presets
// ("Vistrel.EmbeddedSettings", one per preset id and the active preset under its fixed key).

#include "scenes/SketchupEmbeddedDataObjects.h"

#include <memory>

namespace Vistrel::Sketchup::Plugin {

class SketchupEmbeddedData {
public:
    static constexpr const char* ViewsDictionary = "Vistrel.EmbeddedVistrelViews";
    static constexpr const char* SettingsDictionary = "Vistrel.EmbeddedSettings";

    SketchupEmbeddedData(const SketchupApi::ISketchup& host, ILogger& logger)
        : Views(std::make_shared<SketchupEmbeddedDataObjects>(host, logger, ViewsDictionary))
        , Settings(std::make_shared<SketchupEmbeddedDataObjects>(host, logger, SettingsDictionary))
    {
    }

    std::shared_ptr<Cad::EmbeddedData::ICadEmbeddedDataObjects> Views;
    std::shared_ptr<Cad::EmbeddedData::ICadEmbeddedDataObjects> Settings;
};

} // namespace Vistrel::Sketchup::Plugin
