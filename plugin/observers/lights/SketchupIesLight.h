#pragma once

// A light shaped by an IES profile: the file it was made from and that file's contents.

#include "lights/SketchupLight.h"
#include "records/ExportedIesLight.h"

#include <string>
#include <vector>

namespace Vistrel::Sketchup::Plugin::Export {

class SketchupIesLight : public SketchupLight {
public:
    std::string OriginalIesFile;
    std::vector<char> IesData;

    std::shared_ptr<SketchupLight> CreateShallowCopy() const override
    {
        return std::make_shared<SketchupIesLight>(*this);
    }
    std::shared_ptr<ExportedLight> ConvertToExportedLight() const override
    {
        auto light = exported<ExportedIesLight>();
        light->OriginalIesFile = OriginalIesFile;
        light->IesData = std::make_shared<const std::vector<char>>(IesData);
        return light;
    }
};

} // namespace Vistrel::Sketchup::Plugin::Export
