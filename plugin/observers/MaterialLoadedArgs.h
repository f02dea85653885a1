#pragma once

// Which material the material editor shows: the host's current material (possibly none), and
// whether it is shown again because the host changed it (the editor then drops nothing it
// holds unsaved of another material) rather than because the designer picked another one.

#include <memory>

namespace Vistrel::Sketchup::SketchupApi {
class IMaterial;
}

namespace Vistrel::Sketchup::Plugin::CustomMaterials {

struct MaterialLoadedArgs {
    std::shared_ptr<SketchupApi::IMaterial> Material;
    bool IsRefresh = false;
};

} // namespace Vistrel::Sketchup::Plugin::CustomMaterials
