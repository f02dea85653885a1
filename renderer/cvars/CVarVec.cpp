/*
 * Turns vector settings into console text and back. Text passed to parseAndSet goes through the
 * comma replacement and util::ParseVector, and only a completely read vector reaches set().
 * Clamping and the NaN test walk the components one by one, and compile-time branches let the same
 * code serve integer and float vectors.
 */
#include "cvars/CVarVec.h"

#include "cvars/CVarText.h"
#include "cvars/ParseVector.h"
#include "foundation/Log.h"

#include <cmath>
#include <limits>

namespace vistrel::renderer {

namespace cvarvec_detail {

template <typename T>
T filled(typename T::value_type component)
{
    return T(component);
}

// Shared by the current and the default value, so both read alike: glm::ivec2(1280, 720) gives
// "ivec2(1280, 720)", a form that parseAndSet can read back.
template <typename T>
std::string vectorText(const T& v)
{
    using Component = typename T::value_type;
    std::string text = std::is_integral_v<Component> ? "ivec" : "vec";
    text += std::to_string(T::length());
    text += '(';
    for (typename T::length_type i = 0; i < T::length(); ++i) {
        if (i > 0) {
            text += ", ";
        }
        if constexpr (std::is_integral_v<Component>) {
            text += std::to_string(v[i]);
        } else {
            text += cvartext::formatFixed(v[i]);
        }
    }
    text += ')';
    return text;
}

} // namespace cvarvec_detail

// Uses lowest() and not min(), because for floats min() is the smallest positive normal number and
// would shut out zero and all negative components.
template <typename T>
CVarVec<T>::CVarVec(const std::string& name, const T& defaultValue, const std::string& description, CVarFlags flags)
    : CVarVec(name, defaultValue, description, cvarvec_detail::filled<T>(std::numeric_limits<component_type>::lowest()),
              cvarvec_detail::filled<T>(std::numeric_limits<component_type>::max()), flags)
{
}

template <typename T>
CVarVec<T>::CVarVec(const std::string& name, const T& defaultValue, const std::string& description, const T& min,
                    const T& max, CVarFlags flags)
    : CVarBoundedContainer<T>(name, defaultValue, description, "vector", min, max, flags)
{
}

template <typename T>
std::string CVarVec<T>::getValueAsString() const
{
    return cvarvec_detail::vectorText(this->value);
}

template <typename T>
std::string CVarVec<T>::getDefaultValueAsString() const
{
    return cvarvec_detail::vectorText(this->defaultValue);
}

template <typename T>
void CVarVec<T>::parseAndSet(const std::string& text)
{
    // Without this exit ParseVector would find no words and throw, so an empty text would log a
    // warning. Text of blanks alone still takes that path.
    if (text.empty()) {
        return;
    }
    T parsed{};
    try {
        // For an ivec2, "(1, 2)" arrives as "(1. 2)" and splits into "1." and "2)", read as 1 and
        // 2. "1,2" without a space becomes the single word "1.2" and is refused for its word
        // count.
        parsed = util::ParseVector<component_type, T::length()>(cvartext::commasToPoints(text));
    } catch (const std::invalid_argument& e) {
        // The console echoes the unchanged value after this; the warning says why it stayed.
        PLOG_WARNING << "CVarSystem: cannot read '" << cvartext::shortened(text) << "' as a value of "
                     << this->getName() << ": " << e.what() << ". Will not update CVar value!";
        return;
    }
    this->set(parsed, SignalingMode::Emit);
}

template <typename T>
T CVarVec<T>::clamp(const T& candidate, const T& min, const T& max) const
{
    T result = candidate;
    for (typename T::length_type i = 0; i < T::length(); ++i) {
        // With bounds (1, 1) and (10000, 10000), the candidate (20000, 0) becomes (10000, 1); one
        // component out of range leaves the others as they were.
        result[i] = clampLowerThenUpper(result[i], min[i], max[i]);
    }
    return result;
}

template <typename T>
bool CVarVec<T>::isNan(const T& candidate) const
{
    // Integers cannot hold NaN, so for them the loop is not compiled and the answer is false. For
    // floats a single NaN component marks the whole vector.
    if constexpr (std::is_floating_point_v<component_type>) {
        for (typename T::length_type i = 0; i < T::length(); ++i) {
            if (std::isnan(candidate[i])) {
                return true;
            }
        }
    }
    return false;
}

// The member definitions are visible only here, so a further vector type needs a line in this list
// and an extern declaration in the header, or its users fail to link.
template class CVarVec<glm::ivec2>;
template class CVarVec<glm::ivec3>;
template class CVarVec<glm::vec2>;
template class CVarVec<glm::vec3>;
template class CVarVec<glm::vec4>;

} // namespace vistrel::renderer
