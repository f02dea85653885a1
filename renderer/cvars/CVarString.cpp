/*
 * A text variable passes its value through unchanged in both directions.
 */
#include "cvars/CVarString.h"

namespace vistrel::renderer {

CVarString::CVarString(const std::string& name, const std::string& defaultValue, const std::string& description,
                       CVarFlags flags)
    : CVarContainer<std::string>(name, defaultValue, description, "string", flags)
{
}

std::string CVarString::getValueAsString() const
{
    return value;
}

std::string CVarString::getDefaultValueAsString() const
{
    return defaultValue;
}

// There is no early return for an empty text, unlike the number variables, and `triggeredSignal`
// fires even for a repeated text.
void CVarString::parseAndSet(const std::string& text)
{
    set(text, SignalingMode::Emit);
}

} // namespace vistrel::renderer
