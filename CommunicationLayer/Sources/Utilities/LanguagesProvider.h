#pragma once

// The user-interface languages: which exist, which is active (kept in the environment's settings
// under "language") and which is the default.

#include <string>
#include <utility>
#include <vector>

#include "services/Dependency.h"

namespace Vistrel::VistrelSettings::Localization {

class ILanguagesProvider {
public:
    virtual ~ILanguagesProvider() = default;
    // (code, display name) pairs in a fixed order.
    virtual std::vector<std::pair<std::string, std::string>> SuportedLanguages() const = 0;
    virtual std::string ActiveLanguage() const = 0;
    virtual std::string AssemblyDefaultLanguage() const = 0;
    // Makes a supported code (exact, case matters) active and stores it; false otherwise.
    // The settings file is written when the environment saves its settings.
    virtual bool SetActiveLanguage(std::string const& code) = 0;
};

} // namespace Vistrel::VistrelSettings::Localization

namespace Vistrel {

template <>
Dependency<VistrelSettings::Localization::ILanguagesProvider>
Instantiate<VistrelSettings::Localization::ILanguagesProvider>();

// The active language of the registered (or default) languages provider, for the plug-in.
std::string GetInitialLanguageCode();

} // namespace Vistrel
