/*
 * Reads console text as an integer first and as a float only when that fails, then passes the
 * outcome to the inherited `set`, which applies the variable's own bounds.
 */
#include "cvars/CVarInt.h"

#include "cvars/CVarText.h"
#include "foundation/Log.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace vistrel::renderer {

CVarInt::CVarInt(const std::string& name, int defaultValue, const std::string& description, CVarFlags flags)
    : CVarInt(name, defaultValue, description, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), flags)
{
}

CVarInt::CVarInt(const std::string& name, int defaultValue, const std::string& description, int min, int max,
                 CVarFlags flags)
    : CVarBoundedContainer<int>(name, defaultValue, description, "int", min, max, flags)
{
}

std::string CVarInt::getValueAsString() const
{
    return std::to_string(value);
}

std::string CVarInt::getDefaultValueAsString() const
{
    return std::to_string(defaultValue);
}

void CVarInt::parseAndSet(const std::string& text)
{
    if (text.empty()) {
        return;
    }
    int parsed = 0;
    // `std::logic_error` covers both failures of `stoi`, no digits and out of range. Text that
    // starts with an integer never reaches the float reading, so "1e3" gives 1.
    try {
        parsed = std::stoi(text, nullptr, 10);
    } catch (const std::logic_error& e) {
        PLOG_DEBUG << "CVar exception on lexical_cast '" << getName() << "': " << e.what();
        // An exception from here leaves the function before `set`, so the value stays as it was.
        const float number = cvartext::parseFloatLikeStof(cvartext::commasToPoints(text));
        if (std::isnan(number)) {
            PLOG_WARNING << "CVarSystem: received NaN as " << getName() << " value. Will not update CVar value!";
            return;
        }
        // Cutting toward zero is defined only inside the int range: saturate beyond it.
        const float truncated = std::trunc(number);
        // The int maximum rounds up to 2147483648 as a float, so `>=` is needed to keep that
        // number out of the cast. "3000000000" fails in `stoi`, reads as a float and ends as
        // 2147483647.
        if (truncated <= static_cast<float>(std::numeric_limits<int>::min())) {
            parsed = std::numeric_limits<int>::min();
        } else if (truncated >= static_cast<float>(std::numeric_limits<int>::max())) {
            parsed = std::numeric_limits<int>::max();
        } else {
            parsed = static_cast<int>(truncated);
        }
    }
    set(parsed, SignalingMode::Emit);
}

int CVarInt::clamp(int candidate, int min, int max) const
{
    return clampLowerThenUpper(candidate, min, max);
}

// An int has no NaN; the text "nan" is already turned away in `parseAndSet`.
bool CVarInt::isNan(int /*candidate*/) const
{
    return false;
}

} // namespace vistrel::renderer
