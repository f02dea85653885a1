#pragma once

// The objects panel's and the material editor's counterparts inside one open model: the
// custom-objects handler and the material editor the model's requests go to. Either may be none
// (the model then drops those requests). The set of rendered models makes them per entry through
// the factory it is given.

#include "link/IPluginHandlers.h"

#include <functional>
#include <memory>

namespace Vistrel::Sketchup::Plugin::Observers {

class RenderModel;

struct ModelEditors {
    std::shared_ptr<CustomObjects::ICustomObjectsPLUGIN> customObjects;
    std::shared_ptr<Materials::IMaterialsPLUGIN> materials;
};

// Made once per entry, after the entry's own services; the entry outlives what it returns.
using ModelEditorsFactory = std::function<ModelEditors(RenderModel&)>;

} // namespace Vistrel::Sketchup::Plugin::Observers
