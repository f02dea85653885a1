#pragma once

// The shared part of the light tool strategies: the proxy mesh drawn and bounded where the
// light's own shape cannot be shown, and the dash-dot line from the light to its target.

#include "ILightToolStrategy.h"
#include "LightProxyGenerator.h"

namespace Vistrel::Sketchup::SketchupApi {
class ISketchup;
class ISketchupFactory;
} // namespace Vistrel::Sketchup::SketchupApi

namespace Vistrel::Sketchup::Plugin::Tools {

class GenericLightToolStrategy : public ILightToolStrategy {
public:
    GenericLightToolStrategy(const CustomLights::LightProxyGenerator& proxies, SketchupApi::ISketchup& sketchup,
                             SketchupApi::ISketchupFactory& factory)
        : m_proxies(proxies)
        , m_sketchup(sketchup)
        , m_factory(factory)
    {
    }

    std::shared_ptr<TargetedToolModel> Model() override { return BaseModel(); }
    // The model's point-moving actions.
    ToolActionList CreatePlacementTools() override;
    // None without a position; the proxy's box while there is no target (or no light of this
    // strategy's kind); else the box of the light's shape.
    std::unique_ptr<BoundingBox> GetExtents() override;
    // Nothing without a position; the proxy while there is no target; else the target line and
    // the light's shape.
    void Draw(SketchupApi::IView& view) override;
    // The proxy's box moved by the model's transformation; none without light data.
    std::unique_ptr<BoundingBox> GetProxyExtents();
    void DrawProxy(SketchupApi::IView& view);

protected:
    ~GenericLightToolStrategy() = default;
    // The light's shape in its own frame, and its drawing, once position, target and light are there.
    virtual std::vector<glm::dvec3> shapeBounds() { return {}; }
    virtual void drawShape(SketchupApi::IView&) {}
    // The distance from the model's position to its target.
    double targetDistance();
    void drawTargetLine(SketchupApi::IView& view);
    // The points moved by the model's current transformation.
    std::vector<glm::dvec3> transformed(std::vector<glm::dvec3> points);
    // A box over the points, moved by the model's current transformation.
    std::unique_ptr<BoundingBox> boundsOf(const std::vector<glm::dvec3>& points);

    const CustomLights::LightProxyGenerator& m_proxies;
    SketchupApi::ISketchup& m_sketchup;
    SketchupApi::ISketchupFactory& m_factory;
};

} // namespace Vistrel::Sketchup::Plugin::Tools
