#pragma once

// A console variable with a value: its default, its current value and the typed signal that
// reports a change with the old and the new value. `value` is read directly by the renderer's
// components; it changes only through `set` (and `parseAndSet` and `resetToDefault`, which use it).

#include "cvars/CVarBase.h"

#include <string>
#include <type_traits>

namespace vistrel::renderer {

// How a value of type T is passed: by value for bool, int and float, by const reference for
// texts and vectors.
template <typename T>
using parameter_t = std::conditional_t<std::is_arithmetic_v<T>, T, const T&>;

template <typename T>
class CVarContainer : public CVarBase {
public:
    using value_type = T;

    // Stores the value; with `Emit` fires `triggeredSignal`, and when the value changed
    // `changedSignal` and then `valueChangedSignal` (old, new). Slots see the new value.
    virtual void set(parameter_t<T> newValue, SignalingMode mode);
    void resetToDefault() override;
    bool hasDefaultValue() const override;
    // True when `candidate` differs from `value` (floats compare as numbers; NaN always differs).
    bool hasChanged(parameter_t<T> candidate) const;

    const T defaultValue;
    T value;
    mutable lsignal::signal<void(parameter_t<T>, parameter_t<T>)> valueChangedSignal;

protected:
    CVarContainer(const std::string& name, parameter_t<T> defaultValue, const std::string& description,
                  const std::string& typeName, CVarFlags flags);

    // The common tail of every set: store, then signal as `set` describes.
    void storeAndNotify(parameter_t<T> newValue, SignalingMode mode);
};

extern template class CVarContainer<bool>;
extern template class CVarContainer<int>;
extern template class CVarContainer<float>;
extern template class CVarContainer<std::string>;

} // namespace vistrel::renderer
