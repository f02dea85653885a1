#pragma once

// The elements of one glTF accessor, copied out of its buffer view tightly packed: every byte
// checked to lie within the view and the view within its buffer, sparse substitutes applied, and
// zeros where the accessor names no view. Values are read as floats (normalised unsigned bytes
// and shorts scaled to 0..1) or as unsigned integers. Constructing one throws a runtime error
// naming the accessor when it reaches outside its data or its kinds are not among those allowed.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace tinygltf {
class Model;
}

namespace vistrel::renderer::models {

class GltfAccessor {
public:
    // `componentTypes` and `types` list the kinds the caller accepts (glTF's numbers:
    // 5121 unsigned byte ... 5126 float; tinygltf's 1 scalar ... 4 vec4).
    GltfAccessor(const tinygltf::Model& model, int index, std::initializer_list<int> componentTypes,
                 std::initializer_list<int> types);

    size_t count() const noexcept { return m_count; }
    size_t components() const noexcept { return m_components; }
    int componentType() const noexcept { return m_componentType; }
    int type() const noexcept { return m_type; }

    // Component `c` of element `i`: floats as stored, normalised integers scaled to 0..1, other
    // integers as their value.
    float value(size_t i, size_t c) const noexcept;
    // Component `c` of element `i` as an unsigned integer (integer accessors).
    uint32_t integer(size_t i, size_t c) const noexcept;

private:
    void copyView(const tinygltf::Model& model, int viewIndex, size_t byteOffset, size_t count, size_t elementBytes,
                  size_t stride, uint8_t* out, const char* what) const;
    void applySparse(const tinygltf::Model& model);

    int m_index = -1;
    size_t m_count = 0;
    size_t m_components = 0;
    size_t m_componentBytes = 0;
    int m_componentType = 0;
    int m_type = 0;
    bool m_normalized = false;
    std::vector<uint8_t> m_bytes;
};

} // namespace vistrel::renderer::models
