#pragma once

// The drawn form of a placeholder model: its triangles as auxiliary renderable data of one
// index group, with its normals (computed when it has none). None for a model without
// triangles.

#include <memory>

namespace vistrel::renderer::rl::auxrenderables {
class AuxRenderableData;
}
namespace vistrel::renderer::world {
struct PlaceholderGeometry;
}

namespace vistrel::renderer::editing::placeholder {

std::shared_ptr<rl::auxrenderables::AuxRenderableData> makePlaceholderData(const world::PlaceholderGeometry& geometry);

} // namespace vistrel::renderer::editing::placeholder
