#include "PlaceLightTool.h"

#include "api/IComponentDefinition.h"
#include "api/IComponentInstance.h"
#include "api/IEntities.h"
#include "api/ISelection.h"
#include "lights/SketchupLightAttributesSerializer.h"
#include "lights/SketchupRectangularLight.h"
#include "lights/SketchupSpotLight.h"
#include "localization/Localization.h"
#include "log/ILogger.h"

#include <glm/geometric.hpp>

#include <cmath>

namespace Vistrel::Sketchup::Plugin::CustomLights {

PlaceLightTool::PlaceLightTool(std::shared_ptr<SketchupApi::IModel> model,
                               std::shared_ptr<SketchupApi::IInputPoint> input, ILogger& logger,
                               const Export::SketchupLightAttributesSerializer& lights, EditedLightProvider& provider,
                               const LightProxyGenerator& proxies, Vistrel::CustomObjects::CustomObject::Type kind)
    : m_model(std::move(model))
    , m_input(std::move(input))
    , m_logger(logger)
    , m_lights(lights)
    , m_provider(provider)
    , m_proxies(proxies)
    , m_kind(kind)
{
}

glm::dmat4 PlaceLightTool::Placement(const glm::dvec3& position, const glm::dvec3& target)
{
    const glm::dvec3 toward = target - position;
    const double length = glm::length(toward);
    const glm::dvec3 z = length > 1e-9 && std::isfinite(length) ? toward / length : glm::dvec3(0.0, 0.0, -1.0);
    // Any axis square to z; the world's x unless z runs along it.
    const glm::dvec3 helper = std::fabs(z.x) < 0.9 ? glm::dvec3(1.0, 0.0, 0.0) : glm::dvec3(0.0, 1.0, 0.0);
    const glm::dvec3 y = glm::normalize(glm::cross(z, helper));
    const glm::dvec3 x = glm::cross(y, z);
    glm::dmat4 placement(1.0);
    placement[0] = glm::dvec4(x, 0.0);
    placement[1] = glm::dvec4(y, 0.0);
    placement[2] = glm::dvec4(z, 0.0);
    placement[3] = glm::dvec4(position, 1.0);
    return placement;
}

void PlaceLightTool::OnCancel(SketchupApi::CancelReason, SketchupApi::IView&)
{
    if (!m_done) {
        m_done = true;
        m_model->PopTool();
    }
}

void PlaceLightTool::OnLeftButtonDown(int, int x, int y, SketchupApi::IView& view)
{
    if (m_done || !m_input->Pick(view, x, y, nullptr) || !m_input->IsValid()) {
        return;
    }
    const glm::dvec3 picked = m_input->Position();
    if (!m_position) {
        m_position = picked;
        return;
    }
    place(picked);
}

void PlaceLightTool::place(const glm::dvec3& target)
{
    const bool spot = m_kind == Vistrel::CustomObjects::CustomObject::Type::Spot;
    std::shared_ptr<Export::SketchupLight> light;
    if (spot) {
        light = std::make_shared<Export::SketchupSpotLight>();
    } else {
        light = std::make_shared<Export::SketchupRectangularLight>();
    }
    m_model->StartOperation(Localization::SketchUp::Objects_Lights_PlaceUndoStep_Name(), false);
    std::shared_ptr<SketchupApi::IComponentInstance> instance;
    try {
        const auto definition = m_model->CreateDefinition(spot ? "Vistrel.SpotLight" : "Vistrel.RectangularLight");
        const ProxyMesh proxy = m_proxies.CreateProxy(*light);
        definition->Entities()->ClearAndAddFaces(proxy.vertices, proxy.triangles);
        m_lights.WriteTo(*definition, light);
        instance = m_model->CreateInstance(definition, Placement(*m_position, target));
        m_model->CommitOperation();
    } catch (...) {
        m_model->AbortOperation();
        throw;
    }
    m_logger.Log(LogLevel::Info, "Placed light " + std::to_string(instance->Id()));
    m_done = true;
    m_model->PopTool();
    // Selected, edited and ready to be moved.
    m_model->Selection()->Set(instance);
    m_provider.SetEditedLight(instance, false);
    m_provider.SetIsToolActive(true);
}

} // namespace Vistrel::Sketchup::Plugin::CustomLights
