/*
 * Setting a bounded variable passes the candidate through `isNan` and `clamp`, which the concrete
 * class supplies, and then hands the result to the base container to store and signal. The manual
 * text extends the base entry with the two bounds.
 */
#include "cvars/CVarBoundedContainer.h"

#include "cvars/CVarVec.h"
#include "foundation/Log.h"
#include "foundation/text/GlmStream.h"

#include <locale>
#include <sstream>

namespace vistrel::renderer {

template <typename T>
CVarBoundedContainer<T>::CVarBoundedContainer(const std::string& name, parameter_t<T> defaultValue,
                                              const std::string& description, const std::string& typeName,
                                              parameter_t<T> min, parameter_t<T> max, CVarFlags flags)
    : CVarContainer<T>(name, defaultValue, description, typeName, flags)
    , minValue(min)
    , maxValue(max)
{
}

template <typename T>
void CVarBoundedContainer<T>::set(parameter_t<T> newValue, SignalingMode mode)
{
    // This test must come before the clamp: both comparisons of `clampLowerThenUpper` are false
    // for NaN, so NaN would pass through and be stored.
    if (isNan(newValue)) {
        PLOG_WARNING << "CVarSystem: received NaN as " << this->getName() << " value. Will not update CVar value!";
        return;
    }
    // A change is judged on the clamped number: with bounds 0..10 and value 10, setting 50 stores
    // 10 and fires `triggeredSignal` alone.
    this->storeAndNotify(clamp(newValue, minValue, maxValue), mode);
}

template <typename T>
std::string CVarBoundedContainer<T>::getManualString() const
{
    // The bounds in a stream's default number form (six significant digits), in the C locale.
    std::ostringstream stream;
    stream.imbue(std::locale::classic());
    stream << CVarBase::getManualString() << "\nRange: ";
    stream << minValue << ".." << maxValue;
    return stream.str();
}

template class CVarBoundedContainer<bool>;
template class CVarBoundedContainer<int>;
template class CVarBoundedContainer<float>;
template class CVarBoundedContainer<glm::ivec2>;
template class CVarBoundedContainer<glm::ivec3>;
template class CVarBoundedContainer<glm::vec2>;
template class CVarBoundedContainer<glm::vec3>;
template class CVarBoundedContainer<glm::vec4>;

} // namespace vistrel::renderer
