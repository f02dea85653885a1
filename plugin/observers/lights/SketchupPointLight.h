#pragma once

// A light shining from a sphere of that radius (inches).

#include "lights/SketchupLight.h"
#include "records/ExportedPointLight.h"

namespace Vistrel::Sketchup::Plugin::Export {

class SketchupPointLight : public SketchupLight {
public:
    double LightSourceRadius = 0.0;

    std::shared_ptr<SketchupLight> CreateShallowCopy() const override
    {
        return std::make_shared<SketchupPointLight>(*this);
    }
    std::shared_ptr<ExportedLight> ConvertToExportedLight() const override
    {
        auto light = exported<ExportedPointLight>();
        light->LightSourceRadius = LightSourceRadius * LightInch;
        return light;
    }
};

} // namespace Vistrel::Sketchup::Plugin::Export
