#include "editing/placeholder/PlaceholderAuxRenderable.h"

namespace vistrel::renderer::editing::placeholder {

PlaceholderAuxRenderable::~PlaceholderAuxRenderable() = default;

} // namespace vistrel::renderer::editing::placeholder
