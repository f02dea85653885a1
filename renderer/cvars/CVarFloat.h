#pragma once

// A real number, by default bounded by the largest finite float, so infinity is stored as the
// largest float of its sign. Its text is fixed notation with trailing zeros cut ("60.", "0.15");
// console text may use a decimal comma.

#include "cvars/CVarBoundedContainer.h"

namespace vistrel::renderer {

class CVarFloat final : public CVarBoundedContainer<float> {
public:
    CVarFloat(const std::string& name, float defaultValue, const std::string& description, CVarFlags flags);
    CVarFloat(const std::string& name, float defaultValue, const std::string& description, float min, float max,
              CVarFlags flags);

    std::string getValueAsString() const override;
    std::string getDefaultValueAsString() const override;
    // An empty text changes nothing; "nan" is refused with a warning. Throws
    // std::invalid_argument or std::out_of_range for text that holds no float at its start;
    // nothing is set then.
    void parseAndSet(const std::string& text) override;
    float clamp(float candidate, float min, float max) const override;
    bool isNan(float candidate) const override;
};

} // namespace vistrel::renderer
