/*
 * Converts a float variable to and from text through the `cvartext` helpers and supplies the NaN
 * test and clamp that the inherited `set` calls.
 */
#include "cvars/CVarFloat.h"

#include "cvars/CVarText.h"

#include <cmath>
#include <limits>

namespace vistrel::renderer {

// The lower bound is the negated maximum because `numeric_limits<float>::min()` is the smallest
// positive normal number.
CVarFloat::CVarFloat(const std::string& name, float defaultValue, const std::string& description, CVarFlags flags)
    : CVarFloat(name, defaultValue, description, -std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                flags)
{
}

CVarFloat::CVarFloat(const std::string& name, float defaultValue, const std::string& description, float min, float max,
                     CVarFlags flags)
    : CVarBoundedContainer<float>(name, defaultValue, description, "float", min, max, flags)
{
}

std::string CVarFloat::getValueAsString() const
{
    return cvartext::formatFixedTrimmed(value);
}

std::string CVarFloat::getDefaultValueAsString() const
{
    return cvartext::formatFixedTrimmed(defaultValue);
}

void CVarFloat::parseAndSet(const std::string& text)
{
    // Without this return the parser would throw on an empty text. Otherwise "1,5" sets 1.5, "inf"
    // is clamped to the upper bound, and "1e50" throws before `set` is reached.
    if (text.empty()) {
        return;
    }
    set(cvartext::parseFloatLikeStof(cvartext::commasToPoints(text)), SignalingMode::Emit);
}

float CVarFloat::clamp(float candidate, float min, float max) const
{
    return clampLowerThenUpper(candidate, min, max);
}

bool CVarFloat::isNan(float candidate) const
{
    return std::isnan(candidate);
}

} // namespace vistrel::renderer
