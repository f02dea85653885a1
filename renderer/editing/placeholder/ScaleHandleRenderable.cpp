#include "editing/placeholder/ScaleHandleRenderable.h"

#include "editing/placeholder/HandleMaterials.h"

#include <utility>

namespace vistrel::renderer::editing::placeholder {

ScaleHandleRenderable::ScaleHandleRenderable(rl::auxrenderables::AuxRenderableDataPtr data,
                                             const glm::vec3& facingDirection, const glm::vec3& flipAxis)
    : FlippingHandle(std::move(data),
                     Color(detail::HANDLE_ORANGE[0], detail::HANDLE_ORANGE[1], detail::HANDLE_ORANGE[2], 1.0f),
                     ScreenSize, facingDirection, flipAxis)
{
}

void ScaleHandleRenderable::applyLook(bool lit)
{
    lit ? detail::setScaleMouseOverMaterial(*this) : detail::setScaleHandlesMouseOutMaterial(*this);
}

} // namespace vistrel::renderer::editing::placeholder
