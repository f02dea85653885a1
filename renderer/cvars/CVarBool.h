#pragma once

// A switch. Its text is "1" or "0"; console text of one character is false only for "0", and
// any longer text is true (so "false" and "00" read as true).

#include "cvars/CVarBoundedContainer.h"

namespace vistrel::renderer {

class CVarBool final : public CVarBoundedContainer<bool> {
public:
    CVarBool(const std::string& name, bool defaultValue, const std::string& description, CVarFlags flags);

    std::string getValueAsString() const override;
    std::string getDefaultValueAsString() const override;
    // An empty text changes nothing and fires nothing.
    void parseAndSet(const std::string& text) override;
    bool clamp(bool candidate, bool min, bool max) const override;
    bool isNan(bool candidate) const override;
};

} // namespace vistrel::renderer
