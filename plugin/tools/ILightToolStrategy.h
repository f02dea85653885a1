#pragma once

// What the light placement and edit tools need to know of one kind of light: the host
// definition name of a new light, the light's data, the model of its position and target, the
// actions for placing and editing, and what is drawn and how far it extends. Made and destroyed
// through its shared owner. Main thread only.

#include "BoundingBox.h"
#include "TargetedToolModel.h"
#include "ToolAction.h"

#include <memory>
#include <string>
#include <vector>

namespace Vistrel::Sketchup::Plugin::Export {
class SketchupLight;
}
namespace Vistrel::Sketchup::SketchupApi {
class IView;
}

namespace Vistrel::Sketchup::Plugin::Tools {

using ToolActionList = std::vector<std::shared_ptr<ToolActions::ToolAction>>;

class ILightToolStrategy {
public:
    virtual std::string NameForDefinition() = 0;
    virtual std::shared_ptr<Export::SketchupLight> LightData() const = 0;
    virtual void SetLightData(std::shared_ptr<Export::SketchupLight> light) = 0;
    virtual std::shared_ptr<TargetedToolModel> Model() = 0;
    virtual ToolActionList CreatePlacementTools() = 0;
    virtual ToolActionList CreateEditTools() = 0;
    // None when there is nothing to bound.
    virtual std::unique_ptr<BoundingBox> GetExtents() = 0;
    virtual void Draw(SketchupApi::IView& view) = 0;
    virtual std::shared_ptr<TargetedToolModel> BaseModel() = 0;

protected:
    ~ILightToolStrategy() = default;
};

} // namespace Vistrel::Sketchup::Plugin::Tools
