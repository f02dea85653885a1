#pragma once

// The axis-aligned, possibly empty box in which the light tools, their actions and strategies
// and the proxy generator report their extents to the host. An absent box and an invalid one
// both mean "no extents".

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <memory>
#include <vector>

namespace Vistrel::Sketchup::Plugin {

class BoundingBox {
public:
    // Grows the box to hold the point; an invalid box becomes the point.
    void Add(const glm::dvec3& point);
    // Grows the box to hold the points; an empty list changes nothing.
    void Add(const std::vector<glm::dvec3>& points);
    // Grows the box to hold the other one when it is present and valid.
    void Add(const std::unique_ptr<BoundingBox>& other);
    // Replaces a valid box by the box of its eight corners moved by the whole matrix.
    void Translate(const glm::dmat4& matrix);

    glm::dvec3 max{0.0};
    glm::dvec3 min{0.0};
    bool isValid = false;
};

} // namespace Vistrel::Sketchup::Plugin
