#pragma once

// A primitive of KHR_draco_mesh_compression decoded with Draco (Debian's libdraco-dev): its
// triangles' corners and the attributes asked for by their Draco ids, as floats of the widths
// given. Plain C++, no Ruby.

#include <cstdint>
#include <string>
#include <vector>

namespace Vistrel::Host {

struct DracoAttribute {
    int id = 0; // the attribute's unique id in the compressed mesh
    int width = 0; // floats per vertex (1 to 4)
};

struct DracoMesh {
    std::vector<std::uint32_t> indices; // three per triangle
    std::vector<std::vector<float>> attributes; // one per attribute asked for, `width` per vertex
};

// True with the mesh; false with the reason (data that does not decode, a point cloud, an id
// the mesh does not have, more than `maxVertices` vertices). Never throws.
bool DecodeDraco(const std::string& compressed, const std::vector<DracoAttribute>& wanted, std::size_t maxVertices,
                 DracoMesh& mesh, std::string& error) noexcept;

} // namespace Vistrel::Host
