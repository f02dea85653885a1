/*
 * Ties each drawn area's mesh to its look and to the selection it stands for. New points or a new
 * width go to the geometry object, which rebuilds its mesh, and then the material is set again. A
 * selection is built on request from the points the geometry holds, so shape and selection share
 * one source.
 */
#include "editing/selection/AreaRenderableBase.h"

#include "editing/selection/AreaRenderableLook.h"
#include "editing/selection/AreaSelectionCircle.h"
#include "editing/selection/AreaSelectionRectangle.h"

namespace vistrel::renderer::editing::selection {

AreaRenderableBase::AreaRenderableBase(rl::auxrenderables::AuxRenderableDataPtr data)
    : AuxRenderable(std::move(data))
{
}

void AreaRenderableBase::initialize()
{
    detail::setAreaMaterial(*this);
}

// The base is initialized first and gets a copy of the pointer; moving it there would leave
// m_geometry null.
AreaRenderableRectangle::AreaRenderableRectangle(std::shared_ptr<AreaRenderableRectangleGeometry> geometry)
    : AreaRenderableBase(geometry)
    , m_geometry(std::move(geometry))
{
}

void AreaRenderableRectangle::updateGeometry(const AreaPoints& points)
{
    // This only stores the points; the mesh follows with the next call.
    m_geometry->setPoints(points);
    m_geometry->updateGeometry();
    detail::setAreaMaterial(*this);
}

void AreaRenderableRectangle::updateWidth(float widthFactor)
{
    m_geometry->updateWidth(widthFactor);
    detail::setAreaMaterial(*this);
}

AreaSelectionPtr AreaRenderableRectangle::getAreaSelection() const
{
    const AreaPoints& points = m_geometry->getPoints();
    return AreaSelectionRectangle::fromPoints(points[0], points[1], m_geometry->getWidth());
}

AreaRenderableCircle::AreaRenderableCircle(std::shared_ptr<AreaRenderableCircleGeometry> geometry)
    : AreaRenderableBase(geometry)
    , m_geometry(std::move(geometry))
{
    // Gives the mesh its index group 0 before real points arrive: 72 triangles without area at the
    // origin.
    updateGeometry({glm::vec3(0.0f), glm::vec3(0.0f)});
}

void AreaRenderableCircle::updateGeometry(const AreaPoints& points)
{
    m_geometry->updateGeometry(points);
    detail::setAreaMaterial(*this);
}

AreaSelectionPtr AreaRenderableCircle::getAreaSelection() const
{
    const AreaPoints& points = m_geometry->getRadius();
    return AreaSelectionCircle::fromPoints(points[0], points[1]);
}

} // namespace vistrel::renderer::editing::selection
