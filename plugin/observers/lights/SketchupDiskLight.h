/*
 * Adds a radius to the base light and converts it to metres on export.
 */
#pragma once

// A light shining from a disk of that radius (inches).

#include "lights/SketchupLight.h"
#include "records/ExportedDiskLight.h"

namespace Vistrel::Sketchup::Plugin::Export {

class SketchupDiskLight : public SketchupLight {
public:
    // In inches: 11.811023622047244 * 0.0254 gives 0.3 metres.
    double LightSourceRadius = 11.811023622047244;

    std::shared_ptr<SketchupLight> CreateShallowCopy() const override
    {
        return std::make_shared<SketchupDiskLight>(*this);
    }
    std::shared_ptr<ExportedLight> ConvertToExportedLight() const override
    {
        // The base helper has already copied Luminosity, so just the radius is left to set.
        auto light = exported<ExportedDiskLight>();
        light->LightSourceRadius = LightSourceRadius * LightInch;
        return light;
    }
};

} // namespace Vistrel::Sketchup::Plugin::Export
