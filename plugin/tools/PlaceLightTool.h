#pragma once

// Places a new light with two clicks in the host's view: the first picks where the light sits, the
// second where it shines (a second click on the same spot points it straight down). The light's
// definition ("Vistrel.SpotLight" or "Vistrel.RectangularLight") gets its proxy mesh and light
// data, its instance the placement, all in one undoable host operation; the tool leaves the
// host's tool stack and the new light is selected, edited and handed to the move tool. Escape
// leaves it without a light.
// Main thread only.

#include "EditedLightProvider.h"
#include "LightProxyGenerator.h"

#include "api/IInputPoint.h"
#include "api/IModel.h"
#include "api/ITool.h"
#include "callbacks/RubyProxy.h"

#include "Include/Shared/CustomObjects/CustomObject.h"

#include <glm/mat4x4.hpp>

#include <memory>
#include <optional>

namespace Vistrel {
class ILogger;
}

namespace Vistrel::Sketchup::Plugin::CustomLights {

class PlaceLightTool final : public SketchupApi::RubyImpl::RubyProxy<SketchupApi::ITool> {
public:
    PlaceLightTool(std::shared_ptr<SketchupApi::IModel> model, std::shared_ptr<SketchupApi::IInputPoint> input,
                   ILogger& logger, const Export::SketchupLightAttributesSerializer& lights,
                   EditedLightProvider& provider, const LightProxyGenerator& proxies,
                   Vistrel::CustomObjects::CustomObject::Type kind);

    // The placement of a light at the position shining toward the target (along its +z).
    static glm::dmat4 Placement(const glm::dvec3& position, const glm::dvec3& target);

    void Activate() override {}
    void Deactivate(SketchupApi::IView&) override {}
    std::unique_ptr<SketchupApi::Bounds> GetExtents() override { return nullptr; }
    void Draw(SketchupApi::IView&) override {}
    void OnCancel(SketchupApi::CancelReason, SketchupApi::IView&) override;
    void OnKeyDown(SketchupApi::Forms::Keys, int, int, SketchupApi::IView&) override {}
    void OnKeyUp(SketchupApi::Forms::Keys, int, int, SketchupApi::IView&) override {}
    void OnLeftButtonDown(int flags, int x, int y, SketchupApi::IView& view) override;
    void OnLeftButtonUp(int, int, int, SketchupApi::IView&) override {}
    void OnMouseMove(int, int, int, SketchupApi::IView&) override {}

private:
    void place(const glm::dvec3& target);

    std::shared_ptr<SketchupApi::IModel> m_model;
    std::shared_ptr<SketchupApi::IInputPoint> m_input;
    ILogger& m_logger;
    const Export::SketchupLightAttributesSerializer& m_lights;
    EditedLightProvider& m_provider;
    const LightProxyGenerator& m_proxies;
    Vistrel::CustomObjects::CustomObject::Type m_kind;
    std::optional<glm::dvec3> m_position;
    bool m_done = false;
};

} // namespace Vistrel::Sketchup::Plugin::CustomLights
