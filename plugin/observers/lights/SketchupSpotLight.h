#pragma once

// A spot light with its beam angle (radians).

#include "lights/SketchupLight.h"
#include "records/ExportedSpotLight.h"

namespace Vistrel::Sketchup::Plugin::Export {

class SketchupSpotLight : public SketchupLight {
public:
    double BeamAngle = 1.0471975511965976;

    std::shared_ptr<SketchupLight> CreateShallowCopy() const override
    {
        return std::make_shared<SketchupSpotLight>(*this);
    }
    std::shared_ptr<ExportedLight> ConvertToExportedLight() const override
    {
        auto light = exported<ExportedSpotLight>();
        light->BeamAngle = BeamAngle;
        return light;
    }
};

} // namespace Vistrel::Sketchup::Plugin::Export
