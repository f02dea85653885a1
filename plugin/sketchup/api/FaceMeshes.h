#pragma once

// The faces of one entity collection read at once, each face's mesh as IFace::Mesh(7) gives it,
// so that exporting a large collection takes a few calls into the host instead of several per
// face. Face i's entries of a list are [Starts[i], Starts[i + 1]) of that list's starts (points,
// normals, each side's texture coordinates, and its polygons' 0-based point indices), as many as
// the host gave. Materials and layers are indices into Materials and Layers (-1 for none), each
// distinct one wrapped once.

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>
#include <vector>

namespace Vistrel::Sketchup::SketchupApi {

class IEntity;
class ILayer;
class IMaterial;

struct FaceMeshes {
    std::vector<long> Ids;
    std::vector<glm::vec3> Points;
    std::vector<glm::vec3> Normals;
    std::vector<glm::vec2> FrontUvs;
    std::vector<glm::vec2> BackUvs;
    std::vector<int> Polygons;
    std::vector<std::size_t> PointStarts{0};
    std::vector<std::size_t> NormalStarts{0};
    std::vector<std::size_t> FrontUvStarts{0};
    std::vector<std::size_t> BackUvStarts{0};
    std::vector<std::size_t> PolygonStarts{0};
    std::vector<int> FrontMaterials;
    std::vector<int> BackMaterials;
    std::vector<int> FaceLayers;
    std::vector<bool> Visible;
    std::vector<std::shared_ptr<IMaterial>> Materials;
    std::vector<std::shared_ptr<ILayer>> Layers;
    // The collection's component instances, groups and images, each kind in the collection's order.
    std::vector<std::shared_ptr<IEntity>> Others;

    std::size_t FaceCount() const { return Ids.size(); }
};

} // namespace Vistrel::Sketchup::SketchupApi
