/*
 * Draws and bounds a light from whatever is known so far: nothing without a position, the proxy
 * mesh without a target, and the derived class's shape once both are set. Derived classes supply
 * the light, the model and the shape through virtual calls, with geometry in the light's own
 * frame. The model's current transformation then moves that geometry into place.
 */
#include "GenericLightToolStrategy.h"

#include "ToolUtils.h"

#include "api/IView.h"

#include <glm/geometric.hpp>

namespace Vistrel::Sketchup::Plugin::Tools {

std::unique_ptr<BoundingBox> GenericLightToolStrategy::GetProxyExtents()
{
    const auto light = LightData();
    if (!light) {
        return nullptr;
    }
    auto box = m_proxies.GetProxyExtents(*light);
    box->Translate(Model()->GetCurrentTransformation());
    return box;
}

void GenericLightToolStrategy::DrawProxy(SketchupApi::IView& view)
{
    const auto light = LightData();
    if (!light) {
        return;
    }
    // The mesh is unrolled into three points per triangle before it is moved, because
    // DrawTriangles gets no index list.
    const auto points = transformed(m_proxies.ToTriangles(m_proxies.CreateProxy(*light)));
    view.SetDrawingColor(HighlightColor());
    view.DrawTriangles(points);
}

ToolActionList GenericLightToolStrategy::CreatePlacementTools()
{
    return Model()->GetActions(m_sketchup, m_factory);
}

std::unique_ptr<BoundingBox> GenericLightToolStrategy::GetExtents()
{
    const auto model = Model();
    if (!model->position) {
        return nullptr;
    }
    // Later steps such as targetDistance dereference the target unchecked, so they rely on this
    // test.
    if (!model->target || !LightData()) {
        return GetProxyExtents();
    }
    return boundsOf(shapeBounds());
}

void GenericLightToolStrategy::Draw(SketchupApi::IView& view)
{
    const auto model = Model();
    if (!model->position) {
        return;
    }
    if (!model->target || !LightData()) {
        DrawProxy(view);
        return;
    }
    drawTargetLine(view);
    drawShape(view);
}

// Requires both position and target to be set.
double GenericLightToolStrategy::targetDistance()
{
    const auto model = Model();
    return glm::length(*model->target - *model->position);
}

void GenericLightToolStrategy::drawTargetLine(SketchupApi::IView& view)
{
    const auto model = Model();
    view.SetColorFromLine(*model->position, *model->target);
    view.SetLineStipple(SketchupApi::LineStipplePattern::DashDot);
    view.SetLineWidth(1);
    view.DrawLine(*model->position, *model->target);
}

std::vector<glm::dvec3> GenericLightToolStrategy::transformed(std::vector<glm::dvec3> points)
{
    const glm::dmat4 m = Model()->GetCurrentTransformation();
    for (auto& point : points) {
        // The fourth component of 1 makes the matrix's translation act on the point.
        point = glm::dvec3(m * glm::dvec4(point, 1.0));
    }
    return points;
}

std::unique_ptr<BoundingBox> GenericLightToolStrategy::boundsOf(const std::vector<glm::dvec3>& points)
{
    auto box = std::make_unique<BoundingBox>();
    box->Add(points);
    box->Translate(Model()->GetCurrentTransformation());
    return box;
}

} // namespace Vistrel::Sketchup::Plugin::Tools
