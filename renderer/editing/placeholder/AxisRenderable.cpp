#include "editing/placeholder/AxisRenderable.h"

#include "editing/placeholder/HandleMaterials.h"

#include <utility>

namespace vistrel::renderer::editing::placeholder {

AxisRenderable::AxisRenderable(rl::auxrenderables::AuxRenderableDataPtr data, const Color& colour,
                               const glm::vec3& facingDirection, const glm::vec3& flipAxis)
    : FlippingHandle(std::move(data), colour, ScreenSize, facingDirection, flipAxis)
{
}

void AxisRenderable::applyLook(bool lit)
{
    lit ? detail::setAxisMouseOverMaterial(*this, getColour()) : detail::setAxisMouseOutMaterial(*this, getColour());
}

void AxisRenderable::updateBasedOnCamera(const world::Camera& camera)
{
    // An arrow held by the pointer keeps its side, so that it does not turn over under it.
    if (!isClickStarted()) {
        faceCamera(camera);
    }
    placeFlipped(camera);
}

} // namespace vistrel::renderer::editing::placeholder
