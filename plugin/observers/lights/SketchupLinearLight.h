#pragma once

// A light shining from a line of that length (inches).

#include "lights/SketchupLight.h"
#include "records/ExportedLinearLight.h"

namespace Vistrel::Sketchup::Plugin::Export {

class SketchupLinearLight : public SketchupLight {
public:
    double Length = 11.811023622047244;

    std::shared_ptr<SketchupLight> CreateShallowCopy() const override
    {
        return std::make_shared<SketchupLinearLight>(*this);
    }
    std::shared_ptr<ExportedLight> ConvertToExportedLight() const override
    {
        auto light = exported<ExportedLinearLight>();
        light->Length = Length * LightInch;
        return light;
    }
};

} // namespace Vistrel::Sketchup::Plugin::Export
