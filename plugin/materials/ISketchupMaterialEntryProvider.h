#pragma once

// The list of a host model's materials as the editor and the selection handler use it: an entry
// recomputed from unsaved values, and the flag set while a selection is applied to the host.

#include "IMaterialEntryProvider.h"

#include "materials/SketchupMaterial.h"

#include <memory>

namespace Vistrel::Sketchup::SketchupApi {
class IMaterial;
}

namespace Vistrel::Sketchup::Plugin::CustomMaterials {

class ISketchupMaterialEntryProvider : public IMaterialEntryProvider {
public:
    // The entry of the material with the given values instead of its stored ones, as action 1.
    virtual void UpdateEntryForMaterialWithOverrides(const std::shared_ptr<SketchupApi::IMaterial>& material,
                                                     const Export::SketchupMaterial& values) = 0;
    virtual void setCurrentSelectionInProgress(bool inProgress) = 0;
};

} // namespace Vistrel::Sketchup::Plugin::CustomMaterials
