#pragma once

// A light shining from a rectangle of width and length (inches).

#include "lights/SketchupLight.h"
#include "records/ExportedRectangularLight.h"

namespace Vistrel::Sketchup::Plugin::Export {

class SketchupRectangularLight : public SketchupLight {
public:
    double Width = 7.874015748031497;
    double Length = 7.874015748031497;

    std::shared_ptr<SketchupLight> CreateShallowCopy() const override
    {
        return std::make_shared<SketchupRectangularLight>(*this);
    }
    std::shared_ptr<ExportedLight> ConvertToExportedLight() const override
    {
        auto light = exported<ExportedRectangularLight>();
        light->Width = Width * LightInch;
        light->Length = Length * LightInch;
        return light;
    }
};

} // namespace Vistrel::Sketchup::Plugin::Export
