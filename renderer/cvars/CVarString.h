#pragma once

// A text, unbounded; console text is stored as it stands (an empty text sets the empty string).
// Many string variables are commands whose value is the command's argument.

#include "cvars/CVarContainer.h"

namespace vistrel::renderer {

class CVarString final : public CVarContainer<std::string> {
public:
    CVarString(const std::string& name, const std::string& defaultValue, const std::string& description,
               CVarFlags flags);

    std::string getValueAsString() const override;
    std::string getDefaultValueAsString() const override;
    void parseAndSet(const std::string& text) override;
};

} // namespace vistrel::renderer
