/*
 * Hands a placeholder's data, null by default, to the base renderable and then switches on the
 * counting of presses.
 */
#include "editing/placeholder/PlaceholderAuxRenderable.h"

namespace vistrel::renderer::editing::placeholder {

PlaceholderAuxRenderable::PlaceholderAuxRenderable(rl::auxrenderables::AuxRenderableDataPtr data)
    : AuxRenderable(std::move(data))
{
    setCountsPresses(true);
}

PlaceholderAuxRenderable::~PlaceholderAuxRenderable() = default;

} // namespace vistrel::renderer::editing::placeholder
