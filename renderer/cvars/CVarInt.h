#pragma once

// A whole number, by default bounded only by the int range. Console text is read as a decimal
// integer from its start ("12abc" gives 12, "1.9" gives 1); text that does not start with one
// is read as a float and cut toward zero (".5" and ",5" give 0).

#include "cvars/CVarBoundedContainer.h"

namespace vistrel::renderer {

class CVarInt final : public CVarBoundedContainer<int> {
public:
    CVarInt(const std::string& name, int defaultValue, const std::string& description, CVarFlags flags);
    CVarInt(const std::string& name, int defaultValue, const std::string& description, int min, int max,
            CVarFlags flags);

    std::string getValueAsString() const override;
    std::string getDefaultValueAsString() const override;
    // An empty text changes nothing. A float beyond the int range saturates at its end; a text
    // reading as not-a-number is refused with the warning of a NaN set. Throws
    // std::invalid_argument or std::out_of_range when neither reading finds a number; nothing is
    // set then.
    void parseAndSet(const std::string& text) override;
    int clamp(int candidate, int min, int max) const override;
    bool isNan(int candidate) const override;
};

} // namespace vistrel::renderer
