#pragma once

// IES lights: edited only (never placed), by position, target and a roll about their axis;
// drawn as their proxy with the line to the target.

#include "GenericLightToolStrategy.h"

namespace Vistrel::Sketchup::Plugin::Tools {

class IesLightToolStrategy final : public GenericLightToolStrategy {
public:
    IesLightToolStrategy(SketchupApi::ISketchup& sketchup, SketchupApi::ISketchupFactory& factory,
                         const CustomLights::LightProxyGenerator& proxies);

    std::string NameForDefinition() override { return "Vistrel.PointLight"; }
    std::shared_ptr<Export::SketchupLight> LightData() const override { return m_light; }
    void SetLightData(std::shared_ptr<Export::SketchupLight> light) override { m_light = std::move(light); }
    // Throws std::runtime_error "NotSupportedException": IES lights are not placed by a tool.
    ToolActionList CreatePlacementTools() override;
    ToolActionList CreateEditTools() override;
    std::unique_ptr<BoundingBox> GetExtents() override;
    void Draw(SketchupApi::IView& view) override;
    std::shared_ptr<TargetedToolModel> BaseModel() override { return m_model; }

private:
    std::shared_ptr<Export::SketchupLight> m_light;
    std::shared_ptr<TargetedToolModel> m_model;
};

} // namespace Vistrel::Sketchup::Plugin::Tools
