/*
 * Holds the shared store, compare and signal steps of the variables that carry a value. A set
 * compares the new value with the current one, overwrites it, and then signals from local copies.
 * The same comparison answers whether a variable still has its default. The template bodies live
 * here, so a new value type needs an instantiation at the end.
 */
#include "cvars/CVarContainer.h"

#include "cvars/CVarVec.h"

namespace vistrel::renderer {

namespace cvarcontainer_detail {

template <typename T>
bool valuesDiffer(const T& a, const T& b)
{
    // NaN differs even from itself, while 0.0 and -0.0 count as equal.
    if constexpr (std::is_floating_point_v<T>) {
        return !(a == b);
    } else if constexpr (std::is_arithmetic_v<T> || std::is_same_v<T, std::string>) {
        return a != b;
    } else {
        // glm vectors: any component unequal or not ordered.
        for (typename T::length_type i = 0; i < T::length(); ++i) {
            if (!(a[i] == b[i])) {
                return true;
            }
        }
        return false;
    }
}

} // namespace cvarcontainer_detail

template <typename T>
CVarContainer<T>::CVarContainer(const std::string& name, parameter_t<T> defaultValue, const std::string& description,
                                const std::string& typeName, CVarFlags flags)
    : CVarBase(name, description, typeName, flags)
    , defaultValue(defaultValue)
    , value(defaultValue)
{
}

template <typename T>
void CVarContainer<T>::set(parameter_t<T> newValue, SignalingMode mode)
{
    storeAndNotify(newValue, mode);
}

template <typename T>
void CVarContainer<T>::storeAndNotify(parameter_t<T> newValue, SignalingMode mode)
{
    // Copies first: `newValue` may refer to `value` itself.
    const T stored = newValue;
    // The comparison has to run before `value` is overwritten, otherwise no change would be found.
    const bool changed = hasChanged(stored);
    const T old = value;
    value = stored;
    if (mode != SignalingMode::Emit) {
        return;
    }
    // Fires even when the value is the same, so repeating a command still reaches its slots.
    triggeredSignal(*this);
    if (changed) {
        changedSignal();
        // The pair comes from locals, so a slot that sets the variable again cannot alter it; that
        // inner set reports its own pair first.
        valueChangedSignal(old, stored);
    }
}

template <typename T>
void CVarContainer<T>::resetToDefault()
{
    set(defaultValue, SignalingMode::Emit);
}

template <typename T>
bool CVarContainer<T>::hasDefaultValue() const
{
    return !cvarcontainer_detail::valuesDiffer(value, defaultValue);
}

template <typename T>
bool CVarContainer<T>::hasChanged(parameter_t<T> candidate) const
{
    return cvarcontainer_detail::valuesDiffer(candidate, value);
}

template class CVarContainer<bool>;
template class CVarContainer<int>;
template class CVarContainer<float>;
template class CVarContainer<std::string>;
template class CVarContainer<glm::ivec2>;
template class CVarContainer<glm::ivec3>;
template class CVarContainer<glm::vec2>;
template class CVarContainer<glm::vec3>;
template class CVarContainer<glm::vec4>;

} // namespace vistrel::renderer
