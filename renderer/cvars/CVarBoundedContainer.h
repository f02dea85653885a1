#pragma once

// A console variable whose value is held within bounds: a set refuses a value that is not a
// number (with a warning in the log) and clamps every other one, the upper bound winning when
// the bounds cross. Default and bounds are taken as given: a default outside the bounds stays
// the value until the first set.

#include "cvars/CVarContainer.h"

namespace vistrel::renderer {

// The clamp of every bounded number: the lower bound first, then the upper one, so the upper
// bound wins when the bounds cross.
template <typename Number>
constexpr Number clampLowerThenUpper(Number candidate, Number min, Number max) noexcept
{
    const Number raised = candidate < min ? min : candidate;
    return raised > max ? max : raised;
}

template <typename T>
class CVarBoundedContainer : public CVarContainer<T> {
public:
    void set(parameter_t<T> newValue, SignalingMode mode) override;
    // The base entry and a second line "Range: min..max".
    std::string getManualString() const override;

    // Lower bound first, then the upper one; does not touch the variable.
    virtual T clamp(parameter_t<T> candidate, parameter_t<T> min, parameter_t<T> max) const = 0;
    virtual bool isNan(parameter_t<T> candidate) const = 0;

    const T minValue;
    const T maxValue;

protected:
    CVarBoundedContainer(const std::string& name, parameter_t<T> defaultValue, const std::string& description,
                         const std::string& typeName, parameter_t<T> min, parameter_t<T> max, CVarFlags flags);
};

extern template class CVarBoundedContainer<bool>;
extern template class CVarBoundedContainer<int>;
extern template class CVarBoundedContainer<float>;

} // namespace vistrel::renderer
