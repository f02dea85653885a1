#pragma once

// The objects panel's and the material editor's counterparts inside one open model: the
// custom-objects handler and the material editor the model's requests go to. Either may be none
// (the model then drops those requests). The set of rendered models makes them per entry through
// the factory it is given; the editors' own folders register their halves when the module loads,
// and RegisteredModelEditors joins what was registered.

#include "Include/Shared/Link/IPlugin.h"

#include <functional>
#include <memory>

namespace Vistrel::Sketchup::Plugin::Observers {

class RenderModel;

struct ModelEditors {
    std::shared_ptr<CustomObjects::ICustomObjectsPLUGIN> customObjects;
    std::shared_ptr<Materials::IMaterialsPLUGIN> materials;
    // Called when the model becomes or stops being the host's active model; may be empty.
    std::function<void(bool)> setActive;
};

// Made once per entry, after the entry's own services; the entry outlives what it returns.
using ModelEditorsFactory = std::function<ModelEditors(RenderModel&)>;

// Adds one editor maker; what each fills in goes to the entry (a later maker's fields win).
void RegisterModelEditors(ModelEditorsFactory factory);
// Every registered maker in turn; empty when none is registered.
ModelEditorsFactory RegisteredModelEditors();

} // namespace Vistrel::Sketchup::Plugin::Observers
