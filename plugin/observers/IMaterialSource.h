#pragma once

// Where the material editor learns which material to show and when to show it again.

#include "MaterialLoadedArgs.h"

#include "events/EventHandler.h"

namespace Vistrel::Sketchup::Plugin::CustomMaterials {

class IMaterialSource {
public:
    virtual ~IMaterialSource() = default;
    virtual std::shared_ptr<SketchupApi::IMaterial> GetCurrentMaterial() = 0;

    XSystem::EventHandler<MaterialLoadedArgs> MaterialLoaded;
};

} // namespace Vistrel::Sketchup::Plugin::CustomMaterials
