#pragma once

// Places a new light of one kind: the strategy's placement actions run one after the other (for
// a spot light the position, then the target, each picked with two clicks), and when the last
// one finishes the light is created in the host as one undoable step (definition with its light
// data and proxy mesh, instance at the placement), selected and handed to the edit tool. Escape
// abandons the placement without a trace. Main thread only.

#include "IEditedLightProvider.h"
#include "ILightToolStrategy.h"
#include "LightProxyGenerator.h"
#include "ToolBase.h"

#include <list>
#include <memory>

namespace Vistrel::Sketchup::Plugin::Export {
class SketchupLightAttributesSerializer;
}

namespace Vistrel::Sketchup::Plugin::Tools {

class PlaceLightTool final : public ToolBase {
public:
    PlaceLightTool(SketchupApi::ISketchup& sketchup, ILogger& logger,
                   const Export::SketchupLightAttributesSerializer& serializer,
                   CustomLights::IEditedLightProvider& provider,
                   const CustomLights::LightProxyGenerator& proxyGenerator,
                   std::shared_ptr<ILightToolStrategy> strategy);
    ~PlaceLightTool();

    const std::shared_ptr<ILightToolStrategy>& Strategy() const { return strategy; }

protected:
    std::unique_ptr<BoundingBox> GetExtentsCore() override;
    void DrawCore(SketchupApi::IView& view) override;
    void CancelDuringActiveAction() override;

private:
    // Creates the light in the host; throws std::runtime_error "Could not start operation" when
    // the host refuses the undo step.
    void OnFinished();

    CustomLights::IEditedLightProvider& provider;
    const Export::SketchupLightAttributesSerializer& serializer;
    const CustomLights::LightProxyGenerator& proxyGenerator;
    std::shared_ptr<ILightToolStrategy> strategy;
    // Link each placement action to the next; the last one to the commit.
    std::list<XSystem::EventHandler<XSystem::EventArgs>::Listener> chainHandlers;
};

} // namespace Vistrel::Sketchup::Plugin::Tools
