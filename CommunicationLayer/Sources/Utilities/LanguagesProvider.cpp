// The languages provider.
#include "Utilities/LanguagesProvider.h"

#include "Utilities/Environment.h"
#include "Utilities/ServiceAccess.h"
#include "base/Ptr.h"

namespace Vistrel {

namespace {

using VistrelSettings::Localization::ILanguagesProvider;

class LanguagesProvider : public ILanguagesProvider {
public:
    LanguagesProvider()
        : m_active(m_environment->getValue("language", DefaultLanguage))
    {
    }

    std::vector<std::pair<std::string, std::string>> SuportedLanguages() const override
    {
        return {
            {"de", "Deutsch"},  {"en-US", "English (United States)"},
            {"es", "Español"},  {"fr", "Français"},
            {"it", "Italiano"}, {"nl", "Nederlands"},
            {"pl", "Polski"},   {"pt-BR", "Português (Brasil)"},
        };
    }

    std::string ActiveLanguage() const override { return m_active; }

    std::string AssemblyDefaultLanguage() const override { return DefaultLanguage; }

    bool SetActiveLanguage(std::string const& code) override
    {
        for (auto const& [supported, name] : SuportedLanguages()) {
            if (supported == code) {
                m_active = code;
                m_environment->setValue("language", code);
                return true;
            }
        }
        return false;
    }

private:
    static constexpr char const* DefaultLanguage = "en-US";

    std::shared_ptr<Environment> m_environment = detail::CurrentService<Environment>();
    std::string m_active;
};

} // namespace

template <>
Dependency<ILanguagesProvider> Instantiate<ILanguagesProvider>()
{
    return Dependency<ILanguagesProvider>(Create<ILanguagesProvider, LanguagesProvider>());
}

std::string GetInitialLanguageCode()
{
    return detail::CurrentService<ILanguagesProvider>()->ActiveLanguage();
}

} // namespace Vistrel
