#pragma once

// A console command: a variable without a value. Invoking it (parsing any text, also an empty
// one) only fires `triggeredSignal`; its handlers read their arguments from the console words.

#include "cvars/CVarBase.h"

namespace vistrel::renderer {

class CVarVoid final : public CVarBase {
public:
    CVarVoid(const std::string& name, const std::string& description, CVarFlags flags);

    std::string getTypeName() const override;
    std::string getValueAsString() const override;
    std::string getDefaultValueAsString() const override;
    bool hasDefaultValue() const override;
    void parseAndSet(const std::string& text) override;
};

} // namespace vistrel::renderer
