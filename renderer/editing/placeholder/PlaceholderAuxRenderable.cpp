#include "editing/placeholder/PlaceholderAuxRenderable.h"

namespace vistrel::renderer::editing::placeholder {

PlaceholderAuxRenderable::~PlaceholderAuxRenderable() = default;

void PlaceholderAuxRenderable::onMouseDown(const glm::vec3& position)
{
    captureMouse();
    AuxRenderable::onMouseDown(position);
}

void PlaceholderAuxRenderable::onMouseUp()
{
    releaseMouseCapture();
    AuxRenderable::onMouseUp();
}

} // namespace vistrel::renderer::editing::placeholder
