#pragma once

// Rectangular lights: placed by position and target, edited also by their length and width
// (1 cm to 3 m) and a roll about their axis; drawn as the frustum of their light.

#include "GenericLightToolStrategy.h"

namespace Vistrel::Sketchup::Plugin::Export {
class SketchupRectangularLight;
}

namespace Vistrel::Sketchup::Plugin::Tools {

class RectangularLightToolStrategy final : public GenericLightToolStrategy {
public:
    RectangularLightToolStrategy(SketchupApi::ISketchup& sketchup, SketchupApi::ISketchupFactory& factory,
                                 const CustomLights::LightProxyGenerator& proxies);

    std::string NameForDefinition() override { return "Vistrel.RectangularLight"; }
    std::shared_ptr<Export::SketchupLight> LightData() const override;
    // Holds the light when it is a rectangular light, else none.
    void SetLightData(std::shared_ptr<Export::SketchupLight> light) override;
    ToolActionList CreateEditTools() override;
    std::shared_ptr<TargetedToolModel> BaseModel() override { return m_model; }

private:
    std::vector<glm::dvec3> shapeBounds() override;
    void drawShape(SketchupApi::IView& view) override;
    std::shared_ptr<TargetedToolModel> m_model;
    std::shared_ptr<Export::SketchupRectangularLight> m_light;
};

} // namespace Vistrel::Sketchup::Plugin::Tools
