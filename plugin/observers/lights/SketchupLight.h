#pragma once

// A light of the plug-in as stored on a host component definition: its output, passed to the
// renderer unchanged, and the base of the light kinds (itself a valid light). Lengths are inches,
// angles radians. Records are held by shared pointer and never changed once stored.

#include "records/ExportedLight.h"

#include <memory>

namespace Vistrel::Sketchup::Plugin::Export {

class SketchupLight {
public:
    virtual ~SketchupLight() = default;

    double Luminosity = 1000.0;

    virtual std::shared_ptr<SketchupLight> CreateShallowCopy() const { return std::make_shared<SketchupLight>(*this); }
    // The exported light of the matching kind, in metres; without a colour of its own.
    virtual std::shared_ptr<ExportedLight> ConvertToExportedLight() const
    {
        auto light = std::make_shared<ExportedLight>();
        light->Luminosity = Luminosity;
        return light;
    }

protected:
    template <class Exported>
    std::shared_ptr<Exported> exported() const
    {
        auto light = std::make_shared<Exported>();
        light->Luminosity = Luminosity;
        return light;
    }
};

// One inch in metres.
inline constexpr double LightInch = 0.0254;

} // namespace Vistrel::Sketchup::Plugin::Export
