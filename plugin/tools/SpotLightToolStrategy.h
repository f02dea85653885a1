#pragma once

// Spot lights: placed by position and target, edited also by the radius of the beam at the
// target (the beam angle held between 16 and 90 degrees); drawn as the beam's cone.

#include "GenericLightToolStrategy.h"

namespace Vistrel::Sketchup::Plugin::Export {
class SketchupSpotLight;
}

namespace Vistrel::Sketchup::Plugin::Tools {

class SpotLightToolStrategy final : public GenericLightToolStrategy {
public:
    SpotLightToolStrategy(SketchupApi::ISketchup& sketchup, SketchupApi::ISketchupFactory& factory,
                          const CustomLights::LightProxyGenerator& proxies);

    std::string NameForDefinition() override { return "Vistrel.SpotLight"; }
    std::shared_ptr<Export::SketchupLight> LightData() const override;
    // Holds the light when it is a spot light, else none.
    void SetLightData(std::shared_ptr<Export::SketchupLight> light) override;
    ToolActionList CreateEditTools() override;
    std::shared_ptr<TargetedToolModel> BaseModel() override { return m_model; }

private:
    std::vector<glm::dvec3> shapeBounds() override;
    void drawShape(SketchupApi::IView& view) override;
    std::vector<glm::dvec3> beamFan();

    std::shared_ptr<Export::SketchupSpotLight> m_light;
    std::shared_ptr<TargetedToolModel> m_model;
};

} // namespace Vistrel::Sketchup::Plugin::Tools
