#pragma once

// A vector setting (resolutions, directions, planes, pairs of limits): a bounded variable whose
// bounds, clamping and NaN test work per component. Its text is the glm notation, "ivec2(1, 2)"
// or "vec3(0.000000, 1.000000, 0.000000)" (six decimals kept); console text is read by
// `util::ParseVector`, and text it cannot read is refused with a warning, setting nothing.

#include "cvars/CVarBoundedContainer.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <type_traits>

namespace vistrel::renderer {

static_assert(std::is_same_v<glm::ivec2, glm::vec<2, int, glm::packed_highp>>);
static_assert(std::is_same_v<glm::vec4, glm::vec<4, float, glm::packed_highp>>);

template <typename T>
class CVarVec final : public CVarBoundedContainer<T> {
public:
    using component_type = typename T::value_type;

    // Bounded by the lowest and largest value of the component type in each component.
    CVarVec(const std::string& name, const T& defaultValue, const std::string& description, CVarFlags flags);
    CVarVec(const std::string& name, const T& defaultValue, const std::string& description, const T& min, const T& max,
            CVarFlags flags);

    std::string getValueAsString() const override;
    std::string getDefaultValueAsString() const override;
    // An empty text changes nothing and fires nothing.
    void parseAndSet(const std::string& text) override;
    T clamp(const T& candidate, const T& min, const T& max) const override;
    bool isNan(const T& candidate) const override;
};

extern template class CVarContainer<glm::ivec2>;
extern template class CVarContainer<glm::ivec3>;
extern template class CVarContainer<glm::vec2>;
extern template class CVarContainer<glm::vec3>;
extern template class CVarContainer<glm::vec4>;
extern template class CVarBoundedContainer<glm::ivec2>;
extern template class CVarBoundedContainer<glm::ivec3>;
extern template class CVarBoundedContainer<glm::vec2>;
extern template class CVarBoundedContainer<glm::vec3>;
extern template class CVarBoundedContainer<glm::vec4>;
extern template class CVarVec<glm::ivec2>;
extern template class CVarVec<glm::ivec3>;
extern template class CVarVec<glm::vec2>;
extern template class CVarVec<glm::vec3>;
extern template class CVarVec<glm::vec4>;

using CVarIVec2 = CVarVec<glm::ivec2>;
using CVarIVec3 = CVarVec<glm::ivec3>;
using CVarVec2 = CVarVec<glm::vec2>;
using CVarVec3 = CVarVec<glm::vec3>;
using CVarVec4 = CVarVec<glm::vec4>;

} // namespace vistrel::renderer
